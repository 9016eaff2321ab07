// A record of every report that crosses the one door, for bug reports: a HidApi that hands each call to
// another HidApi unchanged and appends one line per report written or read:
//   <monotonic microseconds> <W|R> <device path> <bytes in hex>
// Only installed when a trace was asked for, so the program without one pays nothing.
#pragma once

#include <cstdint>
#include <cstdio>
#include <filesystem>
#include <memory>
#include <mutex>
#include <span>
#include <string>

#include "transport/hid_api.h"

namespace device {

// The trace file, shared by every traced interface. Lines from different threads never interleave.
class HidTraceFile {
 public:
  // Appends to file (creating it); nullptr when it cannot be opened.
  static std::shared_ptr<HidTraceFile> Open(const std::filesystem::path& file);
  ~HidTraceFile();
  HidTraceFile(const HidTraceFile&) = delete;
  HidTraceFile& operator=(const HidTraceFile&) = delete;

  void Record(char direction, const std::string& path, std::span<const uint8_t> report);

 private:
  explicit HidTraceFile(std::FILE* file) : file_(file) {}
  std::mutex mutex_;
  std::FILE* file_;
};

// One trace line as Record writes it, without the time and the newline; for tests and readers.
std::string HidTraceLine(char direction, const std::string& path, std::span<const uint8_t> report);

// inner with every report of every interface it opens recorded in trace.
std::shared_ptr<HidApi> TraceHidApi(std::shared_ptr<HidApi> inner, std::shared_ptr<HidTraceFile> trace);

}  // namespace device
