/*
 * Puts the devices and the wake descriptors into one array for poll, then maps the answers back by
 * position: device slots first, wake slots after them. A device without a descriptor is marked
 * ready beforehand and turns the wait into a mere check. That mark stays even when poll times out
 * or fails.
 */
#include "transport/input_wait.h"

#include <poll.h>

#include <algorithm>
#include <cerrno>
#include <chrono>

namespace device {

bool InputWaitResult::AnyReady() const {
  return std::find(ready.begin(), ready.end(), true) != ready.end();
}

InputWaitResult WaitForInput(std::span<HidDevice* const> devices, std::span<const int> wake, int timeout_ms) {
  InputWaitResult result;
  result.ready.assign(devices.size(), false);
  std::vector<pollfd> waited;
  waited.reserve(devices.size() + wake.size());
  bool undescribed = false;
  for (size_t i = 0; i < devices.size(); ++i) {
    const int fd = devices[i] ? devices[i]->InputDescriptor() : -1;
    if (devices[i] && fd < 0) {
      result.ready[i] = true;
      undescribed = true;
    }
    // A null device still takes a slot, with descriptor -1, so index i means the same device in
    // waited and in ready.
    waited.push_back({fd, POLLIN, 0});  // poll skips negative descriptors
  }
  for (int fd : wake) waited.push_back({fd, POLLIN, 0});
  if (undescribed) timeout_ms = 0;

  using Clock = std::chrono::steady_clock;
  const Clock::time_point deadline = Clock::now() + std::chrono::milliseconds(std::max(timeout_ms, 0));
  int polled = 0;
  for (;;) {
    polled = poll(waited.data(), waited.size(), timeout_ms);
    if (polled >= 0 || errno != EINTR) break;
    // After a signal, poll restarts with the time left: 500 ms interrupted after 120 becomes 380.
    // Zero and negative limits are reused unchanged.
    if (timeout_ms > 0) {
      const auto left = std::chrono::ceil<std::chrono::milliseconds>(deadline - Clock::now()).count();
      timeout_ms = static_cast<int>(std::max<long long>(left, 0));
    }
  }
  if (polled <= 0) return result;
  for (size_t i = 0; i < devices.size(); ++i) {
    if (waited[i].revents != 0) result.ready[i] = true;
  }
  for (size_t i = devices.size(); i < waited.size(); ++i) {
    if (waited[i].revents != 0) result.woken = true;
  }
  return result;
}

}  // namespace device
