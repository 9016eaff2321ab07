/*
 * Wraps a HidApi so that the reports passing through its devices are also written to a text file.
 * TraceHidApi returns a TracedApi, which wraps each device it opens in a TracedDevice; that one
 * forwards calls and hands reports to HidTraceFile::Record. The wrappers share the trace file, so
 * it stays open until the last of them is gone.
 */
#include "transport/hid_trace.h"

#include <chrono>
#include <utility>

namespace device {
namespace {

class TracedDevice final : public HidDevice {
 public:
  TracedDevice(std::unique_ptr<HidDevice> inner, std::string path, std::shared_ptr<HidTraceFile> trace)
      : inner_(std::move(inner)), path_(std::move(path)), trace_(std::move(trace)) {}

  int Write(std::span<const uint8_t> report) override {
    // Recorded before the write, so a request that hangs or fails is in the trace as well. A W
    // line therefore shows an attempt, not a success.
    trace_->Record('W', path_, report);
    return inner_->Write(report);
  }

  int ReadTimeout(std::span<uint8_t> buffer, int timeout_ms) override {
    const int read = inner_->ReadTimeout(buffer, timeout_ms);
    // A read that timed out or failed carries no report; only reports go into the trace.
    if (read > 0) trace_->Record('R', path_, buffer.first(static_cast<size_t>(read)));
    return read;
  }

  // Waiting on the inner descriptor is safe: readiness is not a report, and every report is still read
  // through ReadTimeout above.
  int InputDescriptor() const override { return inner_->InputDescriptor(); }
  size_t OutputReportLength() const override { return inner_->OutputReportLength(); }

 private:
  std::unique_ptr<HidDevice> inner_;
  std::string path_;
  std::shared_ptr<HidTraceFile> trace_;
};

class TracedApi final : public HidApi {
 public:
  TracedApi(std::shared_ptr<HidApi> inner, std::shared_ptr<HidTraceFile> trace)
      : inner_(std::move(inner)), trace_(std::move(trace)) {}

  std::vector<HidInterfaceInfo> Enumerate(uint16_t vendor_id, uint16_t product_id) override {
    return inner_->Enumerate(vendor_id, product_id);
  }

  std::unique_ptr<HidDevice> OpenPath(const std::string& path) override {
    std::unique_ptr<HidDevice> device = inner_->OpenPath(path);
    if (!device) return nullptr;
    return std::make_unique<TracedDevice>(std::move(device), path, trace_);
  }

 private:
  std::shared_ptr<HidApi> inner_;
  std::shared_ptr<HidTraceFile> trace_;
};

}  // namespace

std::shared_ptr<HidTraceFile> HidTraceFile::Open(const std::filesystem::path& file) {
  // Mode a appends, which keeps the lines of earlier runs; e closes the descriptor on exec, so
  // child programs do not inherit it.
  std::FILE* handle = std::fopen(file.c_str(), "ae");
  if (handle == nullptr) return nullptr;
  return std::shared_ptr<HidTraceFile>(new HidTraceFile(handle));
}

HidTraceFile::~HidTraceFile() {
  std::fclose(file_);
}

// Bytes 0x00 0x1F written to path p give "W p 00 1f". That is 9 characters, within the 11
// reserved.
std::string HidTraceLine(char direction, const std::string& path, std::span<const uint8_t> report) {
  static constexpr char kHex[] = "0123456789abcdef";
  std::string line;
  line.reserve(path.size() + 4 + report.size() * 3);
  line += direction;
  line += ' ';
  line += path;
  line += ' ';
  for (size_t i = 0; i < report.size(); ++i) {
    if (i > 0) line += ' ';
    line += kHex[report[i] >> 4];
    line += kHex[report[i] & 0x0F];
  }
  return line;
}

void HidTraceFile::Record(char direction, const std::string& path, std::span<const uint8_t> report) {
  // A steady clock gives usable differences between lines, not the time of day. Time and text are
  // made before the lock to keep it short, so lines from different threads may stand slightly out
  // of time order.
  const auto now = std::chrono::steady_clock::now().time_since_epoch();
  const long long us = std::chrono::duration_cast<std::chrono::microseconds>(now).count();
  const std::string line = HidTraceLine(direction, path, report);
  std::lock_guard lock(mutex_);
  std::fprintf(file_, "%lld %s\n", us, line.c_str());
  // A trace is read after a crash or a hang as often as after a clean end.
  std::fflush(file_);
}

std::shared_ptr<HidApi> TraceHidApi(std::shared_ptr<HidApi> inner, std::shared_ptr<HidTraceFile> trace) {
  return std::make_shared<TracedApi>(std::move(inner), std::move(trace));
}

}  // namespace device
