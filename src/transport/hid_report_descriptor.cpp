#include "transport/hid_report_descriptor.h"

#include <array>
#include <map>
#include <vector>

namespace device {
namespace {

constexpr uint8_t kTypeMain = 0;
constexpr uint8_t kTypeGlobal = 1;
constexpr uint8_t kMainOutput = 0x9;
constexpr uint8_t kGlobalReportSize = 0x7;
constexpr uint8_t kGlobalReportId = 0x8;
constexpr uint8_t kGlobalReportCount = 0x9;
constexpr uint8_t kGlobalPush = 0xA;
constexpr uint8_t kGlobalPop = 0xB;
constexpr uint8_t kLongItemPrefix = 0xFE;
// A report's length travels in 16 bits on every bus; anything beyond is a broken descriptor.
constexpr uint64_t kMaxReportBits = 8ull * 0xFFFF;
constexpr size_t kMaxPushDepth = 64;

struct Globals {
  uint32_t report_size = 0;
  uint32_t report_count = 0;
  uint32_t report_id = 0;
};

}  // namespace

size_t OutputReportLengthFromDescriptor(std::span<const uint8_t> descriptor) {
  Globals globals;
  std::vector<Globals> stack;
  std::map<uint32_t, uint64_t> output_bits;  // per report id
  size_t i = 0;
  while (i < descriptor.size()) {
    const uint8_t prefix = descriptor[i];
    if (prefix == kLongItemPrefix) {
      if (i + 2 >= descriptor.size()) return 0;
      const size_t long_size = descriptor[i + 1];
      if (descriptor.size() - i - 3 < long_size) return 0;
      i += 3 + long_size;
      continue;
    }
    static constexpr std::array<size_t, 4> kDataSizes = {0, 1, 2, 4};
    const size_t size = kDataSizes[prefix & 0x3];
    const uint8_t type = (prefix >> 2) & 0x3;
    const uint8_t tag = prefix >> 4;
    if (descriptor.size() - i - 1 < size) return 0;
    uint32_t value = 0;
    for (size_t b = 0; b < size; ++b) value |= uint32_t{descriptor[i + 1 + b]} << (8 * b);
    i += 1 + size;

    if (type == kTypeGlobal) {
      switch (tag) {
        case kGlobalReportSize:
          globals.report_size = value;
          break;
        case kGlobalReportCount:
          globals.report_count = value;
          break;
        case kGlobalReportId:
          globals.report_id = value;
          break;
        case kGlobalPush:
          if (stack.size() >= kMaxPushDepth) return 0;
          stack.push_back(globals);
          break;
        case kGlobalPop:
          if (stack.empty()) return 0;
          globals = stack.back();
          stack.pop_back();
          break;
        default:
          break;
      }
    } else if (type == kTypeMain && tag == kMainOutput) {
      uint64_t& bits = output_bits[globals.report_id];
      bits += uint64_t{globals.report_size} * globals.report_count;
      if (bits > kMaxReportBits) return 0;
    }
  }
  size_t longest = 0;
  for (const auto& [id, bits] : output_bits) {
    const size_t bytes = static_cast<size_t>((bits + 7) / 8);
    if (bytes > longest) longest = bytes;
  }
  return longest == 0 ? 0 : longest + 1;
}

}  // namespace device
