/*
 * Runs at most one queued task per worker step and falls back to the notification poll when the
 * queue is empty.
 */
#include "app/device_task_dispatcher.h"

#include "base/log.h"

namespace {
// Repeats the class's private kMaxCode, which the assertion below can't name; change both
// together.
constexpr int kMaxTaskCode = 28;  // DeviceTaskDispatcher::kMaxCode
}

static_assert(
    [] {
      for (DeviceTask task : kAllDeviceTasks) {
        if (static_cast<int>(task) < 0 || static_cast<int>(task) > kMaxTaskCode) return false;
      }
      return true;
    }(),
    "the handler table is indexed by code");

void DeviceTaskDispatcher::SetHandler(DeviceTask task, Handler handler) {
  handlers_[static_cast<int>(task)] = std::move(handler);
}

void DeviceTaskDispatcher::SetIdlePoll(IdlePoll poll) {
  idle_poll_ = std::move(poll);
}

bool DeviceTaskDispatcher::RunFrontTask() {
  const std::optional<int> code = queue_.TakeFront();
  if (!code) return false;
  // An unknown code still counts as a step's work. Past this check the code is in the table, so
  // the index below is within handlers_.
  if (!DeviceTaskFromCode(*code)) return true;
  const Handler& handler = handlers_[*code];
  if (handler) {
    handler();
  } else {
    Log(kLogDebug, "device task %d (%s) has no handler", *code, DeviceTaskName(*code));
  }
  return true;
}

void DeviceTaskDispatcher::RunStep() {
  if (RunFrontTask()) return;
  if (!device_connected_.load() || !idle_poll_) return;
  if (!idle_poll_()) RunFrontTask();
}
