// The device side of the window as the worker runs it: the dispatcher's codes reach the device tasks,
// the idle step polls the mouse, and plugging and unplugging become tasks on the UI side.
#include "app/device_session_host.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <functional>
#include <vector>

#include "platform/option_store.h"
#include "session/session_bed.h"

namespace {

using ::testing::Contains;

struct HostBed {
  SessionBed bed{SessionBed::kCable};
  platform::OptionStore options{bed.dir.path() / "options.conf"};
  DeviceTaskDispatcher dispatcher{bed.state.device_connected};
  std::vector<std::function<void()>> posted;  // what the UI thread would run
  DeviceSessionHost host{bed.state, bed.sink, dispatcher, Parts()};

  DeviceSessionHost::Parts Parts() {
    DeviceSessionHost::Parts parts;
    parts.manager = bed.manager.get();
    parts.store = &bed.store;
    parts.options = &options;
    parts.post_to_ui = [this](std::function<void()> fn) { posted.push_back(std::move(fn)); };
    parts.pause = [](int) {};
    return parts;
  }
  void RunPosted() {
    auto run = std::move(posted);
    posted.clear();
    for (auto& fn : run) fn();
  }
};

TEST(DeviceSessionHost, QueuedConnectReadsTheMouseAndTheIdleStepPollsIt) {
  HostBed t;
  t.host.RegisterHandlers();
  t.dispatcher.Queue(static_cast<int>(DeviceTask::ConnectAtStart));
  t.dispatcher.RunStep();
  EXPECT_TRUE(t.bed.state.device_connected);
  EXPECT_TRUE(t.bed.sink.Has("RefreshPerformance")) << "the settings read succeeded";

  t.bed.cable->Mouse().PressDpiButton();
  t.dispatcher.RunStep();  // nothing queued, a device connected: one notification poll
  EXPECT_THAT(t.bed.sink.calls, Contains(::testing::StartsWith("ShowDpiStage(")));
}

TEST(DeviceSessionHost, UnplugOfTheVirtualMouseQueuesTheRemovalOnTheUiSide) {
  HostBed t;
  t.host.RegisterHandlers();
  t.dispatcher.Queue(static_cast<int>(DeviceTask::ConnectAtStart));
  t.dispatcher.RunStep();
  ASSERT_TRUE(t.host.StartHotplug(t.bed.api));

  t.bed.api->Unplug(t.bed.cable);
  EXPECT_TRUE(t.dispatcher.Tasks().Empty()) << "nothing is decided off the UI thread";
  t.RunPosted();
  ASSERT_FALSE(t.dispatcher.Tasks().Empty());
  EXPECT_EQ(t.dispatcher.Tasks().TakeFront(), static_cast<int>(DeviceTask::DeviceRemoved));

  t.host.StopHotplug();
  t.bed.api->Plug(t.bed.cable);
  EXPECT_TRUE(t.posted.empty()) << "stopped: no more changes";
}

TEST(DeviceSessionHost, PlugOfTheCommandInterfaceQueuesAnArrival) {
  HostBed t;
  t.host.RegisterHandlers();
  t.bed.api->Unplug(t.bed.cable);
  ASSERT_TRUE(t.host.StartHotplug(t.bed.api));
  t.bed.api->Plug(t.bed.cable);
  t.RunPosted();  // the pointer collection and the command interface arrive; only one counts
  ASSERT_FALSE(t.dispatcher.Tasks().Empty());
  EXPECT_EQ(t.dispatcher.Tasks().TakeFront(), static_cast<int>(DeviceTask::DeviceArrived));
  EXPECT_TRUE(t.dispatcher.Tasks().Empty());
}

TEST(DeviceSessionHost, FactoryResetForgetsTheDevicesReadOnTheWorker) {
  HostBed t;
  t.host.RegisterHandlers();
  t.dispatcher.Queue(static_cast<int>(DeviceTask::ConnectAtStart));
  t.dispatcher.RunStep();
  t.bed.state.devices_read.insert(99);  // a type no read will add back
  t.dispatcher.Queue(static_cast<int>(DeviceTask::FactoryReset));
  t.dispatcher.RunStep();
  EXPECT_EQ(t.bed.state.devices_read.count(99), 0u);
}

}  // namespace
