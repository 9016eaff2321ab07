// How long a task queued while the worker is idle with a device waits before its first report reaches the
// mouse: the worker is the program's loop (CThreadBasic over the DeviceTaskDispatcher, the notification
// poll as its idle step) on the virtual mouse by cable. Each trial queues WriteReportRate after the worker
// has been idle for a while at a random point of its wait, and times until the mouse has the report.
// Paired in the same run with the poll as it was before it could be woken (each wait bounded at 100 ms and
// blind to the queue), so the two figures share the machine's load. Goal: <= 1 ms.
#include <algorithm>
#include <atomic>
#include <chrono>
#include <cstdio>
#include <random>
#include <thread>
#include <vector>

#include "app/device_task_dispatcher.h"
#include "app/thread_basic.h"
#include "bench/device/bench_bed.h"
#include "session/device_session_tasks.h"
#include "session/notification_poll.h"
#include "test_support/temp_dir.h"

namespace {

using Clock = std::chrono::steady_clock;
constexpr int kTrials = 40;

// The main window's glue: the dispatcher behind the worker's step, QueueTask waking it.
class Worker final : public CThreadBasic {
 public:
  explicit Worker(DeviceSession& session) : dispatcher_(session.state.device_connected) {
    dispatcher_.SetHandler(DeviceTask::WriteReportRate, [&session] { RunWriteReportRate(session); });
    dispatcher_.SetIdlePoll([&session] { return PollNotification(session); });
  }
  ~Worker() override { JoinThread(); }

  void QueueTask(DeviceTask task) {
    dispatcher_.Queue(static_cast<int>(task));
    WakeWorker();
  }
  int QueueDescriptor() { return dispatcher_.Tasks().ReadyDescriptor(); }

 protected:
  void RunStep() override { dispatcher_.RunStep(); }
  bool IsIdle() override { return dispatcher_.IsIdle(); }

 private:
  DeviceTaskDispatcher dispatcher_;
};

struct Delays {
  double median_ms = 0;
  double max_ms = 0;
};

Delays Measure(bench::Hardware& hw, bool wakeable) {
  TempDir data;
  bench::Program program(hw, data.path(), false);
  DeviceSession& session = program.Session();
  RunConnectAtStart(session);
  Worker worker(session);
  if (wakeable) {
    session.services.wake_descriptors = {worker.QueueDescriptor(), worker.StopDescriptor()};
  } else {
    session.services.idle_wait_limit_ms = 100;  // the poll before: a bounded read, deaf to the queue
  }
  worker.StartThread(1, 2);
  const auto& command = hw.cable->CommandInterface();
  std::mt19937 random(7);
  std::uniform_int_distribution<int> idle_ms(150, 250);
  std::vector<double> delays;
  for (int trial = 0; trial < kTrials; ++trial) {
    std::this_thread::sleep_for(std::chrono::milliseconds(idle_ms(random)));
    const int before = command->WriteCount();
    const Clock::time_point queued = Clock::now();
    worker.QueueTask(DeviceTask::WriteReportRate);
    const Clock::time_point give_up = queued + std::chrono::seconds(2);
    while (command->WriteCount() == before && Clock::now() < give_up) std::this_thread::yield();
    if (command->WriteCount() == before) {
      std::printf("the task sent nothing within 2 s\n");
      break;
    }
    delays.push_back(std::chrono::duration<double, std::milli>(Clock::now() - queued).count());
  }
  worker.StopThread(std::chrono::seconds(1));
  if (delays.empty()) return {};
  std::sort(delays.begin(), delays.end());
  return {delays[delays.size() / 2], delays.back()};
}

}  // namespace

int main() {
  DeviceCatalogue catalogue;
  if (!bench::LoadShippedCatalogue(catalogue)) {
    std::printf("cannot read the shipped config.xml in %s\n", KORVANE_DATA_DIR);
    return 1;
  }
  bench::Hardware hw;
  std::printf(
      "queued task -> first report at the mouse, worker idle with the mouse on its cable (%d trials)\n",
      kTrials);
  const Delays before = Measure(hw, false);
  const Delays now = Measure(hw, true);
  std::printf("  poll bounded at 100 ms, not woken: median %7.3f ms, max %7.3f ms\n", before.median_ms,
              before.max_ms);
  std::printf("  poll woken by the queue:           median %7.3f ms, max %7.3f ms (goal <= 1 ms: %s)\n",
              now.median_ms, now.max_ms, now.max_ms <= 1.0 ? "met" : "NOT met");
  return 0;
}
