// The device worker's thread: a loop that runs RunStep, pauses, and, when the owner says there is
// nothing to do, sleeps until woken instead of spinning.
//
// Threads: StartThread, StopThread, JoinThread are for the thread that owns the object (the UI
// thread). WakeWorker may be called from any thread. RunStep and IsIdle run on the worker.
//
// Lifetime: the thread uses the whole derived object. A derived class must end the thread in its own
// destructor (JoinThread), because by the time ~CThreadBasic runs the derived part is gone. When
// StopThread gives up waiting, the thread still runs: the object and everything its steps touch must
// then stay alive (the program ends the process instead of destroying them).
#pragma once

#include <atomic>
#include <chrono>
#include <condition_variable>
#include <future>
#include <mutex>
#include <thread>

#include "base/event_signal.h"

class CThreadBasic {
 public:
  CThreadBasic() = default;
  virtual ~CThreadBasic();
  CThreadBasic(const CThreadBasic&) = delete;
  CThreadBasic& operator=(const CThreadBasic&) = delete;

  // Starts the thread unless it is running: sets loop mode and interval, start tick = now, a new stop
  // event, running = true. Loop mode 0 runs one step and ends. False (and nothing changes) when the
  // thread was started before: a worker is never restarted.
  bool StartThread(int loop_mode = 1, int interval_ms = 2);

  // Clears the running flag, wakes an idle worker and waits at most timeout for the thread to end.
  // A step in progress finishes first; the flag is read between steps only. True when the thread has
  // ended (or never started); false when it is still inside a step after the wait.
  bool StopThread(std::chrono::milliseconds timeout);
  // As StopThread, without a time limit.
  void JoinThread();

  // Wakes the worker if it waits because IsIdle() was true, so it checks again.
  void WakeWorker();
  // Readable (POLLIN) from the first stop request on: a step that waits for device input without a
  // timeout waits on it too, so that a stop never waits for the device.
  int StopDescriptor() const { return stop_requested_.Descriptor(); }

  bool IsRunning() const { return running_.load(); }
  // True once StartThread has started the thread (it may have ended since).
  bool WasStarted() const { return stopped_.valid(); }
  // True when the thread was started and has ended; false while it runs or before it started.
  bool HasEnded() const;
  int LoopMode() const { return loop_mode_; }
  int IntervalMs() const { return interval_ms_; }
  unsigned StartTick() const { return start_tick_; }

 protected:
  // One unit of work; the worker calls it once per loop.
  virtual void RunStep() = 0;
  // Asked on the worker after each pause, under the wake lock: while true the worker sleeps until
  // WakeWorker or a stop. Keep it quick and lock-free apart from short list locks; never call
  // WakeWorker from it. The default never idles.
  virtual bool IsIdle() { return false; }

 private:
  void ThreadMain();
  void WaitWhileIdle();

  // Values before start, as the worker's fields are documented.
  std::atomic<bool> running_{false};
  int loop_mode_ = 0;
  int interval_ms_ = 1;
  unsigned start_tick_ = 0;
  std::promise<unsigned> stop_event_;  // set by the thread when it ends, with the start tick
  std::future<unsigned> stopped_;      // valid once started
  std::thread thread_;

  EventSignal stop_requested_;
  std::mutex wake_mutex_;
  std::condition_variable wake_cv_;
};
