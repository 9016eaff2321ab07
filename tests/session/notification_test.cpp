// The idle poll: the mouse's DPI button and the receiver's link reports.
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <chrono>
#include <future>
#include <string>
#include <utility>
#include <vector>

#include "base/event_signal.h"
#include "session/device_session_tasks.h"
#include "session/device_task.h"
#include "session/notification_poll.h"
#include "session/session_bed.h"

namespace {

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
  struct PopupCase {
    const char* name;
    bool show_dpi_popup;
    std::vector<std::string> calls;
  };
  const PopupCase cases[] = {
      {.name = "switched off", .show_dpi_popup = false, .calls = {"ShowDpiStage(2,3200)"}},
      {.name = "switched on",
       .show_dpi_popup = true,
       .calls = {"ShowDpiStage(2,3200)", "ShowDpiPopup(3200)"}},
  };
  for (const PopupCase& c : cases) {
    SCOPED_TRACE(c.name);
    SessionBed bed(SessionBed::kCable);
    RunConnectAtStart(bed.session);
    bed.SetConfig("dpi_group2_value", 3200);
    bed.state.show_dpi_popup = c.show_dpi_popup;
    bed.sink.calls.clear();
    ASSERT_EQ(bed.cable->Mouse().PressDpiButton(), 2);
    PollNotification(bed.session);
    EXPECT_EQ(bed.sink.calls, c.calls);
  }
}

TEST(NotificationTest, WirelessMouseLeavesAndComesBack) {
  SessionBed bed(SessionBed::kReceiver);
  RunConnectAtStart(bed.session);
  sim::VirtualMouse& mouse = bed.receiver->Mouse();

  // While the receiver is the active interface a link report is acted on without asking the mouse.
  mouse.ClearReceivedReports();
  ASSERT_TRUE(bed.receiver->ReportLink());
  PollNotification(bed.session);
  EXPECT_TRUE(SessionBed::Sent(mouse, sim::kCommandGetDeviceInfo).empty());
  EXPECT_TRUE(bed.state.link_up);

  bed.sink.calls.clear();
  ASSERT_TRUE(bed.receiver->LeaveReach());
  PollNotification(bed.session);
  EXPECT_FALSE(bed.state.link_up);
  EXPECT_TRUE(bed.sink.Has("SetConnection(none)"));
  EXPECT_TRUE(bed.sink.Has("ShowDevicePages(0)"));
  EXPECT_TRUE(bed.sink.Has("StopMacroRecording"));
  EXPECT_TRUE(bed.sink.Has("ShowNoDevicePanels(1)"));
  EXPECT_EQ(bed.sink.last_list.items[0].state, 0);
  EXPECT_EQ(bed.manager->GetEntries()[0].state, LinkState::kUnreachable);
  EXPECT_EQ(bed.sink.Count("SetBattery(0,0)"), 0);  // a report without battery leaves the widget
  EXPECT_EQ(bed.manager->GetActiveInterface(), nullptr);

  bed.sink.calls.clear();
  mouse.ClearReceivedReports();
  mouse.SetBattery(80, 60);
  bed.queued.clear();
  ASSERT_TRUE(bed.receiver->EnterReach());
  PollNotification(bed.session);
  EXPECT_TRUE(bed.state.link_up);
  EXPECT_EQ(SessionBed::Sent(mouse, sim::kCommandGetDeviceInfo).size(),
            1u);  // the receiver sweep re-identifies
  EXPECT_EQ(bed.manager->GetEntries()[0].state, LinkState::kReachable);
  EXPECT_TRUE(bed.sink.Has("ShowDevicePages(1)"));
  EXPECT_TRUE(bed.sink.Has("SetConnection(receiver)"));
  EXPECT_TRUE(bed.sink.Has("SetBattery(60,80)"));
  EXPECT_EQ(bed.sink.last_list.items[0].state, 1);
  // Read once per run: coming back sends no settings read, and the pages are refreshed twice.
  EXPECT_TRUE(SessionBed::Sent(mouse, 0x11).empty());
  EXPECT_EQ(bed.sink.Count("RefreshDpi"), 2);
  EXPECT_TRUE(bed.queued.empty());  // its model is loaded: no connect again
}

// A wireless mouse out of reach during the connect is never identified, so no model (device file,
// database) is loaded for it. When it comes into reach the short read of a known mouse cannot stand in
// for that: the whole connect is queued, and it finds the mouse and its model.
TEST(NotificationTest, MouseAwayAtTheConnectIsLoadedWhenItComesIntoReach) {
  SessionBed bed(SessionBed::kReceiver);
  ASSERT_TRUE(bed.receiver->LeaveReach());
  RunConnectAtStart(bed.session);
  ASSERT_FALSE(bed.state.device_file_loaded);
  ASSERT_FALSE(bed.store.IsOpened());

  bed.queued.clear();
  ASSERT_TRUE(bed.receiver->EnterReach());
  PollNotification(bed.session);
  EXPECT_TRUE(bed.state.link_up);
  EXPECT_EQ(bed.queued, std::vector<int>{static_cast<int>(DeviceTask::DeviceArrived)});

  RunDeviceArrived(bed.session);
  EXPECT_TRUE(bed.state.device_file_loaded);
  EXPECT_TRUE(bed.store.IsOpened());
  EXPECT_EQ(bed.Config("dpi_count"), "6");  // the mouse's own settings, read in full
}

// The idle poll sleeps until something is due: a report, or a wake-up of the worker (a task was queued,
// a stop asked). It neither ends without one nor makes a queued task wait.
TEST(NotificationTest, PollWaitsForAReportOrAWakeUpWithoutTimeout) {
  using namespace std::chrono_literals;
  SessionBed bed(SessionBed::kCable);
  RunConnectAtStart(bed.session);
  EventSignal wake;
  bed.session.services.wake_descriptors = {wake.Descriptor()};
  bed.session.services.idle_wait_limit_ms = -1;
  const auto& interface = bed.cable->CommandInterface();
  auto poll_on_a_thread = [&] {
    return std::async(std::launch::async, [&] { return PollNotification(bed.session); });
  };

  // A task queued before the poll: it ends at once without reading.
  wake.Set();
  interface->ClearObservations();
  EXPECT_FALSE(PollNotification(bed.session));
  EXPECT_EQ(interface->ReadCount(), 0);
  wake.Clear();

  // Nothing due: it keeps waiting until the mouse reports, and handles the report.
  std::future<bool> poll = poll_on_a_thread();
  EXPECT_EQ(poll.wait_for(150ms), std::future_status::timeout) << "the poll ended without input";
  ASSERT_EQ(bed.cable->Mouse().PressDpiButton(), 2);
  ASSERT_EQ(poll.wait_for(10s), std::future_status::ready);
  EXPECT_TRUE(poll.get());
  EXPECT_EQ(bed.Config("dpi_index"), "2");

  // A wake-up ends a wait in progress; the report that was not there stays unread.
  poll = poll_on_a_thread();
  EXPECT_EQ(poll.wait_for(50ms), std::future_status::timeout);
  wake.Set();
  ASSERT_EQ(poll.wait_for(10s), std::future_status::ready);
  EXPECT_FALSE(poll.get());
}

// A notification that came during a command was kept by the transport, not left on the node: the next
// poll handles it at once instead of waiting for the node.
TEST(NotificationTest, NotificationKeptDuringACommandIsHandledWithoutWaiting) {
  using namespace std::chrono_literals;
  SessionBed bed(SessionBed::kCable);
  RunConnectAtStart(bed.session);
  EventSignal wake;
  bed.session.services.wake_descriptors = {wake.Descriptor()};
  bed.session.services.idle_wait_limit_ms = -1;
  sim::VirtualMouse& mouse = bed.cable->Mouse();
  mouse.SetInterjectedReport({0xC2, 0x26});  // stage 2 of 6
  mouse.InjectFault(sim::Fault::kNotificationFirst);
  RunWriteReportRate(bed.session);
  ASSERT_EQ(bed.manager->KeptNotifications(), 1u);

  std::future<bool> poll = std::async(std::launch::async, [&] { return PollNotification(bed.session); });
  const bool ended = poll.wait_for(5s) == std::future_status::ready;
  if (!ended) wake.Set();  // release the poll so that the test ends
  EXPECT_TRUE(ended) << "the poll waited on the node for a report it already had";
  EXPECT_TRUE(poll.get());
  EXPECT_EQ(bed.Config("dpi_index"), "2");
  EXPECT_EQ(bed.manager->KeptNotifications(), 0u);
}

// With the mouse out of reach there is no active interface: the poll waits on the receivers until one
// reports, without reading them in a loop.
TEST(NotificationTest, OutOfReachPollWaitsOnTheReceiver) {
  using namespace std::chrono_literals;
  SessionBed bed(SessionBed::kReceiver);
  RunConnectAtStart(bed.session);
  ASSERT_TRUE(bed.receiver->LeaveReach());
  EXPECT_TRUE(PollNotification(bed.session));
  ASSERT_EQ(bed.manager->GetActiveInterface(), nullptr);
  ASSERT_FALSE(bed.state.link_up);

  bed.session.services.idle_wait_limit_ms = -1;
  const auto& interface = bed.receiver->CommandInterface();
  interface->ClearObservations();
  std::future<bool> poll = std::async(std::launch::async, [&] { return PollNotification(bed.session); });
  EXPECT_EQ(poll.wait_for(150ms), std::future_status::timeout);
  EXPECT_EQ(interface->ReadCount(), 0) << "a waiting poll reads nothing";
  ASSERT_TRUE(bed.receiver->EnterReach());
  ASSERT_EQ(poll.wait_for(10s), std::future_status::ready);
  EXPECT_TRUE(poll.get());
  EXPECT_TRUE(bed.state.link_up);
  EXPECT_EQ(bed.manager->GetEntries()[0].state, LinkState::kReachable);
}

// After a link-down report the status sweep asks the receiver again; a receiver that still misses the
// mouse marks it 2 (reported offline), one that has it back marks it 1.
TEST(NotificationTest, StatusSweepMarksTheReceiversAnswer) {
  struct SweepCase {
    const char* name;
    std::vector<uint8_t> sweep_report;  // what the receiver sends next; empty: nothing
    LinkState link_state;
  };
  const SweepCase cases[] = {
      {.name = "receiver silent", .sweep_report = {}, .link_state = LinkState::kUnreachable},
      {.name = "still out of reach",
       .sweep_report = {0xC0, 0x00, 0x00, 0x00},
       .link_state = LinkState::kReportedUnreachable},
      {.name = "back in reach",
       .sweep_report = {0xC0, 0x01, 0x00, 0x00},
       .link_state = LinkState::kReachable},
  };
  for (const SweepCase& c : cases) {
    SCOPED_TRACE(c.name);
    SessionBed bed(SessionBed::kReceiver);
    RunConnectAtStart(bed.session);
    ASSERT_TRUE(bed.receiver->LeaveReach());
    if (!c.sweep_report.empty()) bed.receiver->CommandInterface()->QueueInput(c.sweep_report);
    PollNotification(bed.session);
    EXPECT_EQ(bed.manager->GetEntries()[0].state, c.link_state);
    EXPECT_EQ(bed.receiver->CommandInterface()->PendingInput(), 0u) << "the sweep took the report";
  }
}

TEST(NotificationTest, GarbledReportsChangeNothing) {
  SessionBed bed(SessionBed::kCable);
  RunConnectAtStart(bed.session);
  const std::string index = bed.Config("dpi_index");
  bed.sink.calls.clear();
  // Among them DPI reports with more than six stages or a stage beyond the count.
  for (std::vector<uint8_t> report : {std::vector<uint8_t>{0xC2},
                                      {0x55, 1, 2, 3},
                                      {0x00, 0xC2, 0x21},
                                      {0xC2, 0x0F},
                                      {0xC2, 0x07},
                                      {0xC2, 0x44},
                                      {0xC2, 0x50},
                                      {0xC2, 0xF3}}) {
    bed.cable->CommandInterface()->QueueInput(report);
    PollNotification(bed.session);
  }
  EXPECT_EQ(bed.Config("dpi_index"), index);
  EXPECT_EQ(bed.Config("dpi_count"), "6");
  EXPECT_TRUE(bed.sink.calls.empty());
}

TEST(NotificationTest, ReportsThatCameDuringACommandAreHandledAfterItInOrder) {
  SessionBed bed(SessionBed::kCable);
  RunConnectAtStart(bed.session);
  bed.SetConfig("dpi_group2_value", 2400);
  bed.SetConfig("dpi_group3_value", 3200);
  bed.sink.calls.clear();
  // Two presses of the DPI button while the report-rate write waits for its answer.
  bed.cable->Mouse().SetInterjectedReport({0xC2, 0x26});
  bed.cable->Mouse().InjectFault(sim::Fault::kNotificationFirst);
  RunWriteReportRate(bed.session);
  EXPECT_FALSE(bed.sink.Has("ShowDpiStage(2,2400)")) << "handled after the command, not by it";
  bed.cable->CommandInterface()->QueueInput({0xC2, 0x36});
  PollNotification(bed.session);
  PollNotification(bed.session);
  EXPECT_EQ(bed.Config("dpi_index"), "3");
  EXPECT_THAT(bed.sink.calls, ::testing::ElementsAre("ShowDpiStage(2,2400)", "ShowDpiPopup(2400)",
                                                     "ShowDpiStage(3,3200)", "ShowDpiPopup(3200)"));
}

}  // namespace
