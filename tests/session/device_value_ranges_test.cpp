// Decoded device values before the store: each out-of-range value is left out, the rest kept.
#include "session/device_value_ranges.h"

#include <gtest/gtest.h>

namespace {

// The list is filtered in place of being refused: order is kept, names without a range such as
// dpi_group0_rgb pass through, and a repeated name is judged entry by entry.
TEST(DeviceValueRanges, OutOfRangeValuesAreLeftOutOneByOne) {
  struct Case {
    const char* name;
    std::vector<SettingValue> decoded;
    std::vector<SettingValue> kept;
  };
  // The index depends on the count, not the other way round. A rejected count of 15 takes index 1
  // with it, while index 4 under a count of 4 goes alone, as valid ones are 0 to 3. A text such as
  // "1x" is dropped whole, not read as 1.
  const Case cases[] = {
      {"valid answers pass whole",
       {{"report_rate", "1"}, {"liftoff_height", "2"}, {"sensor_flag", "12"}, {"button_respondtime", "20"}},
       {{"report_rate", "1"}, {"liftoff_height", "2"}, {"sensor_flag", "12"}, {"button_respondtime", "20"}}},
      {"all 0xFF: every ranged value goes",
       {{"report_rate", "255"},
        {"liftoff_height", "255"},
        {"sleep_light", "255"},
        {"move_wakeup", "255"},
        {"button_respondtime", "255"},
        {"dpi_group0_rgb", "16777215"}},
       {{"dpi_group0_rgb", "16777215"}}},
      {"report rate 3 is no code", {{"report_rate", "3"}, {"report_rate_wireless", "3"}}, {}},
      {"response time bounds",
       {{"button_respondtime", "3"}, {"button_respondtime", "4"}},
       {{"button_respondtime", "4"}}},
      {"sleep time only from the list",
       {{"sleep_light", "1"}, {"sleep_light", "36"}},
       {{"sleep_light", "36"}}},
      {"stage count 15 takes the index with it",
       {{"dpi_flag", "15"}, {"dpi_count", "15"}, {"dpi_index", "1"}, {"dpi_group0_value", "800"}},
       {{"dpi_group0_value", "800"}}},
      {"index must be below the count",
       {{"dpi_flag", "4"}, {"dpi_count", "4"}, {"dpi_index", "4"}},
       {{"dpi_flag", "4"}, {"dpi_count", "4"}}},
      {"count 0 is no mouse's", {{"dpi_count", "0"}, {"dpi_index", "0"}}, {}},
      {"not a number", {{"liftoff_height", "1x"}}, {}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    EXPECT_EQ(KeepSettingsInRange(c.decoded), c.kept);
  }
}

TEST(DeviceValueRanges, LightingNeedsAModeWithARecordAndABrightnessItCanShow) {
  // Modes run from 0 to 5 and brightness from 0 to 4, so {6, 4, 2} fails on its mode and {1, 5, 2}
  // on its brightness. The third value, 15, doesn't stop the first case from passing.
  EXPECT_TRUE(LightEffectInRange({0, 0, 15}));
  EXPECT_TRUE(LightEffectInRange({5, 4, 2}));
  EXPECT_FALSE(LightEffectInRange({6, 4, 2}));
  EXPECT_FALSE(LightEffectInRange({255, 15, 15}));
  EXPECT_FALSE(LightEffectInRange({1, 5, 2}));
}

}  // namespace
