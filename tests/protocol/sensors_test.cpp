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

// What the page can show: every value a typed one may become, ascending.
std::vector<int> ShownValues(int sensor_id) {
  std::vector<int> values;
  for (const DpiRun& run : SensorRowFor(sensor_id).shown) {
    for (int dpi = run.first; run.step > 0 && dpi <= run.last; dpi += run.step) values.push_back(dpi);
  }
  return values;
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

TEST_P(EverySensor, ATypedValueBecomesTheShownValueAtOrBelowIt) {
  const std::vector<int> shown = ShownValues(id());
  ASSERT_EQ(shown.front(), limits_.minimum);
  ASSERT_EQ(shown.back(), limits_.typed_maximum);
  for (int dpi : shown) EXPECT_EQ(NormaliseTypedDpi(id(), dpi), dpi);
  size_t below = 0;
  for (int typed = limits_.minimum; typed <= limits_.typed_maximum + 1000; ++typed) {
    while (below + 1 < shown.size() && shown[below + 1] <= typed) ++below;
    ASSERT_EQ(NormaliseTypedDpi(id(), typed), shown[below]) << typed;
  }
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

TEST_P(EverySensor, EachShownValueSitsWhereTheSliderGivesItBack) {
  // The full read of sensor 5 has one point fewer (183) than its scale needs for 12000.
  const int last = std::max(limits_.slider_points, DpiLimitsForSensor(id(), true).slider_points) -
                   limits_.slider_start_offset;
  for (int dpi : ShownValues(id())) {
    const int value = DpiSliderPosition(id(), dpi);
    EXPECT_LE(value, last) << dpi << " lies beyond the slider";
    EXPECT_EQ(SliderPositionDpi(id(), value + limits_.slider_start_offset), dpi) << value;
  }
}

// Two values the page shows as different must reach the mouse as different codes, and the settings read
// must give back the value shown, whichever coding the sensor reads with.
TEST_P(EverySensor, EachShownValueTravelsAsACodeOfItsOwnAndReadsBackAsItself) {
  int previous = -1;
  for (int dpi : ShownValues(id())) {
    const int code = DpiToCode(id(), ClampDpiToLimits(dpi, limits_));
    EXPECT_GT(code, previous) << dpi << " travels as the code of a lower value";
    ASSERT_TRUE(code >= 0 && code <= 0xFFFF) << dpi;
    EXPECT_EQ(DpiFromReadCode(id(), static_cast<unsigned>(code), dpi), dpi);
    previous = code;
  }
}

INSTANTIATE_TEST_SUITE_P(Rows, EverySensor, testing::ValuesIn(SensorIds()),
                         [](const testing::TestParamInfo<int>& row) { return std::to_string(row.param); });

}  // namespace
