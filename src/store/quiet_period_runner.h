// Runs a job on a thread of its own once the caller has been quiet for a while: each Touch restarts
// the quiet period, and the job runs when a whole period has passed without one. For work that must
// not happen on the thread that touches (which may be the UI thread) but should wait until that thread
// has stopped asking for a moment, such as copying the settings log into the database file.
//
// The thread starts with the first Touch and sleeps without a timeout while nothing was touched since
// the job last ran, so an idle program is not woken by it. Touch costs a clock read and an atomic load
// unless the thread has to be told (the first touch after a run).
//
// Threads: Touch from any thread; SetJob, SetQuietPeriod and Stop from the owner. The job runs on the
// runner's thread, one run at a time.
#pragma once

#include <atomic>
#include <chrono>
#include <condition_variable>
#include <cstdint>
#include <functional>
#include <mutex>
#include <thread>

class QuietPeriodRunner {
 public:
  QuietPeriodRunner() = default;
  // Stops the thread (waiting for a job in progress).
  ~QuietPeriodRunner();
  QuietPeriodRunner(const QuietPeriodRunner&) = delete;
  QuietPeriodRunner& operator=(const QuietPeriodRunner&) = delete;

  // Before the first Touch (or after Stop).
  void SetJob(std::function<void()> job) { job_ = std::move(job); }
  void SetQuietPeriod(std::chrono::milliseconds period);

  void Touch();
  // Ends the thread; a job in progress finishes first, a pending one does not run. A later Touch starts
  // a new thread.
  void Stop();

 private:
  void ThreadMain();
  static int64_t NowNs();

  std::function<void()> job_;
  std::atomic<int64_t> quiet_ns_{2'000'000'000};
  std::atomic<int64_t> last_touch_ns_{0};
  std::atomic<bool> pending_{false};
  std::mutex mutex_;
  std::condition_variable wake_;
  bool stop_ = false;   // under mutex_
  std::thread thread_;  // under mutex_
};
