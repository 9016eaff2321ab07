// What `korvanectl set <group> ...` may store: the page's choices and limits in the units a user types
// (1-based DPI stages, Hz, millimetres, minutes), turned into the settings keys and values the store and
// the command set use. Pure; any thread.
#pragma once

#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "protocol/sensor_limits.h"
#include "store/config_records.h"

// Which write task sends a group.
enum class SettingWrite { kDpiStages, kReportRate, kLiftOffAndSensor, kPowerSaving };

struct SettingChange {
  SettingWrite write = SettingWrite::kDpiStages;
  std::vector<std::pair<std::string, int>> values;  // settings key, value
};

struct SettingRequest {
  bool ok = false;
  std::string error;  // names the allowed values when !ok
  SettingChange change;
};

// What the device allows: its sensor's DPI limits and its report-rate level (7 offers up to 8000 Hz).
struct DeviceLimits {
  int sensor_id = 0;
  SensorDpiLimits dpi;
  int report_rate_level = 4;
};

// group and its arguments as typed after "set"; stored: the current profile's settings (for the DPI
// stage count). Unknown groups, missing or extra arguments and values outside the allowed ones fail.
SettingRequest ParseSettingRequest(const std::string& group, const std::vector<std::string>& args,
                                   const DeviceLimits& limits, const ConfigMap& stored);

// The groups `set` knows, for the usage text: "dpi", "rate", ...
const std::vector<std::string>& SettingGroups();

// Report rates in Hz a device of that level offers, and the code each is sent as.
std::vector<std::pair<int, int>> ReportRates(int report_rate_level);
// Sleep choices in minutes and the stored value of each (units of 10 s).
const std::vector<std::pair<int, int>>& SleepChoices();

// A whole decimal number and nothing else: "08" is 8; "8x", "", "+8" and numbers beyond int are not.
std::optional<int> WholeNumber(std::string_view text);
// The form names typed by a user are compared in: ASCII lower case, without blanks and underscores, and
// without '-' except at the end ("DPI -" stays apart from "DPI +", "rainbow-wave" is "Rainbow wave").
std::string FoldedName(std::string_view text);
