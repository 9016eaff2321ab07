// What the mouse and the receiver say unprompted, read through a handle and decoded as the product does.
#include <gtest/gtest.h>

#include "protocol/notification_reports.h"
#include "sim/virtual_hid_api.h"
#include "sim/virtual_mice.h"

namespace {

// One waiting report of the interface, or an empty vector.
std::vector<uint8_t> ReadOne(device::HidDevice& handle, size_t length = 65) {
  std::vector<uint8_t> report(length, 0);
  const int n = handle.ReadTimeout(report, 20);
  report.resize(n > 0 ? size_t(n) : 0);
  return report;
}

void SetStages(sim::VirtualMouse& mouse, uint8_t count, uint8_t index) {
  sim::MouseState state = mouse.State();
  state.settings.dpi_count = count;
  state.settings.dpi_index = index;
  mouse.SetState(state);
}

TEST(Notifications, DpiButtonCyclesTheStagesAndReportsEachPress) {
  struct Case {
    const char* name;
    uint8_t count, index;
    int next;
  };
  const Case cases[] = {
      {"to the next stage", 3, 1, 2},
      {"wraps after the last stage in use", 3, 2, 0},
      {"a single stage stays", 1, 0, 0},
      {"a count beyond six cycles over the six stages", 9, 5, 0},
  };
  sim::VirtualHidApi api;
  auto cable = std::make_shared<sim::CableMouse>();
  api.Plug(cable);
  auto handle = api.OpenPath(cable->CommandInterface()->Info().path);
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    SetStages(cable->Mouse(), c.count, c.index);
    EXPECT_EQ(cable->Mouse().PressDpiButton(), c.next);
    EXPECT_EQ(cable->Mouse().State().settings.dpi_index, c.next);
    const std::vector<uint8_t> report = ReadOne(*handle);
    ASSERT_EQ(report.size(), 64u) << "an input report of the command interface";
    const Notification notification = DecodeNotification(report);
    EXPECT_EQ(notification.kind, NotificationKind::DpiChanged);
    EXPECT_EQ(notification.stage_count, c.count);
    EXPECT_EQ(notification.current_stage, c.next);
  }
}

TEST(Notifications, ReceiverReportsLinkAndCarriesTheMouseOnlyInReach) {
  sim::VirtualHidApi api;
  auto receiver = std::make_shared<sim::Receiver>();
  receiver->Mouse().SetBattery(80, 3);
  api.Plug(receiver);
  auto handle = api.OpenPath(receiver->CommandInterface()->Info().path);

  EXPECT_FALSE(receiver->EnterReach()) << "already in reach: nothing to say";
  EXPECT_TRUE(receiver->LeaveReach());
  std::vector<uint8_t> report = ReadOne(*handle);
  ASSERT_EQ(report.size(), 32u);
  Notification link = DecodeNotification(report);
  EXPECT_EQ(link.kind, NotificationKind::LinkState);
  EXPECT_FALSE(link.reachable);
  EXPECT_EQ(link.battery_first, 0) << "no battery information out of reach";
  EXPECT_FALSE(receiver->LeaveReach());
  EXPECT_TRUE(ReadOne(*handle).empty());

  SetStages(receiver->Mouse(), 4, 0);
  EXPECT_EQ(receiver->Mouse().PressDpiButton(), 1) << "the mouse changes its stage all the same";
  EXPECT_TRUE(ReadOne(*handle).empty()) << "but its report does not reach the receiver";

  EXPECT_TRUE(receiver->EnterReach());
  link = DecodeNotification(ReadOne(*handle));
  EXPECT_EQ(link.kind, NotificationKind::LinkState);
  EXPECT_TRUE(link.reachable);
  EXPECT_EQ(link.battery_first, 3) << "byte 2: the second DeviceInfo battery value";
  EXPECT_EQ(link.battery_second, 80);

  receiver->Mouse().PressDpiButton();
  EXPECT_EQ(DecodeNotification(ReadOne(*handle)).current_stage, 2);

  api.Unplug(receiver);
  EXPECT_FALSE(receiver->ReportLink()) << "an unplugged receiver says nothing";
}

TEST(Notifications, OneMouseOnCableAndReceiverReportsThroughBoth) {
  sim::VirtualHidApi api;
  auto mouse = std::make_shared<sim::VirtualMouse>();
  auto cable = std::make_shared<sim::CableMouse>(mouse);
  auto receiver = std::make_shared<sim::Receiver>(mouse);
  api.Plug(cable);
  api.Plug(receiver);
  mouse->PressDpiButton();
  EXPECT_EQ(cable->CommandInterface()->PendingInput(), 1u);
  EXPECT_EQ(receiver->CommandInterface()->PendingInput(), 1u);

  api.Unplug(cable);
  api.Unplug(receiver);
  receiver.reset();  // its link goes with it
  EXPECT_FALSE(mouse->Notify({0xC2, 0x11}));
}

}  // namespace
