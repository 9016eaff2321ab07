/*
 * Pins down both directions of the conversion between a DPI value and the code a mouse holds, and
 * the per-sensor limits around them. Expected values are written out as literals, so an error
 * shared by DpiToCode and CodeToDpi can't cancel itself out. The two are not inverses for sensors
 * 38 and 150, which is why DpiFromReadCode also takes the stored value and compares codes before
 * it falls back on CodeToDpi. The limits matter there too, since a stored value is clamped before
 * it is compared.
 */
#include "protocol/dpi_codes.h"

#include <gtest/gtest.h>

#include <cstring>

#include "protocol/sensor_limits.h"

namespace {
struct CodeCase {
  int sensor;
  int dpi;
  int code;
};

// Each sensor's rows sit on both sides of its bends, so a wrong threshold or offset shows.
TEST(DpiCodes, DpiToCodeFollowsEachSensorsRows) {
  // Sensor 17 has three slopes: 50 DPI a code up to 10000 (code 200), then 100 a code, then 1000 a
  // code from 13000. So 12999 gives 200 + 29 = 229, while 13000 starts the last run at 221 and
  // 24000 ends it at 221 + 11 = 232. Sensors 149, 150 and those without a row send dpi / 50 - 1,
  // as in 38000 / 50 - 1 = 759.
  const CodeCase cases[] = {
      {4, 100, 1},      {4, 4000, 40},     {4, 4500, 40},     {4, 8000, 47},    {5, 50, 1},
      {5, 6400, 128},   {5, 6500, 129},    {5, 12000, 184},   {16, 4800, 48},   {18, 1650, 16},
      {53, 16000, 160}, {17, 10000, 200},  {17, 10001, 200},  {17, 12999, 229}, {17, 13000, 221},
      {17, 24000, 232}, {25, 16000, 160},  {25, 17000, 161},  {25, 30000, 174}, {37, 5000, 50},
      {37, 5500, 51},   {37, 10000, 60},   {38, 200, 1},      {38, 5000, 49},   {38, 5500, 51},
      {150, 100, 1},    {150, 38000, 759}, {149, 26000, 519}, {200, 1600, 31},  {0, 50, 0},
  };
  for (const CodeCase& c : cases) EXPECT_EQ(DpiToCode(c.sensor, c.dpi), c.code) << c.sensor << " " << c.dpi;
}

TEST(DpiCodes, CodeToDpiFollowsEachSensorsRows) {
  // Sensor 150 reads as code * 50 (640 gives 32000), but 149 and sensor 7, which has no row, read
  // as (code + 1) * 50, so 519 gives 26000. Sensor 38 jumps from 4900 at code 49 to 5500 at code
  // 50; no code reads back as 5000.
  const struct {
    int sensor;
    unsigned code;
    int dpi;
  } cases[] = {
      {4, 1, 100},       {4, 39, 3900},    {4, 40, 4500},     {4, 47, 8000},    {5, 128, 6400},
      {5, 129, 6500},    {5, 184, 12000},  {16, 48, 4800},    {18, 1, 100},     {53, 160, 16000},
      {17, 199, 9950},   {17, 200, 10000}, {17, 220, 12000},  {17, 221, 13000}, {17, 232, 24000},
      {25, 159, 15900},  {25, 160, 16000}, {25, 174, 30000},  {37, 49, 4900},   {37, 50, 5000},
      {37, 60, 10000},   {38, 49, 4900},   {38, 50, 5500},    {38, 59, 10000},  {150, 1, 50},
      {150, 640, 32000}, {149, 0, 50},     {149, 519, 26000}, {7, 31, 1600},
  };
  for (const auto& c : cases) EXPECT_EQ(CodeToDpi(c.sensor, c.code), c.dpi) << c.sensor << " " << c.code;
}

TEST(DpiCodes, DirectionsAreSeparateTables) {
  // Sensor 150 read back and written again drops one code each round trip.
  EXPECT_EQ(DpiToCode(150, CodeToDpi(150, 32)), 31);
  // Sensor 38 below 5000 likewise, and above it the code rises by one instead.
  EXPECT_EQ(DpiToCode(38, CodeToDpi(38, 16)), 15);
  // Code 55 reads as 5500 + 5 * 500 = 8000, and 8000 is sent as 51 + 5 = 56.
  EXPECT_EQ(DpiToCode(38, CodeToDpi(38, 55)), 56);
  // Every other sensor round-trips exactly.
  EXPECT_EQ(DpiToCode(149, CodeToDpi(149, 31)), 31);
}

TEST(DpiCodes, AReadKeepsTheStoredValueWhoseCodeTheMouseHolds) {
  // The stored value wins when its own code equals the one read: 1600 on sensor 150 is sent as
  // 1600 / 50 - 1 = 31. What comes back is the clamped value, not the raw one. Stored 0 with code
  // 1 gives 100, where CodeToDpi alone would give 50.
  const struct {
    int sensor;
    unsigned code;
    int stored;
    int dpi;
  } cases[] = {
      {150, 31, 1600, 1600},                               // CodeToDpi gives 1550
      {150, 30, 1600, 1500},                               // another code: set by other means
      {38, 15, 1600, 1600},                                // CodeToDpi gives 1500
      {38, 57, 8500, 8500},                                // CodeToDpi gives 9000
      {150, 1, 0, 100},                                    // 0 is sent as the minimum
      {150, 759, 40000, 38000},                            // and above the maximum as the maximum
      {4, 16, 1600, 1600},      {4, 0x10010, 1600, 1600},  // only 16 bits count
  };
  for (const auto& c : cases)
    EXPECT_EQ(DpiFromReadCode(c.sensor, c.code, c.stored), c.dpi)
        << c.sensor << " " << c.code << " " << c.stored;
}

TEST(DpiCodes, AnySixteenBitCodeConvertsWithoutOverflow) {
  // 255 stands in for the sensors without a row. The check asks for a positive result and leaves
  // the exact value open, because a product that overflowed int could turn negative.
  for (int sensor : {4, 5, 16, 17, 25, 37, 38, 53, 149, 150, 255}) {
    EXPECT_GT(CodeToDpi(sensor, 0xFFFF), 0) << sensor;
    EXPECT_EQ(CodeToDpi(sensor, 0x1FFFF), CodeToDpi(sensor, 0xFFFF)) << "only 16 bits count";
  }
}

TEST(SensorLimits, EveryRowOfTheTable) {
  struct Case {
    int sensor;
    int minimum, maximum, typed_maximum;
    const char* label;
    int points;
    bool offset;
  } cases[] = {
      {4, 100, 8000, 8000, "8000", 47, false},      {5, 50, 12000, 12000, "12000", 183, false},
      {16, 100, 4800, 4800, "4800", 48, false},     {18, 100, 4800, 4800, "4800", 48, false},
      {17, 50, 24000, 24000, "24000", 232, false},  {25, 100, 30000, 30000, "30000", 174, false},
      {37, 100, 10000, 10000, "10000", 60, false},  {38, 200, 10000, 10000, "10000", 59, false},
      {53, 100, 16000, 16000, "16000", 160, false}, {149, 100, 26000, 26000, "26000", 520, true},
      {150, 100, 38000, 32000, "32000", 640, true}, {0, 50, 26000, 26000, "26000", 520, false},
      {99, 50, 26000, 26000, "26000", 520, false},
  };
  // Ids 0 and 99 have no row and must get the shared one. The label follows typed_maximum, which
  // differs from maximum on sensor 150 alone.
  for (const Case& c : cases) {
    const SensorDpiLimits l = DpiLimitsForSensor(c.sensor);
    EXPECT_EQ(l.minimum, c.minimum) << c.sensor;
    EXPECT_EQ(l.maximum, c.maximum) << c.sensor;
    EXPECT_EQ(l.typed_maximum, c.typed_maximum) << c.sensor;
    EXPECT_STREQ(l.slider_label, c.label) << c.sensor;
    EXPECT_EQ(l.slider_points, c.points) << c.sensor;
    EXPECT_EQ(l.sets_start_offset, c.offset) << c.sensor;
    // The offset is 2 because these sliders count in steps of 50 DPI but start at the minimum of
    // 100, which is 100 / 50 = 2 steps up.
    EXPECT_EQ(l.slider_start_offset, c.offset ? 2 : 0) << c.sensor;
  }
}

TEST(SensorLimits, ShortReadGivesSensorFiveOneMorePoint) {
  // 12000 on sensor 5 is code 184, one more than the 183 points of a full read. Sensor 17 shows
  // that the flag leaves another sensor's count alone.
  EXPECT_EQ(DpiLimitsForSensor(5, true).slider_points, 184);
  EXPECT_EQ(DpiLimitsForSensor(17, true).slider_points, 232);
}

TEST(SensorLimits, ClampKeepsTheSentRange) {
  // Sensor 38 has the one minimum of 200 in the table, so a fixed lower bound of 50 or 100 would
  // fail here.
  const SensorDpiLimits l38 = DpiLimitsForSensor(38);
  EXPECT_EQ(ClampDpiToLimits(0, l38), 200);
  EXPECT_EQ(ClampDpiToLimits(-5, l38), 200);
  EXPECT_EQ(ClampDpiToLimits(10001, l38), 10000);
  EXPECT_EQ(ClampDpiToLimits(1600, l38), 1600);
  // Sensor 150 sends up to 38000 although typing stops at 32000.
  EXPECT_EQ(ClampDpiToLimits(40000, DpiLimitsForSensor(150)), 38000);
}
}  // namespace
