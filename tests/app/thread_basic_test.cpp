#include "app/thread_basic.h"

#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <thread>

#include "app/device_task_dispatcher.h"

namespace {

using namespace std::chrono_literals;

// The glue the main window has: a dispatcher behind the worker's step and idle test.
class Worker : public CThreadBasic {
 public:
  Worker() : dispatcher_(connected_) {}
  ~Worker() override { JoinThread(); }

  void QueueTask(int code) {
    dispatcher_.Queue(code);
    WakeWorker();
  }

  std::atomic<bool> connected_{false};
  DeviceTaskDispatcher dispatcher_;
  std::atomic<int> steps_{0};

 protected:
  void RunStep() override {
    ++steps_;
    dispatcher_.RunStep();
  }
  bool IsIdle() override { return dispatcher_.IsIdle(); }
};

// Waits up to a generous bound for a condition another thread makes true.
template <typename Condition>
bool Eventually(Condition condition) {
  for (auto end = std::chrono::steady_clock::now() + 5s; std::chrono::steady_clock::now() < end;) {
    if (condition()) return true;
    std::this_thread::sleep_for(1ms);
  }
  return condition();
}

TEST(ThreadBasic, FieldsBeforeAndAfterStart) {
  Worker worker;
  EXPECT_FALSE(worker.IsRunning());
  EXPECT_EQ(worker.LoopMode(), 0);
  EXPECT_EQ(worker.IntervalMs(), 1);
  EXPECT_EQ(worker.StartTick(), 0u);
  EXPECT_FALSE(worker.HasEnded());
  EXPECT_TRUE(worker.StopThread(0ms));  // never started: nothing to wait for

  ASSERT_TRUE(worker.StartThread());
  EXPECT_TRUE(worker.IsRunning());
  EXPECT_EQ(worker.LoopMode(), 1);
  EXPECT_EQ(worker.IntervalMs(), 2);
  EXPECT_FALSE(worker.StartThread());  // never restarted
  EXPECT_TRUE(worker.StopThread(1000ms));
  EXPECT_TRUE(worker.HasEnded());
  EXPECT_FALSE(worker.StartThread());
}

TEST(ThreadBasic, IdleWorkerSleepsUntilATaskIsQueued) {
  Worker worker;
  std::atomic<int> ran{0};
  worker.dispatcher_.SetHandler(DeviceTask::WriteReportRate, [&] { ++ran; });
  ASSERT_TRUE(worker.StartThread());
  ASSERT_TRUE(Eventually([&] { return worker.steps_ >= 1; }));
  std::this_thread::sleep_for(30ms);  // the first step, then idle
  int idle_steps = worker.steps_;
  std::this_thread::sleep_for(100ms);
  EXPECT_EQ(worker.steps_, idle_steps) << "an idle worker must not loop";

  for (int i = 0; i < 3; ++i) worker.QueueTask(11);
  EXPECT_TRUE(Eventually([&] { return ran == 3; }));

  // A stop reaches a sleeping worker at once.
  auto before = std::chrono::steady_clock::now();
  EXPECT_TRUE(worker.StopThread(1000ms));
  EXPECT_LT(std::chrono::steady_clock::now() - before, 500ms);
}

TEST(ThreadBasic, ConnectedDevicePollsWithoutTasks) {
  Worker worker;
  std::atomic<int> polls{0};
  worker.dispatcher_.SetIdlePoll([&] { return ++polls > 0; });
  worker.connected_ = true;
  ASSERT_TRUE(worker.StartThread());
  EXPECT_TRUE(Eventually([&] { return polls >= 5; }));
  worker.connected_ = false;  // the poll stops after the next step; the worker sleeps again
  std::this_thread::sleep_for(20ms);
  int settled = polls;
  std::this_thread::sleep_for(50ms);
  EXPECT_EQ(polls, settled);
  EXPECT_TRUE(worker.StopThread(1000ms));
}

TEST(ThreadBasic, StopWaitsAtMostTheTimeoutForALongTask) {
  Worker worker;
  std::atomic<bool> release{false};
  std::atomic<bool> inside{false};
  std::atomic<bool> finished{false};
  worker.dispatcher_.SetHandler(DeviceTask::DownloadSoftwareUpdate, [&] {
    inside = true;
    while (!release) std::this_thread::sleep_for(1ms);
    finished = true;
  });
  worker.QueueTask(26);
  worker.QueueTask(23);  // must not run: the stop comes first
  std::atomic<int> after{0};
  worker.dispatcher_.SetHandler(DeviceTask::CheckSoftwareUpdate, [&] { ++after; });
  ASSERT_TRUE(worker.StartThread());
  ASSERT_TRUE(Eventually([&] { return inside.load(); }));

  auto before = std::chrono::steady_clock::now();
  EXPECT_FALSE(worker.StopThread(100ms));
  auto waited = std::chrono::steady_clock::now() - before;
  EXPECT_GE(waited, 100ms);
  EXPECT_LT(waited, 1000ms);
  EXPECT_FALSE(worker.HasEnded());
  EXPECT_FALSE(worker.IsRunning());

  release = true;  // the handler finishes; the loop sees the flag and ends without another task
  EXPECT_TRUE(Eventually([&] { return worker.HasEnded(); }));
  EXPECT_TRUE(finished);
  EXPECT_EQ(after, 0);
  EXPECT_TRUE(worker.StopThread(0ms));
}

TEST(ThreadBasic, LoopModeZeroRunsOneStep) {
  Worker worker;
  worker.connected_ = true;
  ASSERT_TRUE(worker.StartThread(0, 2));
  EXPECT_TRUE(Eventually([&] { return worker.HasEnded(); }));
  EXPECT_EQ(worker.steps_, 1);
}

}  // namespace
