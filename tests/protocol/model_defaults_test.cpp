/*
 * Checks how the defaults in a device file turn into stored settings and lighting records.
 * ModelDefaultSettings lists the DPI part first and adds the performance part on request, leaving
 * out whatever the file doesn't give. Stage colours pass through ParseDeviceColour, and a text it
 * rejects costs the colour but not the stage's value. Lighting is separate: DefaultLightRecords
 * makes one record for each enabled mode.
 */
#include "protocol/model_defaults.h"

#include <gtest/gtest.h>

#include "protocol/lighting_defaults.h"

namespace {
// Stage 2 is left unset although the count is 4, so the tests can see that a gap is skipped and
// the later stage keeps its number.
ModelDefaultsInput FullDeviceFile() {
  ModelDefaultsInput in;
  DpiInfoDefaults dpi;
  dpi.default_dpi = 1;
  dpi.dpi_count = 4;
  dpi.stages[0] = DpiStageDefault{400, u"#FF0000"};
  dpi.stages[1] = DpiStageDefault{800, u"#00ff00"};
  dpi.stages[3] = DpiStageDefault{3200, u"#12345"};  // too short: the colour stays as stored
  in.dpi_info = dpi;
  // The values go in by position: report rate, sleep time, wake on move, lights off on move,
  // lift-off height, response time. Reordering the struct's fields would mix them up without a
  // compile error where the types agree.
  in.performance = {1, 60, 1, 0, 2, 8};
  return in;
}

TEST(ModelDefaults, DpiAndPerformanceInWritingOrder) {
  const ModelDefaults d = ModelDefaultSettings(FullDeviceFile(), true);
  // Comparing whole vectors checks the order as well. The count is written twice, as dpi_flag and
  // dpi_count.
  EXPECT_EQ(d.settings, (std::vector<SettingValue>{{"dpi_index", "1"},
                                                   {"dpi_flag", "4"},
                                                   {"dpi_count", "4"},
                                                   {"dpi_group0_value", "400"},
                                                   {"dpi_group0_rgb", "255"},
                                                   {"dpi_group1_value", "800"},
                                                   {"dpi_group1_rgb", "65280"},
                                                   {"dpi_group3_value", "3200"},
                                                   {"report_rate", "1"},
                                                   {"sleep_light", "60"},
                                                   {"move_wakeup", "1"},
                                                   {"move_closelight", "0"},
                                                   {"liftoff_height", "2"},
                                                   {"button_respondtime", "8"}}));
}

TEST(ModelDefaults, DpiPartOnlyAndMissingPieces) {
  const ModelDefaults dpi_only = ModelDefaultSettings(FullDeviceFile(), false);
  // Eight is three general values, two each for stages 0 and 1, and one for stage 3, whose colour
  // was rejected.
  EXPECT_EQ(dpi_only.settings.size(), 8u);

  ModelDefaultsInput no_dpi_info = FullDeviceFile();
  no_dpi_info.dpi_info.reset();
  no_dpi_info.performance.sleep_light.reset();
  no_dpi_info.performance.report_rate.reset();
  const ModelDefaults d = ModelDefaultSettings(no_dpi_info, true);
  EXPECT_EQ(d.settings, (std::vector<SettingValue>{{"move_wakeup", "1"},
                                                   {"move_closelight", "0"},
                                                   {"liftoff_height", "2"},
                                                   {"button_respondtime", "8"}}));
  // With no DPI information and no performance part asked for, the list is empty.
  EXPECT_TRUE(ModelDefaultSettings(no_dpi_info, false).settings.empty());
}

TEST(ModelDefaults, DeviceColourTexts) {
  // Red ends up in the lowest byte: #123456 becomes 0x12 + 0x34 * 256 + 0x56 * 65536 = 0x563412.
  // The length must be exactly seven, but the first character need not be '#'. Failure is nullopt,
  // not 0, because 0 is a valid colour, black.
  struct Case {
    const char16_t* text;
    std::optional<int> colour;
  } cases[] = {
      {u"#FF0000", 255},         {u"#0000ff", 16711680},      {u"#123456", 0x563412},     {u"x00FF00", 65280},
      {u"#12345", std::nullopt}, {u"#1234567", std::nullopt}, {u"#GG0000", std::nullopt}, {u"", std::nullopt},
  };
  for (const Case& c : cases) EXPECT_EQ(ParseDeviceColour(c.text), c.colour);
}

TEST(LightingDefaults, OneRecordPerEnabledModeInFileOrder) {
  const auto all = DefaultLightRecords({true, true, true, true, true, true});
  // A wrong count has to stop the test here, since the loop below indexes the six rows by the size
  // of this result.
  ASSERT_EQ(all.size(), 6u);
  struct Row {
    const char16_t* name;
    int mode, config_func, reserved;
  } rows[] = {{u"流光", 1, 3, 280}, {u"呼吸", 2, 0x813, 281}, {u"常亮", 3, 0x11, 282},
              {u"霓虹", 4, 3, 283}, {u"七彩波浪", 5, 3, 284}, {u"关闭", 0, 0, 285}};
  const std::array<int, 7> colours = {255, 65280, 16711680, 16776960, 65535, 16711935, 16777215};
  for (size_t i = 0; i < all.size(); ++i) {
    EXPECT_EQ(all[i].name, rows[i].name) << i;
    EXPECT_EQ(all[i].mode, rows[i].mode) << i;
    EXPECT_EQ(all[i].config_func, rows[i].config_func) << i;
    EXPECT_EQ(all[i].reserved, rows[i].reserved) << i;
    EXPECT_EQ(all[i].brightness, 4);
    EXPECT_EQ(all[i].speed, 2);
    EXPECT_EQ(all[i].direction, 0);
    EXPECT_EQ(all[i].colorful, 1);
    EXPECT_EQ(all[i].colorindex, 0);
    EXPECT_EQ(all[i].status, 0);
    EXPECT_EQ(all[i].colours, colours);
  }
  // The flags go by position in the file, not by mode number: the sixth one enables mode 0.
  const auto off_only = DefaultLightRecords({false, false, false, false, false, true});
  ASSERT_EQ(off_only.size(), 1u);
  EXPECT_EQ(off_only[0].mode, 0);
  EXPECT_EQ(off_only[0].config_func, 0) << "no brightness, speed or colour controls";
  EXPECT_TRUE(DefaultLightRecords({}).empty());
}
}  // namespace
