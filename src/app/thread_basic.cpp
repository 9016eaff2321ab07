#include "app/thread_basic.h"

namespace {

// Milliseconds since boot, as a tick counter (wraps after 49 days like one).
unsigned TickCount() {
  auto since_boot = std::chrono::steady_clock::now().time_since_epoch();
  return static_cast<unsigned>(std::chrono::duration_cast<std::chrono::milliseconds>(since_boot).count());
}

}  // namespace

CThreadBasic::~CThreadBasic() {
  // The derived object should have joined already; joining here at least never leaves a thread
  // running over freed memory of this base.
  if (thread_.joinable()) {
    running_.store(false);
    stop_requested_.Set();
    WakeWorker();
    thread_.join();
  }
}

bool CThreadBasic::StartThread(int loop_mode, int interval_ms) {
  if (stopped_.valid()) return false;
  loop_mode_ = loop_mode;
  interval_ms_ = interval_ms;
  start_tick_ = TickCount();
  stop_event_ = std::promise<unsigned>();
  stopped_ = stop_event_.get_future();
  running_.store(true);
  thread_ = std::thread(&CThreadBasic::ThreadMain, this);
  return true;
}

bool CThreadBasic::StopThread(std::chrono::milliseconds timeout) {
  if (!stopped_.valid()) return true;
  running_.store(false);
  stop_requested_.Set();
  WakeWorker();
  if (stopped_.wait_for(timeout) != std::future_status::ready) return false;
  if (thread_.joinable()) thread_.join();  // it has set the event; only the return is left
  return true;
}

void CThreadBasic::JoinThread() {
  running_.store(false);
  stop_requested_.Set();
  WakeWorker();
  if (thread_.joinable()) thread_.join();
}

void CThreadBasic::WakeWorker() {
  // Taking the lock orders this wake after a worker's check of IsIdle(), so no wake is lost between
  // the check and the wait.
  { std::lock_guard lock(wake_mutex_); }
  wake_cv_.notify_all();
}

bool CThreadBasic::HasEnded() const {
  return stopped_.valid() && stopped_.wait_for(std::chrono::seconds(0)) == std::future_status::ready;
}

void CThreadBasic::WaitWhileIdle() {
  std::unique_lock lock(wake_mutex_);
  wake_cv_.wait(lock, [this] { return !running_.load() || !IsIdle(); });
}

void CThreadBasic::ThreadMain() {
  if (loop_mode_ == 0) {
    RunStep();
  } else {
    while (running_.load()) {
      RunStep();
      std::this_thread::sleep_for(std::chrono::milliseconds(interval_ms_));
      if (!running_.load()) break;
      WaitWhileIdle();
    }
  }
  stop_event_.set_value(start_tick_);
}
