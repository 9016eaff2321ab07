// The performance page's rules: the report-rate choices of a report-rate level, the sensor options'
// bit set, the response-time range and the lift-off text. Pure; any thread.
#pragma once

#include <span>
#include <string_view>

struct ReportRateEntry {
  const char16_t* text;  // "125Hz" ... "8000Hz"
  int code;              // the report_rate value the mouse takes
};

// Level 7 offers all seven rates, any other level the four up to 1000 Hz, slowest first.
std::span<const ReportRateEntry> ReportRateEntries(int level);

// The three sensor option boxes and the sensor_flag value (first 4, second 8, third 16). Other bits of
// a stored flag are ignored.
struct SensorOptions {
  bool first = false;
  bool second = false;
  bool third = false;
  bool operator==(const SensorOptions&) const = default;
};
int SensorFlagOf(const SensorOptions& options);
SensorOptions SensorOptionsOf(int sensor_flag);

inline constexpr int kMinResponseTime = 4;
inline constexpr int kMaxResponseTime = 20;
// A typed response time kept inside 4 ... 20.
int ClampResponseTime(int typed);

// liftoff_height: exactly "2" is 2.0 mm; anything else (also "02") is 1.0 mm.
bool IsHighLiftOff(std::u16string_view stored);
