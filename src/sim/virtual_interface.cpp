/*
 * Carries reports between host handles and a device's output handler, with delays and failures
 * that can be set. HostWrite records a report and runs the handler, which may queue an answer;
 * HostRead waits for the first queued report that is due. A queued report has a ready time and a
 * number of reads that must miss it first. mutex_ guards this state, and timerfds mirror it for
 * hosts that poll instead of blocking in HostRead.
 */
#include "sim/virtual_interface.h"

#include <sys/timerfd.h>
#include <unistd.h>

#include <algorithm>

namespace sim {

using Clock = std::chrono::steady_clock;

VirtualInterface::VirtualInterface(device::HidInterfaceInfo info, size_t output_report_length,
                                   size_t input_report_length)
    : output_report_length_(output_report_length),
      input_report_length_(input_report_length),
      info_(std::move(info)) {}

VirtualInterface::~VirtualInterface() {
  for (const InputSignal& signal : signals_) close(signal.fd);
}

int VirtualInterface::OpenInputSignal(int64_t attachment) {
  // The steady clock is CLOCK_MONOTONIC, so a delayed report's ready time arms the timer as it is.
  const int fd = timerfd_create(CLOCK_MONOTONIC, TFD_NONBLOCK | TFD_CLOEXEC);
  // The -1 is kept as the handle's descriptor and CloseInputSignal ignores it. Blocking reads
  // still work, as they wait on the condition variable.
  if (fd < 0) return -1;
  std::lock_guard lock(mutex_);
  signals_.push_back({fd, attachment});
  // Arms the new timer at once, so a report queued before the handle was opened makes it readable.
  SignalLocked();
  return fd;
}

void VirtualInterface::CloseInputSignal(int fd) {
  if (fd < 0) return;
  {
    std::lock_guard lock(mutex_);
    // Forgotten before it is closed, so SignalLocked cannot set a timer on a closed descriptor or
    // on a number the system has reused.
    std::erase_if(signals_, [fd](const InputSignal& signal) { return signal.fd == fd; });
  }
  close(fd);
}

// Makes each descriptor readable when a read through its handle would return without waiting.
// HostRead does not read the timerfd, so whatever changes the queue or the attachment must call
// this to re-arm or clear it. Caller holds mutex_.
void VirtualInterface::SignalLocked() {
  if (signals_.empty()) return;
  const Clock::time_point now = Clock::now();
  const bool ready = FirstReadyLocked(now) >= 0;
  const Clock::time_point next = ready ? now : NextReadyLocked();
  for (const InputSignal& signal : signals_) {
    // Setting a timerfd also clears what it had counted: a disarmed one polls unreadable.
    itimerspec spec{};
    int flags = 0;
    // A handle from an ended plug is signalled too: its poller wakes, reads and gets -1 instead of
    // sleeping on.
    if (!attached_ || signal.attachment != attachment_ || ready) {
      // An all-zero time would disarm the timer, so the shortest one stands for "now". It is
      // relative, as flags is still 0.
      spec.it_value.tv_nsec = 1;  // fires at once
    } else if (next != Clock::time_point::max()) {
      const auto since_epoch =
          std::chrono::duration_cast<std::chrono::nanoseconds>(next.time_since_epoch()).count();
      // A ready time of 5,250,000,000 ns becomes 5 s and 250,000,000 ns, given as an absolute
      // time. If reports are all held back for later reads, neither branch runs and the timer
      // stays disarmed.
      spec.it_value.tv_sec = static_cast<time_t>(since_epoch / 1000000000);
      spec.it_value.tv_nsec = static_cast<long>(since_epoch % 1000000000);
      if (spec.it_value.tv_sec == 0 && spec.it_value.tv_nsec == 0) spec.it_value.tv_nsec = 1;
      flags = TFD_TIMER_ABSTIME;
    }
    timerfd_settime(signal.fd, flags, &spec, nullptr);
  }
}

device::HidInterfaceInfo VirtualInterface::Info() const {
  std::lock_guard lock(mutex_);
  return info_;
}

void VirtualInterface::SetPath(std::string path) {
  std::lock_guard lock(mutex_);
  info_.path = std::move(path);
}

void VirtualInterface::QueueInput(std::vector<uint8_t> report, std::chrono::microseconds delay,
                                  int missed_reads) {
  {
    std::lock_guard lock(mutex_);
    // With missed_reads 2 and no delay, two reads time out, taking the count to 1 and then 0, and
    // the third gets the report. A negative count is taken as 0.
    input_.push_back({std::move(report), Clock::now() + delay, std::max(missed_reads, 0)});
    SignalLocked();
  }
  input_ready_.notify_all();
}

void VirtualInterface::ClearInput() {
  std::lock_guard lock(mutex_);
  input_.clear();
  SignalLocked();
}

size_t VirtualInterface::PendingInput() const {
  std::lock_guard lock(mutex_);
  return input_.size();
}

void VirtualInterface::SetOutputHandler(OutputHandler handler) {
  std::lock_guard lock(mutex_);
  output_handler_ = std::move(handler);
}

void VirtualInterface::FailNextWrites(int writes) {
  std::lock_guard lock(mutex_);
  failing_writes_ = std::max(writes, 0);
}

int VirtualInterface::HostWrite(std::span<const uint8_t> report, int64_t attachment) {
  OutputHandler handler;
  {
    std::lock_guard lock(mutex_);
    // A negative attachment skips the plug check. An output length of 0 means the interface takes
    // no writes; a report shorter than the length is accepted, a longer one is not.
    if (!attached_ || (attachment >= 0 && attachment != attachment_) || output_report_length_ == 0 ||
        report.empty() || report.size() > output_report_length_) {
      return -1;
    }
    // Tested after the checks above, so an invalid write does not use up a planned failure. A
    // write failed here is neither counted nor recorded, and held-back answers stay held.
    if (failing_writes_ > 0) {
      --failing_writes_;
      return -1;
    }
    ++write_count_;
    // The record keeps the latest kWrittenKept reports, while write_count_ goes on counting.
    if (written_.size() == kWrittenKept) written_.pop_front();
    written_.emplace_back(report.begin(), report.end());
    // A host that writes again has given up on what it asked before: an answer held back for later
    // reads is there for the new transaction, whether or not the old one read while it waited.
    bool released = false;
    for (Pending& pending : input_) {
      released = released || pending.missed_reads_left > 0;
      pending.missed_reads_left = 0;
    }
    if (released) SignalLocked();
    // Copied, so that SetOutputHandler can replace the handler while this call is still running
    // it.
    handler = output_handler_;
  }
  // Outside the lock: the handler queues the answer on this interface.
  if (handler) handler(report);
  return static_cast<int>(report.size());
}

// Goes by queue order among the reports that are due, so a delayed one does not block those behind
// it: if the first is due in 5 ms and the second now, the result is 1.
int VirtualInterface::FirstReadyLocked(Clock::time_point now) const {
  for (size_t i = 0; i < input_.size(); ++i) {
    if (input_[i].missed_reads_left == 0 && input_[i].ready_at <= now) return static_cast<int>(i);
  }
  return -1;
}

// Held-back reports are left out because time alone does not release them. With no other report
// the result is max(), meaning no wake-up to plan.
Clock::time_point VirtualInterface::NextReadyLocked() const {
  Clock::time_point next = Clock::time_point::max();
  for (const Pending& pending : input_) {
    if (pending.missed_reads_left == 0) next = std::min(next, pending.ready_at);
  }
  return next;
}

int VirtualInterface::HostRead(std::span<uint8_t> buffer, int timeout_ms, int64_t attachment) {
  std::unique_lock lock(mutex_);
  ++read_count_;
  if (reads_.size() == kReadsKept) reads_.pop_front();
  // Recorded before the attachment is checked, so reads on a dead handle are counted too.
  reads_.push_back({.timeout_ms = timeout_ms, .length = buffer.size()});
  const Clock::time_point deadline =
      timeout_ms < 0 ? Clock::time_point::max() : Clock::now() + std::chrono::milliseconds(timeout_ms);
  // Reports held back for later reads count this read as one they missed, however it ends.
  auto count_missed = [this](const Pending* except) {
    for (Pending& pending : input_) {
      if (&pending != except && pending.missed_reads_left > 0) --pending.missed_reads_left;
    }
  };
  for (;;) {
    // Checked again after every wake-up, since the device may be unplugged during the wait. It
    // comes before the queue, so an old handle gets no report left in it.
    if (!attached_ || (attachment >= 0 && attachment != attachment_)) return -1;
    const Clock::time_point now = Clock::now();
    const int ready = FirstReadyLocked(now);
    if (ready >= 0) {
      Pending taken = std::move(input_[static_cast<size_t>(ready)]);
      input_.erase(input_.begin() + ready);
      // A read that succeeds also counts as a miss for the reports still held back.
      count_missed(nullptr);
      SignalLocked();
      // A buffer shorter than the report gets its beginning and the rest is dropped: 64 bytes read
      // into 20 return 20.
      const size_t n = std::min(buffer.size(), taken.bytes.size());
      std::copy_n(taken.bytes.begin(), n, buffer.begin());
      return static_cast<int>(n);
    }
    // Comes after the search for a ready report, so a timeout of 0 still takes one that is already
    // due.
    if (now >= deadline) {
      count_missed(nullptr);
      SignalLocked();
      return 0;
    }
    // Wakes at the deadline or when the next report falls due: with a timeout of 100 ms and a
    // report due in 3 ms, after about 3 ms. The loop tests everything again, so an early wake-up
    // does no harm.
    input_ready_.wait_until(lock, std::min(deadline, NextReadyLocked()));
  }
}

void VirtualInterface::SetAttached(bool attached) {
  {
    std::lock_guard lock(mutex_);
    // Only the step from detached to attached starts a new plug. A handle opened under number 1
    // fails after a detach and a new attach, because the number is then 2; attaching twice in a
    // row changes nothing.
    if (attached && !attached_) ++attachment_;
    attached_ = attached;
    SignalLocked();
  }
  // Wakes blocked readers, so that a read without a timeout returns -1 on unplug.
  input_ready_.notify_all();
}

int64_t VirtualInterface::Attachment() const {
  std::lock_guard lock(mutex_);
  return attachment_;
}

bool VirtualInterface::Attached() const {
  std::lock_guard lock(mutex_);
  return attached_;
}

int VirtualInterface::ReadCount() const {
  std::lock_guard lock(mutex_);
  return read_count_;
}

std::vector<VirtualInterface::ReadRequest> VirtualInterface::Reads() const {
  std::lock_guard lock(mutex_);
  return {reads_.begin(), reads_.end()};
}

int VirtualInterface::WriteCount() const {
  std::lock_guard lock(mutex_);
  return write_count_;
}

std::vector<std::vector<uint8_t>> VirtualInterface::Written() const {
  std::lock_guard lock(mutex_);
  return {written_.begin(), written_.end()};
}

// Resets what was observed; queued input, planned write failures and the attachment stay as they
// are.
void VirtualInterface::ClearObservations() {
  std::lock_guard lock(mutex_);
  read_count_ = 0;
  reads_.clear();
  write_count_ = 0;
  written_.clear();
}

}  // namespace sim
