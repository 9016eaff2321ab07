/*
 * Builds a new profile's lighting records from a fixed table of six modes and gives access to a
 * record's colours by slot number.
 */
#include "protocol/lighting_defaults.h"

#include <algorithm>

#include "store/config_records.h"

namespace {
struct ModeRow {
  const char16_t* name;
  int mode;
  int config_func;
  int reserved;
};

// Row i answers to enabled[i], so the order matters. The third number adds up the config_func
// bits: 0x813 is brightness 1, speed 2, colour panel 16 and slots 0x800.
constexpr ModeRow kModes[6] = {
    {u"流光", 1, 3, 280}, {u"呼吸", 2, 0x813, 281}, {u"常亮", 3, 0x11, 282},
    {u"霓虹", 4, 3, 283}, {u"七彩波浪", 5, 3, 284}, {u"关闭", 0, 0, 285},
};

// Red, green, blue, cyan, yellow, magenta, white as the store encodes them (red in the low byte).
constexpr std::array<int, 7> kDefaultColours = {255, 65280, 16711680, 16776960, 65535, 16711935, 16777215};
}  // namespace

std::vector<LightDefaultRecord> DefaultLightRecords(const std::array<bool, 6>& enabled) {
  std::vector<LightDefaultRecord> records;
  for (size_t i = 0; i < enabled.size(); ++i) {
    if (!enabled[i]) continue;
    LightDefaultRecord record;
    record.name = kModes[i].name;
    record.mode = kModes[i].mode;
    record.config_func = kModes[i].config_func;
    record.reserved = kModes[i].reserved;
    record.colours = kDefaultColours;
    records.push_back(record);
  }
  return records;
}

int& LightColourSlot(LightEffect& record, int slot) {
  std::array<int*, kLightColourSlots> fields = {
      &record.color_value1, &record.color_value2, &record.color_value3, &record.color_value4,
      &record.color_value5, &record.color_value6, &record.color_value7};
  // Clamping keeps the index inside the array: slot -1 gives color_value1 and slot 9 gives
  // color_value7. The reference points into the caller's record, so writing through it changes
  // that record.
  return *fields[static_cast<size_t>(std::clamp(slot, 0, kLightColourSlots - 1))];
}
