#include "transport/hid_report_descriptor.h"

#include <map>
#include <vector>

#include "transport/hid_descriptor_items.h"

namespace device {
namespace {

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
  HidItemReader reader(descriptor);
  HidItem item;
  while (reader.Next(item)) {
    if (item.type == HidItemType::kGlobal) {
      switch (item.tag) {
        case kHidGlobalReportSize:
          globals.report_size = item.data;
          break;
        case kHidGlobalReportCount:
          globals.report_count = item.data;
          break;
        case kHidGlobalReportId:
          globals.report_id = item.data;
          break;
        case kHidGlobalPush:
          if (stack.size() >= kMaxPushDepth) return 0;
          stack.push_back(globals);
          break;
        case kHidGlobalPop:
          if (stack.empty()) return 0;
          globals = stack.back();
          stack.pop_back();
          break;
        default:
          break;
      }
    } else if (item.type == HidItemType::kMain && item.tag == kHidMainOutput) {
      uint64_t& bits = output_bits[globals.report_id];
      bits += uint64_t{globals.report_size} * globals.report_count;
      if (bits > kMaxReportBits) return 0;
    }
  }
  // A write sized from half a descriptor could be too short for the device: better the caller's default.
  if (reader.Truncated()) return 0;
  size_t longest = 0;
  for (const auto& [id, bits] : output_bits) {
    const size_t bytes = static_cast<size_t>((bits + 7) / 8);
    if (bytes > longest) longest = bytes;
  }
  return longest == 0 ? 0 : longest + 1;
}

}  // namespace device
