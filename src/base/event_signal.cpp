#include "base/event_signal.h"

#include <poll.h>
#include <sys/eventfd.h>
#include <unistd.h>

#include <cerrno>
#include <cstdint>

#include "base/log.h"

EventSignal::EventSignal() : fd_(eventfd(0, EFD_NONBLOCK | EFD_CLOEXEC)) {
  if (fd_ < 0) Log(kLogError, "no event descriptor (errno %d): waits cannot be woken early", errno);
}

EventSignal::~EventSignal() {
  if (fd_ >= 0) close(fd_);
}

void EventSignal::Set() {
  if (fd_ < 0) return;
  const uint64_t one = 1;
  // Only fails when the counter would overflow, and then it is set anyway.
  [[maybe_unused]] ssize_t written = write(fd_, &one, sizeof one);
}

void EventSignal::Clear() {
  if (fd_ < 0) return;
  uint64_t count = 0;
  // Non-blocking: reading a clear signal fails with EAGAIN, which is what we want.
  [[maybe_unused]] ssize_t read_bytes = read(fd_, &count, sizeof count);
}

bool EventSignal::IsSet() const {
  if (fd_ < 0) return false;
  pollfd waited{fd_, POLLIN, 0};
  return poll(&waited, 1, 0) == 1 && (waited.revents & POLLIN) != 0;
}
