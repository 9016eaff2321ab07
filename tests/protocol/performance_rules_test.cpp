/*
 * Checks the rules behind the performance settings: which report rates a level offers, how the
 * sensor boxes pack into one flag, and the bounds on response time. Unknown levels fall back on
 * the basic rates. Out-of-range times are moved to the nearest bound, 4 or 20, not refused.
 */
#include "protocol/performance_rules.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "protocol/command_set_replies.h"

namespace {

std::vector<int> Codes(int level) {
  std::vector<int> codes;
  for (const ReportRateEntry& entry : ReportRateEntries(level)) codes.push_back(entry.code);
  return codes;
}

TEST(PerformanceRules, OnlyLevelSevenOffersTheRatesAbove1000Hz) {
  // The order is the list's own, not numeric: 1 is 1000 Hz, and the faster rates follow as 16, 32
  // and 64.
  EXPECT_EQ(Codes(7), (std::vector<int>{8, 4, 2, 1, 16, 32, 64}));
  EXPECT_EQ(Codes(ReportRateLevel(0x20)), (std::vector<int>{8, 4, 2, 1})) << "capability 0x20 is level 6";
  EXPECT_EQ(Codes(4), Codes(1)) << "a device-file default of 1 (1000 Hz) as the level";
  EXPECT_EQ(std::u16string(ReportRateEntries(7).back().text), u"8000Hz");
}

TEST(PerformanceRules, SensorBoxesAndTheirFlag) {
  EXPECT_EQ(SensorFlagOf({false, false, true}), 16);
  // The boxes are bits 4, 8 and 16, so the first two give 4 + 8 = 12.
  EXPECT_EQ(SensorFlagOf({true, true, false}), 12);
  EXPECT_EQ(SensorOptionsOf(16), (SensorOptions{false, false, true}));
  EXPECT_EQ(SensorOptionsOf(4 + 8 + 16 + 1 + 32), (SensorOptions{true, true, true})) << "other bits ignored";
}

TEST(PerformanceRules, ResponseTimeAndLiftOff) {
  EXPECT_EQ(ClampResponseTime(3), 4);
  EXPECT_EQ(ClampResponseTime(0), 4) << "a non-number reads as 0";
  EXPECT_EQ(ClampResponseTime(25), 20);
  EXPECT_EQ(ClampResponseTime(12), 12);
  EXPECT_TRUE(IsHighLiftOff(u"2"));
  // The text is compared, not its number.
  EXPECT_FALSE(IsHighLiftOff(u"02"));
  EXPECT_FALSE(IsHighLiftOff(u"1"));
}

}  // namespace
