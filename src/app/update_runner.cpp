/*
 * Runs posted jobs in order on one thread that the first Post starts and Stop joins; mutex_ guards
 * the list and both flags.
 */
#include "app/update_runner.h"

bool UpdateRunner::Post(int key, std::function<void()> job) {
  {
    std::lock_guard lock(mutex_);
    if (stopping_) return false;
    for (const auto& waiting : jobs_) {
      if (waiting.first == key) return true;
    }
    jobs_.emplace_back(key, std::move(job));
    if (!thread_.joinable()) thread_ = std::thread(&UpdateRunner::Main, this);
  }
  wake_.notify_one();
  return true;
}

void UpdateRunner::Stop() {
  {
    std::lock_guard lock(mutex_);
    stopping_ = true;
    jobs_.clear();
  }
  wake_.notify_one();
  if (thread_.joinable()) thread_.join();
}

bool UpdateRunner::Busy() const {
  std::lock_guard lock(mutex_);
  return running_job_ || !jobs_.empty();
}

void UpdateRunner::Main() {
  std::unique_lock lock(mutex_);
  for (;;) {
    wake_.wait(lock, [this] { return stopping_ || !jobs_.empty(); });
    if (stopping_) return;
    std::function<void()> job = std::move(jobs_.front().second);
    jobs_.pop_front();
    // Set under the same lock that took the job out, so Busy never reads false between the two.
    running_job_ = true;
    // Unlocked for the job, so that Post and Busy do not wait for a download.
    lock.unlock();
    job();
    lock.lock();
    running_job_ = false;
  }
}
