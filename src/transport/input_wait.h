// Waiting for input on several HID interfaces at once, and for the waiter's own wake-ups (a task was
// queued, a stop was asked), in one poll: the idle worker sleeps until something is due.
#pragma once

#include <span>
#include <vector>

#include "transport/hid_api.h"

namespace device {

struct InputWaitResult {
  // Per device, in the order given: it may be read without waiting (a report is there, or it is gone).
  std::vector<bool> ready;
  bool woken = false;  // one of the wake descriptors was readable
  bool AnyReady() const;
};

// Waits until one of devices has input (or is gone), one of wake is readable, or timeout_ms passed
// (negative: no limit). Nothing is read or cleared. A device without a descriptor counts as ready at once,
// so that the caller reads it with its own timeout instead of waiting for ever; negative wake
// descriptors are ignored. Null devices are never ready.
InputWaitResult WaitForInput(std::span<HidDevice* const> devices, std::span<const int> wake, int timeout_ms);

}  // namespace device
