// The idle poll: the mouse's DPI button and the receiver's link reports.
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include "session/device_session_tasks.h"
#include "session/notification_poll.h"
#include "session/session_bed.h"

namespace {

constexpr uint8_t kGetDeviceInfo = 0x10;

TEST(NotificationTest, DpiButtonStoresTheStageOnlyWhenItChanged) {
  SessionBed bed(SessionBed::kCable);
  RunConnectAtStart(bed.session);
  ASSERT_EQ(bed.Config("dpi_index"), "1");
  bed.SetConfig("dpi_group2_value", 3200);
  bed.cable->Mouse().ClearReceivedReports();
  bed.sink.calls.clear();

  ASSERT_EQ(bed.cable->Mouse().PressDpiButton(), 2);
  PollNotification(bed.session);
  EXPECT_EQ(bed.Config("dpi_index"), "2");
  EXPECT_EQ(bed.Config("dpi_count"), "6");
  EXPECT_THAT(bed.sink.calls, ::testing::ElementsAre("ShowDpiStage(2,3200)", "ShowDpiPopup(3200)"));
  EXPECT_EQ(SessionBed::Commands(bed.cable->Mouse()), 0u);  // the mouse already changed it

  // The same stage again, and a poll with nothing to read, change nothing.
  bed.sink.calls.clear();
  bed.cable->CommandInterface()->QueueInput({0xC2, 0x26});
  PollNotification(bed.session);
  PollNotification(bed.session);
  EXPECT_TRUE(bed.sink.calls.empty());

  // A new count is stored and shown; the stage stays.
  bed.cable->CommandInterface()->QueueInput({0xC2, 0x24});
  PollNotification(bed.session);
  EXPECT_EQ(bed.Config("dpi_count"), "4");
  EXPECT_THAT(bed.sink.calls, ::testing::ElementsAre("ShowDpiStageCount(4)"));
}

TEST(NotificationTest, PopupFollowsTheModelsSwitch) {
  SessionBed bed(SessionBed::kCable);
  RunConnectAtStart(bed.session);
  bed.state.show_dpi_popup = false;
  bed.sink.calls.clear();
  bed.cable->Mouse().PressDpiButton();
  PollNotification(bed.session);
  EXPECT_EQ(bed.sink.Count("ShowDpiPopup(1600)") + bed.sink.Count("ShowDpiPopup(750)"), 0);
  EXPECT_FALSE(bed.sink.calls.empty());
}

TEST(NotificationTest, WirelessMouseLeavesAndComesBack) {
  SessionBed bed(SessionBed::kReceiver);
  RunConnectAtStart(bed.session);
  sim::VirtualMouse& mouse = bed.receiver->Mouse();

  // While the receiver is the active interface a link report is acted on without asking the mouse.
  mouse.ClearReceivedReports();
  ASSERT_TRUE(bed.receiver->ReportLink());
  PollNotification(bed.session);
  EXPECT_TRUE(SessionBed::Sent(mouse, kGetDeviceInfo).empty());
  EXPECT_TRUE(bed.state.link_up);

  bed.sink.calls.clear();
  ASSERT_TRUE(bed.receiver->LeaveReach());
  PollNotification(bed.session);
  EXPECT_FALSE(bed.state.link_up);
  EXPECT_TRUE(bed.sink.Has("SetConnectionText(50)"));
  EXPECT_TRUE(bed.sink.Has("ShowDevicePages(0)"));
  EXPECT_TRUE(bed.sink.Has("StopMacroRecording"));
  EXPECT_TRUE(bed.sink.Has("ShowNoDevicePanels(1)"));
  EXPECT_EQ(bed.sink.last_list.items[0].state, 0);
  EXPECT_EQ(bed.manager->GetEntries()[0].state, 0);
  EXPECT_EQ(bed.sink.Count("SetBattery(0,0)"), 0);  // a report without battery leaves the widget
  EXPECT_EQ(bed.manager->GetActiveInterface(), nullptr);

  bed.sink.calls.clear();
  mouse.ClearReceivedReports();
  mouse.SetBattery(80, 60);
  ASSERT_TRUE(bed.receiver->EnterReach());
  PollNotification(bed.session);
  EXPECT_TRUE(bed.state.link_up);
  EXPECT_EQ(SessionBed::Sent(mouse, kGetDeviceInfo).size(), 1u);  // the receiver sweep re-identifies
  EXPECT_EQ(bed.manager->GetEntries()[0].state, 1);
  EXPECT_TRUE(bed.sink.Has("ShowDevicePages(1)"));
  EXPECT_TRUE(bed.sink.Has("SetConnectionText(52)"));
  EXPECT_TRUE(bed.sink.Has("SetBattery(60,80)"));
  EXPECT_EQ(bed.sink.last_list.items[0].state, 1);
  // Read once per run: coming back sends no settings read, and the pages are refreshed twice.
  EXPECT_TRUE(SessionBed::Sent(mouse, 0x11).empty());
  EXPECT_EQ(bed.sink.Count("RefreshDpi"), 2);
}

TEST(NotificationTest, GarbledReportsChangeNothing) {
  SessionBed bed(SessionBed::kCable);
  RunConnectAtStart(bed.session);
  const std::string index = bed.Config("dpi_index");
  bed.sink.calls.clear();
  for (std::vector<uint8_t> report : {std::vector<uint8_t>{0xC2}, {0x55, 1, 2, 3}, {0x00, 0xC2, 0x21}}) {
    bed.cable->CommandInterface()->QueueInput(report);
    PollNotification(bed.session);
  }
  EXPECT_EQ(bed.Config("dpi_index"), index);
  EXPECT_TRUE(bed.sink.calls.empty());
}

}  // namespace
