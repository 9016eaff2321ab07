/*
 * Steps through a byte span by moving pos_ past one whole item at a time. An item that does not
 * fit leaves pos_ where it is and sets truncated_, which ends this call and later ones.
 */
#include "transport/hid_descriptor_items.h"

#include <array>

namespace device {
namespace {

constexpr uint8_t kLongItemPrefix = 0xFE;
constexpr size_t kLongItemHeader = 3;  // prefix, data size, tag

}  // namespace

bool HidItemReader::Next(HidItem& item) {
  while (!truncated_ && pos_ < descriptor_.size()) {
    const size_t left = descriptor_.size() - pos_;
    const uint8_t prefix = descriptor_[pos_];
    if (prefix == kLongItemPrefix) {
      if (left < kLongItemHeader || left - kLongItemHeader < descriptor_[pos_ + 1]) {
        truncated_ = true;
        return false;
      }
      pos_ += kLongItemHeader + descriptor_[pos_ + 1];
      continue;
    }
    static constexpr std::array<uint8_t, 4> kDataSizes = {0, 1, 2, 4};
    const uint8_t size = kDataSizes[prefix & 0x3];
    // left counts the prefix byte too and is at least 1 here, so the subtraction cannot wrap.
    // Bytes 0x95 0x40 give size 1, type kGlobal, tag 0x9 and data 64.
    if (left - 1 < size) {
      truncated_ = true;
      return false;
    }
    uint32_t data = 0;
    for (size_t b = 0; b < size; ++b) data |= uint32_t{descriptor_[pos_ + 1 + b]} << (8 * b);
    item.type = static_cast<HidItemType>((prefix >> 2) & 0x3);
    item.tag = static_cast<uint8_t>(prefix >> 4);
    item.size = size;
    item.data = data;
    pos_ += 1 + size;
    return true;
  }
  return false;
}

}  // namespace device
