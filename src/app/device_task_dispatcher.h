// The worker's step: take one queued DeviceTask code and run its handler, or, with nothing queued and
// a device connected, run one notification poll. The poll waits for device input or a queued task; when it
// gives way to a task without having handled a report, that task runs in the same step, so a task queued
// while the worker is idle starts at once instead of after the pause between steps.
//
// Handlers are registered by the owner (the main window and its pages) before the worker starts and
// are not changed while it runs. A code outside the DeviceTask table is consumed and ignored; a code in
// the table without a registered handler is consumed and logged.
//
// Threads: Queue from any thread (the UI thread in practice); RunStep and IsIdle on the worker only.
#pragma once

#include <array>
#include <atomic>
#include <functional>

#include "app/task_queue.h"
#include "session/device_task.h"

class DeviceTaskDispatcher {
 public:
  using Handler = std::function<void()>;
  // True when it handled a report; false when it ended without one (a task was queued, a stop asked).
  using IdlePoll = std::function<bool()>;

  // device_connected: the "device connected" state the idle poll depends on; must outlive this object.
  explicit DeviceTaskDispatcher(const std::atomic<bool>& device_connected)
      : device_connected_(device_connected) {}

  void SetHandler(DeviceTask task, Handler handler);
  // The notification poll, run by a step when the queue is empty and a device is connected.
  void SetIdlePoll(IdlePoll poll);

  void Queue(int code) { queue_.Push(code); }

  // One step: at most one task, or one poll, or nothing.
  void RunStep();

  // Nothing queued and no device connected: a step would do nothing.
  bool IsIdle() const { return queue_.Empty() && !device_connected_.load(); }

  TaskQueue& Tasks() { return queue_; }

 private:
  static constexpr int kMaxCode = 28;

  // Takes the front code and runs its handler; false when nothing was queued.
  bool RunFrontTask();

  const std::atomic<bool>& device_connected_;
  TaskQueue queue_;
  std::array<Handler, kMaxCode + 1> handlers_;  // indexed by code
  IdlePoll idle_poll_;
};
