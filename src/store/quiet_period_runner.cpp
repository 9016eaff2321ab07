#include "store/quiet_period_runner.h"

QuietPeriodRunner::~QuietPeriodRunner() {
  Stop();
}

int64_t QuietPeriodRunner::NowNs() {
  return std::chrono::duration_cast<std::chrono::nanoseconds>(
             std::chrono::steady_clock::now().time_since_epoch())
      .count();
}

void QuietPeriodRunner::SetQuietPeriod(std::chrono::milliseconds period) {
  quiet_ns_.store(std::chrono::duration_cast<std::chrono::nanoseconds>(period).count());
  wake_.notify_all();
}

void QuietPeriodRunner::Touch() {
  last_touch_ns_.store(NowNs(), std::memory_order_relaxed);
  // Already pending: the thread reads the new time when its current wait ends.
  if (pending_.load(std::memory_order_acquire)) return;
  std::lock_guard<std::mutex> lock(mutex_);
  if (stop_) return;
  pending_.store(true, std::memory_order_release);
  if (!thread_.joinable()) {
    thread_ = std::thread([this] { ThreadMain(); });
    return;
  }
  wake_.notify_all();
}

void QuietPeriodRunner::Stop() {
  std::thread thread;
  {
    std::lock_guard<std::mutex> lock(mutex_);
    stop_ = true;
    thread.swap(thread_);
  }
  wake_.notify_all();
  if (thread.joinable()) thread.join();
  std::lock_guard<std::mutex> lock(mutex_);
  stop_ = false;
  pending_.store(false);
}

void QuietPeriodRunner::ThreadMain() {
  std::unique_lock<std::mutex> lock(mutex_);
  while (!stop_) {
    wake_.wait(lock, [this] { return stop_ || pending_.load(); });
    // A touch during the wait moves the end of the quiet period on; wait again until it holds.
    for (;;) {
      if (stop_) return;
      const int64_t due = last_touch_ns_.load(std::memory_order_relaxed) + quiet_ns_.load();
      const int64_t now = NowNs();
      if (now >= due) break;
      wake_.wait_for(lock, std::chrono::nanoseconds(due - now));
    }
    // Cleared before the run: a touch while the job runs earns another run after its own quiet period.
    pending_.store(false);
    lock.unlock();
    if (job_) job_();
    lock.lock();
  }
}
