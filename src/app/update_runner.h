// The update thread: runs the update checks and downloads one after another beside the device worker,
// so that a slow or hostile server never holds a device command back. It is started by the first job
// and sleeps on a condition variable, without a timeout, while it has none.
//
// Threads: Post from any thread; Stop and the destructor from the owner (never from a job). Jobs run on
// the update thread.
#pragma once

#include <condition_variable>
#include <deque>
#include <functional>
#include <mutex>
#include <thread>
#include <utility>

class UpdateRunner {
 public:
  UpdateRunner() = default;
  ~UpdateRunner() { Stop(); }
  UpdateRunner(const UpdateRunner&) = delete;
  UpdateRunner& operator=(const UpdateRunner&) = delete;

  // Appends a job under `key`; a job of the same key that has not started yet is not added again (a
  // second click on a check asks nothing new). False once Stop was called: the job is dropped.
  bool Post(int key, std::function<void()> job);
  // Drops the jobs that have not started, waits for the running one and ends the thread. The owner
  // first makes the running job end soon (the update tasks call off their transfer). Idempotent.
  void Stop();
  // True between a job's start and its end, or while one waits.
  bool Busy() const;

 private:
  void Main();

  mutable std::mutex mutex_;
  std::condition_variable wake_;
  std::deque<std::pair<int, std::function<void()>>> jobs_;
  bool running_job_ = false;
  bool stopping_ = false;
  std::thread thread_;
};
