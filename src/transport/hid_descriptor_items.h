// The items of a HID report descriptor, one at a time. Both readers of descriptors (the output report
// length here, the top-level collections of a plugged interface in platform) walk them with this, so a
// cut-off descriptor means the same thing to both.
#pragma once

#include <cstddef>
#include <cstdint>
#include <span>

namespace device {

enum class HidItemType : uint8_t { kMain = 0, kGlobal = 1, kLocal = 2, kReserved = 3 };

// Tags, by item type.
constexpr uint8_t kHidMainInput = 0x8;
constexpr uint8_t kHidMainOutput = 0x9;
constexpr uint8_t kHidMainCollection = 0xA;
constexpr uint8_t kHidMainFeature = 0xB;
constexpr uint8_t kHidMainEndCollection = 0xC;
constexpr uint8_t kHidGlobalUsagePage = 0x0;
constexpr uint8_t kHidGlobalReportSize = 0x7;
constexpr uint8_t kHidGlobalReportId = 0x8;
constexpr uint8_t kHidGlobalReportCount = 0x9;
constexpr uint8_t kHidGlobalPush = 0xA;
constexpr uint8_t kHidGlobalPop = 0xB;
constexpr uint8_t kHidLocalUsage = 0x0;

constexpr uint8_t kHidCollectionApplication = 0x01;

// One short item. data holds the item's 0, 1, 2 or 4 little-endian bytes, zero-extended.
struct HidItem {
  HidItemType type = HidItemType::kMain;
  uint8_t tag = 0;
  uint8_t size = 0;  // bytes of data
  uint32_t data = 0;
};

class HidItemReader {
 public:
  explicit HidItemReader(std::span<const uint8_t> descriptor) : descriptor_(descriptor) {}

  // The next short item. Long items carry no data any reader here understands and are skipped. False at
  // the end of the descriptor, and at an item whose bytes run past it: then Truncated() is true and every
  // later call is false too. Never reads outside the span.
  bool Next(HidItem& item);

  bool Truncated() const { return truncated_; }

 private:
  std::span<const uint8_t> descriptor_;
  size_t pos_ = 0;
  bool truncated_ = false;
};

}  // namespace device
