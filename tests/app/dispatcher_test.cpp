#include "app/device_task_dispatcher.h"

#include <gtest/gtest.h>

#include <atomic>
#include <vector>

namespace {

// Records which handler ran, in order.
class DispatcherTest : public testing::Test {
 protected:
  DispatcherTest() : dispatcher_(connected_) {
    for (DeviceTask task : kAllDeviceTasks) {
      dispatcher_.SetHandler(task, [this, task] { ran_.push_back(static_cast<int>(task)); });
    }
    dispatcher_.SetIdlePoll([this] {
      ran_.push_back(-1);
      return true;
    });
  }

  std::atomic<bool> connected_{false};
  DeviceTaskDispatcher dispatcher_;
  std::vector<int> ran_;
};

TEST_F(DispatcherTest, EveryCodeOfTheTableReachesItsOwnHandler) {
  for (DeviceTask task : kAllDeviceTasks) dispatcher_.Queue(static_cast<int>(task));
  for (size_t i = 0; i < std::size(kAllDeviceTasks); ++i) dispatcher_.RunStep();
  std::vector<int> expected;
  for (DeviceTask task : kAllDeviceTasks) expected.push_back(static_cast<int>(task));
  EXPECT_EQ(ran_, expected);
  EXPECT_EQ(expected,
            (std::vector<int>{1, 2, 3, 4, 5, 6, 8, 9, 10, 11, 12, 13, 17, 18, 20, 22, 23, 24, 26, 27, 28}));
}

TEST_F(DispatcherTest, OneTaskPerStepInOrderAndUnknownCodesConsumed) {
  for (int code : {5, 14, 9, 9, -3, 1000, 7, 29, 0, 23}) dispatcher_.Queue(code);
  std::vector<std::vector<int>> after_each;
  for (int step = 0; step < 10; ++step) {
    dispatcher_.RunStep();
    after_each.push_back(ran_);
  }
  EXPECT_EQ(after_each[0], (std::vector<int>{5}));
  EXPECT_EQ(after_each[1], (std::vector<int>{5}));  // 14 consumed, nothing ran
  EXPECT_EQ(after_each[2], (std::vector<int>{5, 9}));
  EXPECT_EQ(after_each[3], (std::vector<int>{5, 9, 9}));  // the same code twice runs twice
  EXPECT_EQ(after_each[8], (std::vector<int>{5, 9, 9}));  // -3, 1000, 7, 29, 0 consumed
  EXPECT_EQ(after_each[9], (std::vector<int>{5, 9, 9, 23}));
  EXPECT_TRUE(dispatcher_.Tasks().Empty());
}

TEST_F(DispatcherTest, IdlePollOnlyWithEmptyQueueAndConnectedDevice) {
  dispatcher_.RunStep();  // empty, not connected: nothing
  EXPECT_TRUE(ran_.empty());
  EXPECT_TRUE(dispatcher_.IsIdle());

  connected_ = true;
  EXPECT_FALSE(dispatcher_.IsIdle());
  dispatcher_.Queue(11);
  dispatcher_.RunStep();  // a queued task comes before the poll
  dispatcher_.RunStep();
  dispatcher_.RunStep();
  EXPECT_EQ(ran_, (std::vector<int>{11, -1, -1}));

  connected_ = false;
  dispatcher_.Queue(14);  // unknown, while disconnected: consumed, still no poll
  dispatcher_.RunStep();
  dispatcher_.RunStep();
  EXPECT_EQ(ran_, (std::vector<int>{11, -1, -1}));
}

TEST(Dispatcher, KnownCodeWithoutHandlerIsConsumed) {
  std::atomic<bool> connected{true};
  DeviceTaskDispatcher dispatcher(connected);
  int polls = 0;
  dispatcher.SetIdlePoll([&] { return ++polls > 0; });
  dispatcher.Queue(1);
  dispatcher.RunStep();
  EXPECT_TRUE(dispatcher.Tasks().Empty());
  EXPECT_EQ(polls, 0);  // the step was the task's, even without a handler
  dispatcher.RunStep();
  EXPECT_EQ(polls, 1);
}

// A poll that gives way to a task queued while it waited hands the step to that task, so the task does
// not wait for the pause; a poll that handled a report keeps its step, and the task waits for the next.
TEST(Dispatcher, PollThatGaveWayRunsTheQueuedTaskInItsStep) {
  std::atomic<bool> connected{true};
  DeviceTaskDispatcher dispatcher(connected);
  std::vector<int> ran;
  dispatcher.SetHandler(DeviceTask::WriteReportRate, [&] { ran.push_back(11); });
  bool report_came = false;
  dispatcher.SetIdlePoll([&] {
    ran.push_back(-1);
    dispatcher.Queue(11);  // queued while the poll waited
    return report_came;
  });
  dispatcher.RunStep();
  EXPECT_EQ(ran, (std::vector<int>{-1, 11}));
  EXPECT_TRUE(dispatcher.Tasks().Empty());

  ran.clear();
  report_came = true;
  dispatcher.RunStep();
  EXPECT_EQ(ran, (std::vector<int>{-1}));
  dispatcher.RunStep();
  EXPECT_EQ(ran, (std::vector<int>{-1, 11}));
}

}  // namespace
