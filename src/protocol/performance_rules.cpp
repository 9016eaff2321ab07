/*
 * Translates between the performance page's choices and the values kept for the mouse, from
 * constants and without state.
 */
#include "protocol/performance_rules.h"

#include <algorithm>

namespace {
// The order matters: ReportRateEntries hands out the first kBasicRates entries to most levels, so
// the four rates up to 1000Hz have to lead.
constexpr ReportRateEntry kRates[] = {{u"125Hz", 8},   {u"250Hz", 4},   {u"500Hz", 2},  {u"1000Hz", 1},
                                      {u"2000Hz", 16}, {u"4000Hz", 32}, {u"8000Hz", 64}};
constexpr int kFullLevel = 7;
constexpr size_t kBasicRates = 4;
constexpr int kFirstOption = 4, kSecondOption = 8, kThirdOption = 16;
}  // namespace

std::span<const ReportRateEntry> ReportRateEntries(int level) {
  return level == kFullLevel ? std::span(kRates) : std::span(kRates).first(kBasicRates);
}

int SensorFlagOf(const SensorOptions& options) {
  // The bits are distinct, so the sum equals an OR: first and third give 4 + 16 = 20.
  return (options.second ? kSecondOption : 0) + (options.first ? kFirstOption : 0) +
         (options.third ? kThirdOption : 0);
}

SensorOptions SensorOptionsOf(int flag) {
  return {(flag & kFirstOption) != 0, (flag & kSecondOption) != 0, (flag & kThirdOption) != 0};
}

int ClampResponseTime(int typed) {
  return std::clamp(typed, kMinResponseTime, kMaxResponseTime);
}

bool IsHighLiftOff(std::u16string_view stored) {
  return stored == u"2";
}
