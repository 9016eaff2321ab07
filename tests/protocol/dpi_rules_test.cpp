#include "protocol/dpi_rules.h"

#include <gtest/gtest.h>

#include "protocol/sensor_limits.h"

namespace {

struct Row {
  int sensor;
  int in;
  int out;
};

// Both sides of every bend of each sensor's row, its floor and its cap; 0 and 200 stand for the sensors
// without a row of their own.
TEST(DpiRules, TypedValuesAreRoundedAndBoundedPerSensor) {
  const Row rows[] = {
      {4, 99, 100},
      {4, 100, 100},
      {4, 4000, 3900},
      {4, 4499, 3900},
      {4, 4500, 4500},
      {4, 7999, 7500},
      {4, 9999, 8000},
      {5, 49, 50},
      {5, 75, 50},
      {5, 11999, 11900},
      {5, 12000, 12000},
      {5, 99999, 12000},
      {16, 99, 100},
      {16, 150, 100},
      {16, 4800, 4800},
      {16, 5000, 4800},
      {18, 4801, 4800},
      {17, 30, 50},
      {17, 10000, 10000},
      {17, 10050, 10000},
      {17, 10199, 10100},
      {17, 24000, 24000},
      {17, 99999, 24000},
      {25, 99, 100},
      {25, 16050, 16000},
      {25, 30100, 30000},
      {37, 99, 100},
      {37, 4999, 4900},
      {37, 5000, 5000},
      {37, 5499, 5000},
      {37, 5500, 5500},
      {37, 9999, 9500},
      {37, 12000, 10000},
      {38, 199, 200},
      {38, 299, 200},
      {38, 300, 300},
      {38, 10100, 10000},
      {53, 99, 100},
      {53, 16100, 16000},
      {149, 99, 100},
      {149, 100, 100},
      {149, 25999, 25950},
      {149, 26000, 26000},
      {149, 30000, 26000},
      {150, 99, 100},
      {150, 31999, 31950},
      {150, 32000, 32000},
      {150, 40000, 32000},
      {0, 49, 50},
      {0, 50, 50},
      {0, 25999, 25950},
      {200, 26000, 26000},
      {200, 99999, 26000},
      // Between two values the mouse can hold, the lower one.
      {5, 6450, 6400},
      {17, 12500, 12000},
      {17, 13999, 13000},
      {25, 16999, 16000},
      {38, 5499, 5000},
  };
  for (const Row& r : rows) EXPECT_EQ(NormaliseTypedDpi(r.sensor, r.in), r.out) << r.sensor << " " << r.in;
}

// What atoi makes of "-500" or of nothing typed must still land inside the sensor's range, and so must
// anything else: the value goes to the store and from there to the mouse.
TEST(DpiRules, EveryTypedValueEndsInsideTheSensorsRange) {
  const int sensors[] = {4, 5, 16, 17, 18, 25, 37, 38, 53, 149, 150, 0, 77};
  const int typed[] = {-2147483647 - 1, -500, -1, 0, 1, 49, 51, 101, 199, 201, 5001, 2147483647};
  for (int sensor : sensors) {
    const SensorDpiLimits limits = DpiLimitsForSensor(sensor);
    for (int e : typed) {
      const int dpi = NormaliseTypedDpi(sensor, e);
      EXPECT_GE(dpi, limits.minimum) << sensor << " " << e;
      EXPECT_LE(dpi, limits.typed_maximum) << sensor << " " << e;
    }
  }
}

// A stage value from a file: onto the sensor's steps as a typed one, except above where typing stops.
TEST(DpiRules, AValueFromElsewhereLandsOnTheSensorsSteps) {
  const Row rows[] = {
      {53, 2350, 2300},    {53, 16000, 16000},  {150, 1625, 1600},  {150, 32000, 32000},
      {150, 35000, 35000}, {150, 38000, 38000}, {17, 12500, 12000}, {4, 4200, 3900},
  };
  for (const Row& r : rows) EXPECT_EQ(DpiOntoSensorSteps(r.sensor, r.in), r.out) << r.sensor << " " << r.in;
}

// The slider's value: on 149 and 150 it counts from the start offset, so 100 DPI is 0.
TEST(DpiRules, SliderPositionOfAValue) {
  const Row rows[] = {
      {4, 100, 1},      {4, 4000, 40},     {4, 4500, 40},     {4, 8000, 47},    {5, 6400, 128},
      {5, 6500, 129},   {5, 12000, 184},   {16, 4800, 48},    {18, 100, 1},     {53, 16000, 160},
      {17, 10000, 200}, {17, 10001, 200},  {17, 12000, 220},  {17, 12001, 221}, {17, 24000, 232},
      {25, 16000, 160}, {25, 17000, 161},  {25, 30000, 174},  {37, 5000, 50},   {37, 5500, 51},
      {37, 10000, 60},  {38, 50, 0},       {38, 200, 1},      {38, 5000, 49},   {38, 5500, 50},
      {149, 100, 0},    {149, 26000, 518}, {150, 32000, 638}, {0, 50, 1},       {200, 26000, 520},
  };
  for (const Row& r : rows) EXPECT_EQ(DpiSliderPosition(r.sensor, r.in), r.out) << r.sensor << " " << r.in;
}

TEST(DpiRules, ValueOfASliderPosition) {
  const Row rows[] = {
      {4, 0, 100},
      {4, 39, 3900},
      {4, 40, 4500},
      {4, 47, 8000},
      {4, 48, 8000},
      {5, 128, 6400},
      {5, 129, 6500},
      {5, 184, 12000},
      {5, 185, 12000},
      {16, 48, 4800},
      {16, 49, 4800},
      {18, 1, 100},
      {53, 160, 16000},
      {53, 161, 16000},
      {17, 0, 50},
      {17, 200, 10000},
      {17, 201, 10100},
      {17, 220, 12000},
      {17, 221, 13000},
      {17, 232, 24000},
      {17, 233, 24000},
      {25, 159, 15900},
      {25, 160, 16000},
      {25, 174, 30000},
      {25, 175, 30000},
      {37, 50, 5000},
      {37, 51, 5500},
      {37, 61, 10000},
      {38, 0, 200},
      {38, 48, 4900},
      {38, 49, 5000},
      {38, 50, 5500},
      {38, 59, 10000},
      {149, 2, 100},
      {149, 522, 26000},
      {150, 640, 32000},
      {150, 642, 32000},
      {0, 1, 50},
      {200, 520, 26000},
      {200, 521, 26000},
      {150, 2147483647, 32000},
  };
  for (const Row& r : rows) EXPECT_EQ(SliderPositionDpi(r.sensor, r.in), r.out) << r.sensor << " " << r.in;
}

}  // namespace
