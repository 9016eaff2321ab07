// One HID interface of a virtual device: what enumeration shows of it, a queue of input reports that the
// device side fills and the host side reads, and a hook that hands every output report to the device.
#pragma once

#include <chrono>
#include <condition_variable>
#include <cstddef>
#include <cstdint>
#include <deque>
#include <functional>
#include <mutex>
#include <span>
#include <vector>

#include "transport/hid_api.h"

namespace sim {

// Every member is safe to call from any thread. The output handler runs on the writing thread with no
// lock of the interface held, so it may queue input on this interface.
class VirtualInterface {
 public:
  using OutputHandler = std::function<void(std::span<const uint8_t> report)>;

  // output_report_length includes the report-id byte (0: the interface takes no output reports);
  // input_report_length does not (the interfaces here do not number their reports).
  VirtualInterface(device::HidInterfaceInfo info, size_t output_report_length, size_t input_report_length);
  ~VirtualInterface();
  VirtualInterface(const VirtualInterface&) = delete;
  VirtualInterface& operator=(const VirtualInterface&) = delete;

  // Path is assigned when the device is plugged into a VirtualHidApi.
  device::HidInterfaceInfo Info() const;
  void SetPath(std::string path);
  size_t OutputReportLength() const { return output_report_length_; }
  size_t InputReportLength() const { return input_report_length_; }

  // ---- device side ----
  // Queues an input report. It becomes readable after delay (0: now) and, when missed_reads > 0, only
  // once that many host reads have ended without it (timed out or took another report) or the host
  // writes again: an answer too late for the transaction that asked, which lands in whichever read
  // follows.
  void QueueInput(std::vector<uint8_t> report, std::chrono::microseconds delay = {}, int missed_reads = 0);
  void ClearInput();
  size_t PendingInput() const;
  void SetOutputHandler(OutputHandler handler);
  // The next `writes` host writes fail (-1) without reaching the device.
  void FailNextWrites(int writes);

  // ---- host side (through the handles VirtualHidApi gives out) ----
  // Records the report and hands it to the output handler. -1 when detached, when the interface takes
  // no output reports, when the report is longer than the output report, or when told to fail; else
  // report.size(). A shorter report is taken as it is (a short transfer).
  // `attachment` (from Attachment() when the handle was opened) makes a handle of an earlier plug fail
  // as a closed node does, even after the interface was plugged in again; -1 skips the check.
  int HostWrite(std::span<const uint8_t> report, int64_t attachment = -1);
  // As device::HidDevice::ReadTimeout; waits on a steady clock.
  int HostRead(std::span<uint8_t> buffer, int timeout_ms, int64_t attachment = -1);

  // What a handle's InputDescriptor is: polls readable while a host read with that attachment would not
  // wait (a report is ready, or the interface is detached or was plugged again since), as a hidraw node
  // does. -1 when no descriptor could be made. Each one is closed with CloseInputSignal.
  int OpenInputSignal(int64_t attachment);
  void CloseInputSignal(int fd);

  // Unplugged interfaces fail every host read and write; pending reads wake up.
  void SetAttached(bool attached);
  bool Attached() const;
  // Counts the times the interface was attached; a new value each time it comes back.
  int64_t Attachment() const;

  // ---- observation for tests ----
  int ReadCount() const;   // host reads started
  int WriteCount() const;  // host writes accepted
  // The latest accepted output reports, as written; at most kWrittenKept, so that a long simulation
  // (korvane --simulate answering a script for hours) does not grow.
  static constexpr size_t kWrittenKept = 4096;
  std::vector<std::vector<uint8_t>> Written() const;
  // What a host read asked for: how long it would wait, and how many bytes it could take.
  struct ReadRequest {
    int timeout_ms = 0;
    size_t length = 0;
  };
  // The latest host reads started, in order; at most kReadsKept, so that a long simulation does not grow.
  static constexpr size_t kReadsKept = 100;
  std::vector<ReadRequest> Reads() const;
  void ClearObservations();

 private:
  struct Pending {
    std::vector<uint8_t> bytes;
    std::chrono::steady_clock::time_point ready_at;
    int missed_reads_left = 0;
  };
  // Index of the first deliverable report, or -1. Caller holds mutex_.
  int FirstReadyLocked(std::chrono::steady_clock::time_point now) const;
  // Earliest time a pending report becomes ready by time alone. Caller holds mutex_.
  std::chrono::steady_clock::time_point NextReadyLocked() const;
  // Arms every input signal for what a read would find now, or at the time a delayed report becomes
  // ready. Caller holds mutex_, after every change of the input or the attachment.
  void SignalLocked();

  struct InputSignal {
    int fd = -1;  // a timerfd on the steady clock
    int64_t attachment = 0;
  };

  const size_t output_report_length_;
  const size_t input_report_length_;
  mutable std::mutex mutex_;
  std::condition_variable input_ready_;
  device::HidInterfaceInfo info_;
  std::deque<Pending> input_;
  OutputHandler output_handler_;
  bool attached_ = true;
  int64_t attachment_ = 0;
  int read_count_ = 0;
  std::deque<ReadRequest> reads_;
  int write_count_ = 0;
  int failing_writes_ = 0;
  std::deque<std::vector<uint8_t>> written_;
  std::vector<InputSignal> signals_;
};

}  // namespace sim
