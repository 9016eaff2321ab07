// Every row of the sensor table, through the functions that read it: each value the DPI page can show
// sits on the slider where the slider gives it back, and reaches the mouse and comes back as itself.
#include "protocol/sensors.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "protocol/dpi_codes.h"
#include "protocol/dpi_rules.h"
#include "protocol/sensor_limits.h"

namespace {

// The rows, and an id without one for the row every other sensor shares.
std::vector<int> SensorIds() {
  std::vector<int> ids;
  for (const SensorRow& row : SensorRows()) ids.push_back(row.id);
  ids.push_back(77);
  return ids;
}

class EverySensor : public testing::TestWithParam<int> {
 protected:
  int id() const { return GetParam(); }
  const SensorDpiLimits limits_ = DpiLimitsForSensor(GetParam());
};

TEST(SensorTable, FindsOnlyTheSensorsItHasARowFor) {
  for (const SensorRow& row : SensorRows()) {
    ASSERT_NE(FindSensor(row.id), nullptr) << row.id;
    EXPECT_EQ(FindSensor(row.id)->id, row.id);
  }
  for (int id : {0, 1, 3, 6, 77, 148, 151, 255, -4}) EXPECT_EQ(FindSensor(id), nullptr) << id;
  EXPECT_EQ(DpiLimitsForSensor(77).maximum, 26000) << "the row every other sensor shares";
}

// The slider's value (what SetProgress takes and the slider reports) counts from the start offset.
TEST_P(EverySensor, EachSliderPositionShowsAValueThatSitsThere) {
  const int offset = limits_.slider_start_offset;
  const int first_above_minimum = DpiSliderPosition(id(), limits_.minimum);
  for (int value = 0; value <= limits_.slider_points - offset; ++value) {
    const int dpi = SliderPositionDpi(id(), value + offset);
    EXPECT_EQ(NormaliseTypedDpi(id(), dpi), dpi) << value << ": " << dpi << " is not a value the page shows";
    // Positions below the minimum's (position 0 of a scale starting at 0 DPI) all give the minimum.
    if (value >= first_above_minimum) {
      EXPECT_EQ(DpiSliderPosition(id(), dpi), value) << dpi;
    }
  }
}

INSTANTIATE_TEST_SUITE_P(Rows, EverySensor, testing::ValuesIn(SensorIds()),
                         [](const testing::TestParamInfo<int>& row) { return std::to_string(row.param); });

}  // namespace
