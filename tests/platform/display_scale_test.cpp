#include "platform/display_scale.h"

#include <gtest/gtest.h>

namespace {

TEST(DisplayScale, FromDpi) {
  const struct {
    int dpi, scale;
  } kCases[] = {{0, 100},   {72, 100},  {96, 100},  {97, 100},  {110, 100}, {120, 125}, {121, 100},
                {144, 144}, {150, 100}, {168, 168}, {192, 192}, {240, 100}, {288, 100}};
  for (const auto& c : kCases) EXPECT_EQ(platform::DisplayScaleFromDpi(c.dpi), c.scale) << c.dpi;
}

TEST(DisplayScale, DpiAwareDecision) {
  const struct {
    int width, height, dpi;
    bool aware;
  } kCases[] = {
      {1366, 768, 96, true},     // narrower and lower: aware at any scale
      {1366, 768, 144, true},    //
      {1280, 1024, 96, true},    // narrower only
      {1600, 768, 96, true},     // lower only
      {1399, 900, 96, true},     // one pixel under the width bound
      {1400, 800, 96, false},    // on both bounds: unaware
      {1920, 1080, 96, false},   //
      {1920, 1080, 120, false},  // 125 % still holds the scaled window
      {1920, 1080, 144, true},   // 150 %, 175 %, 200 % do not
      {1920, 1080, 168, true},   //
      {1920, 1080, 192, true},   //
      {1920, 1080, 150, false},  // an unlisted DPI counts as 100 %
      {1920, 1200, 192, false},  // only exactly 1920 x 1080
      {2560, 1440, 96, false},   //
      {2560, 1440, 192, false},  //
      {3840, 2160, 192, false},  //
  };
  for (const auto& c : kCases) {
    EXPECT_EQ(platform::ShouldBeDpiAware(c.width, c.height, platform::DisplayScaleFromDpi(c.dpi)), c.aware)
        << c.width << "x" << c.height << " @" << c.dpi;
  }
}

}  // namespace
