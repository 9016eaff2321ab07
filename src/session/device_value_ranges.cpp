/*
 * Filters what was decoded from the mouse, value by value, so one bad setting is logged and
 * dropped while the others in the list are kept in their order. Each text must parse as an integer
 * and then meet the rule for its key; the DPI index is instead checked against the stage count
 * from the same list. Lighting is judged as a whole, mode and brightness together.
 */
#include "session/device_value_ranges.h"

#include <algorithm>
#include <array>
#include <charconv>
#include <optional>
#include <string_view>

#include "base/log.h"
#include "protocol/command_set_reports.h"
#include "store/setting_keys.h"

namespace {

constexpr int kLightModes = 6;  // modes 0..5 keep a record each
constexpr int kBrightnessMax = 4;

// The whole text must be the number: "12x", " 12", an empty text and a value too large for int all
// give nullopt.
std::optional<int> Number(const std::string& text) {
  int value = 0;
  const char* end = text.data() + text.size();
  const auto [at, error] = std::from_chars(text.data(), end, value);
  if (error != std::errc() || at != end) return std::nullopt;
  return value;
}

template <size_t N>
bool OneOf(int value, const std::array<int, N>& choices) {
  return std::find(choices.begin(), choices.end(), value) != choices.end();
}

// nullopt: the key has no range of its own here.
std::optional<bool> InRange(std::string_view key, int value) {
  static constexpr std::array<int, 7> kReportRates = {8, 4, 2, 1, 16, 32, 64};
  static constexpr std::array<int, 8> kSleepTimes = {6, 12, 30, 36, 60, 90, 120, 180};
  if (key == setting_key::kReportRate || key == setting_key::kReportRateWireless)
    return OneOf(value, kReportRates);
  if (key == setting_key::kDpiCount || key == setting_key::kDpiFlag)
    return value >= 1 && value <= kDpiStagesSent;
  if (key == setting_key::kLiftOffHeight) return value == 1 || value == 2;
  // Zero or any combination of the bits 4, 8 and 16 passes: 12 is 4 + 8, while 5 leaves bit 1 over
  // and fails.
  if (key == setting_key::kSensorFlag) return value >= 0 && (value & ~(4 | 8 | 16)) == 0;
  if (key == setting_key::kSleepLight) return OneOf(value, kSleepTimes);
  if (key == setting_key::kMoveWakeUp || key == setting_key::kMoveCloseLight) return value == 0 || value == 1;
  if (key == setting_key::kButtonResponseTime) return value >= 4 && value <= 20;
  return std::nullopt;
}

void LogOutOfRange(const SettingValue& setting) {
  Log(kLogWarn, "device value out of range, the stored one stays: %s=%s", setting.key.c_str(),
      setting.value.c_str());
}

}  // namespace

std::vector<SettingValue> KeepSettingsInRange(const std::vector<SettingValue>& decoded) {
  // Found in a pass of its own, because the index may stand before the count in the list. The last
  // count in range wins.
  std::optional<int> count;
  for (const SettingValue& setting : decoded) {
    if (setting.key != setting_key::kDpiCount) continue;
    const std::optional<int> value = Number(setting.value);
    if (value && InRange(setting.key, *value).value_or(false)) count = value;
  }
  std::vector<SettingValue> kept;
  for (const SettingValue& setting : decoded) {
    const std::optional<int> value = Number(setting.value);
    bool keep = value.has_value();
    if (keep && setting.key == setting_key::kDpiIndex) {
      // The index starts at 0, so a count of 5 allows 0 to 4. Without a valid count the index is
      // dropped too.
      keep = count && *value >= 0 && *value < *count;
    } else if (keep) {
      // A key without a range passes with any integer.
      keep = InRange(setting.key, *value).value_or(true);
    }
    if (keep) {
      kept.push_back(setting);
    } else {
      LogOutOfRange(setting);
    }
  }
  return kept;
}

bool LightEffectInRange(const LightEffectReply& light) {
  if (light.mode >= 0 && light.mode < kLightModes && light.brightness >= 0 &&
      light.brightness <= kBrightnessMax)
    return true;
  Log(kLogWarn, "device lighting out of range, the stored one stays: mode %d, brightness %d", light.mode,
      light.brightness);
  return false;
}
