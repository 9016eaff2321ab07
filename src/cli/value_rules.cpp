/*
 * Turns the words typed after a setting group into a SettingRequest: settings keys and values with
 * the write task that sends them, or an error text. ParseSettingRequest hands dpi to ParseDpi and
 * the other known groups to ParseOne; both read numbers through WholeNumber and check them against
 * the device's limits or a table of choices. They finish through Done or Fail, and the first bad
 * argument ends the parse, so a caller never gets half a change. The stored settings are only
 * read, for the stage count and the current stage.
 */
#include "cli/value_rules.h"

#include <charconv>
#include <optional>
#include <string_view>

#include "base/text.h"
#include "protocol/dpi_rules.h"
#include "protocol/performance_rules.h"
#include "store/setting_keys.h"
#include "store/setting_values.h"

namespace {

// Bounds both typed stage numbers and --count, and is the fallback handed to SettingInt for the
// stored stage count.
constexpr int kStagesSent = 6;
constexpr int kResponseMin = kMinResponseTime;
constexpr int kResponseMax = kMaxResponseTime;
// A typed sum may use these bits only, so 28 is the largest accepted value.
constexpr int kSensorOptionBits = 4 | 8 | 16;

// Matches exact lower-case words: "On" or "true" gives nullopt, which ParseOne turns into an
// error.
std::optional<int> OnOff(std::string_view text) {
  if (text == "on" || text == "1" || text == "yes") return 1;
  if (text == "off" || text == "0" || text == "no") return 0;
  return std::nullopt;
}

// ok stays false and change keeps its defaults, so callers must test ok before they use change.
SettingRequest Fail(std::string error) {
  SettingRequest request;
  request.error = std::move(error);
  return request;
}

SettingRequest Done(SettingWrite write, std::vector<std::pair<std::string, int>> values) {
  SettingRequest request;
  request.ok = true;
  request.change.write = write;
  request.change.values = std::move(values);
  return request;
}

// Lists the first number of each pair, the one a user types; the codes stay out of error messages.
std::string Choices(const std::vector<std::pair<int, int>>& choices) {
  std::string text;
  for (const auto& [shown, code] : choices) {
    if (!text.empty()) text += ", ";
    text += std::to_string(shown);
  }
  return text;
}

// dpi STAGE=DPI ... [--current STAGE] [--count N]
SettingRequest ParseDpi(const std::vector<std::string>& args, const DeviceLimits& limits,
                        const ConfigMap& stored) {
  const int low = limits.dpi.minimum;
  const int high = limits.dpi.typed_maximum;
  std::vector<std::pair<std::string, int>> values;
  // Starting from the stored count lets --current without --count be checked against the stages
  // already in use.
  int count = SettingInt(stored, setting_key::kDpiCount, kStagesSent);
  std::optional<int> current;
  bool count_given = false;
  const std::string stage_range = "stages are 1 to " + std::to_string(kStagesSent);
  for (size_t i = 0; i < args.size(); ++i) {
    const std::string& arg = args[i];
    if (arg == "--current" || arg == "--count") {
      if (i + 1 >= args.size()) return Fail(arg + " needs a number");
      // The pre-increment consumes the number, so the loop does not read it again as an argument
      // of its own.
      std::optional<int> n = WholeNumber(args[++i]);
      if (!n || *n < 1 || *n > kStagesSent) return Fail(arg + ": " + stage_range);
      if (arg == "--current") {
        current = *n;
      } else {
        count = *n;
        count_given = true;
      }
      continue;
    }
    const size_t equals = arg.find('=');
    if (equals == std::string::npos)
      return Fail("dpi: expected STAGE=DPI, --current STAGE or --count N, not " + arg);
    // The split is at the first '=': "2=1600" gives stage 2 and 1600 DPI. "=800" has no stage and
    // "1=2=3" leaves "2=3" as the DPI, so both fail in WholeNumber.
    std::optional<int> stage = WholeNumber(std::string_view(arg).substr(0, equals));
    std::optional<int> dpi = WholeNumber(std::string_view(arg).substr(equals + 1));
    if (!stage || *stage < 1 || *stage > kStagesSent) return Fail("dpi " + arg + ": " + stage_range);
    if (!dpi || *dpi < low || *dpi > high) {
      return Fail("dpi " + arg + ": the DPI of this mouse is " + std::to_string(low) + " to " +
                  std::to_string(high));
    }
    // Inside the range, the value still takes the sensor's steps, as a value typed on the page does.
    values.emplace_back(setting_key::DpiStageValue(static_cast<size_t>(*stage - 1)),
                        NormaliseTypedDpi(limits.sensor_id, *dpi));
  }
  if (values.empty() && !current && !count_given)
    return Fail("dpi: nothing to set (STAGE=DPI, --current, --count)");
  // Checked after the loop because --count may follow --current: "--current 3 --count 4" passes
  // with a stored count of 2, and the reverse order gives the same result.
  if (current && *current > count) {
    return Fail("--current " + std::to_string(*current) + ": the mouse uses stages 1 to " +
                std::to_string(count));
  }
  if (count_given) {
    values.emplace_back(setting_key::kDpiCount, count);
    // As on the page: a current stage beyond the new count becomes the last one.
    const int index = SettingInt(stored, setting_key::kDpiIndex, 0);
    if (!current && index >= count) current = count;
  }
  if (current) values.emplace_back(setting_key::kDpiIndex, *current - 1);
  return Done(SettingWrite::kDpiStages, std::move(values));
}

SettingRequest ParseOne(const std::string& group, const std::vector<std::string>& args,
                        const DeviceLimits& limits) {
  if (args.size() != 1) return Fail(group + " takes one value");
  const std::string& text = args[0];
  if (group == "rate") {
    const auto rates = ReportRates(limits.report_rate_level);
    std::optional<int> hz = WholeNumber(text);
    // The typed rate must equal a table entry; there is no rounding to the nearest. Both report
    // rate keys then get the same code.
    for (const auto& [rate, code] : rates) {
      if (hz && *hz == rate) {
        return Done(SettingWrite::kReportRate,
                    {{setting_key::kReportRate, code}, {setting_key::kReportRateWireless, code}});
      }
    }
    return Fail("rate " + text + ": this mouse reports at " + Choices(rates) + " Hz");
  }
  if (group == "liftoff") {
    std::optional<int> mm = WholeNumber(text);
    if (!mm || (*mm != 1 && *mm != 2))
      return Fail("liftoff " + text + ": the lift-off distance is 1 or 2 (mm)");
    return Done(SettingWrite::kLiftOffAndSensor, {{setting_key::kLiftOffHeight, *mm}});
  }
  if (group == "sensor") {
    std::optional<int> flags = WholeNumber(text);
    // Clearing the allowed bits must leave nothing: 12 is 4 + 8 and passes, while 5 leaves 1 and
    // fails.
    if (!flags || *flags < 0 || (*flags & ~kSensorOptionBits) != 0) {
      return Fail("sensor " + text + ": the sensor options are a sum of 4, 8 and 16 (0 to 28)");
    }
    return Done(SettingWrite::kLiftOffAndSensor, {{setting_key::kSensorFlag, *flags}});
  }
  if (group == "response") {
    std::optional<int> ms = WholeNumber(text);
    if (!ms || *ms < kResponseMin || *ms > kResponseMax) {
      return Fail("response " + text + ": the button response time is " + std::to_string(kResponseMin) +
                  " to " + std::to_string(kResponseMax));
    }
    return Done(SettingWrite::kPowerSaving, {{setting_key::kButtonResponseTime, *ms}});
  }
  if (group == "sleep") {
    std::optional<int> minutes = WholeNumber(text);
    // The typed minutes select a pair and its second number is stored: "5" stores 30, while "4"
    // matches nothing and fails.
    for (const auto& [shown, stored] : SleepChoices()) {
      if (minutes && *minutes == shown)
        return Done(SettingWrite::kPowerSaving, {{setting_key::kSleepLight, stored}});
    }
    return Fail("sleep " + text + ": the mouse sleeps after " + Choices(SleepChoices()) + " minutes");
  }
  // Only wake and lightsoff are left here. A group added to SettingGroups without a branch above
  // would be handled as lightsoff.
  std::optional<int> on = OnOff(text);
  if (!on) return Fail(group + " " + text + ": on or off");
  const char* key = group == "wake" ? setting_key::kMoveWakeUp : setting_key::kMoveCloseLight;
  return Done(SettingWrite::kPowerSaving, {{key, *on}});
}

}  // namespace

// from_chars takes no blanks and no '+', but it does take a leading '-', so "-5" is returned as -5
// and callers must check the lower bound. Comparing ptr with end rejects trailing text such as
// "8x".
std::optional<int> WholeNumber(std::string_view text) {
  int value = 0;
  const char* end = text.data() + text.size();
  auto [ptr, error] = std::from_chars(text.data(), end, value);
  if (text.empty() || error != std::errc() || ptr != end) return std::nullopt;
  return value;
}

// "rainbow-wave" and "Rainbow wave" both become "rainbowwave", while "DPI -" becomes "dpi-". Bytes
// outside A to Z are kept as they are.
std::string FoldedName(std::string_view text) {
  std::string folded;
  for (size_t i = 0; i < text.size(); ++i) {
    const char c = text[i];
    if (c == ' ' || c == '\t' || c == '_' || (c == '-' && i + 1 < text.size())) continue;
    folded += (c >= 'A' && c <= 'Z') ? static_cast<char>(c - 'A' + 'a') : c;
  }
  return folded;
}

const std::vector<std::string>& SettingGroups() {
  static const std::vector<std::string> kGroups = {"dpi",      "rate",  "liftoff", "sensor",
                                                   "response", "sleep", "wake",    "lightsoff"};
  return kGroups;
}

// Pairs are the shown rate and its code, in the order Choices and ParseOne expect.
std::vector<std::pair<int, int>> ReportRates(int report_rate_level) {
  std::vector<std::pair<int, int>> rates;
  for (const ReportRateEntry& entry : ReportRateEntries(report_rate_level)) {
    rates.emplace_back(AtoI(std::u16string_view(entry.text)), entry.code);  // "125Hz" is 125
  }
  return rates;
}

const std::vector<std::pair<int, int>>& SleepChoices() {
  static const std::vector<std::pair<int, int>> kChoices = {{1, 6},   {2, 12},  {5, 30},   {6, 36},
                                                            {10, 60}, {15, 90}, {20, 120}, {30, 180}};
  return kChoices;
}

SettingRequest ParseSettingRequest(const std::string& group, const std::vector<std::string>& args,
                                   const DeviceLimits& limits, const ConfigMap& stored) {
  if (group == "dpi") return ParseDpi(args, limits, stored);
  // Checking the name first matters because ParseOne does not reject a group it does not know.
  for (const std::string& known : SettingGroups()) {
    if (group == known) return ParseOne(group, args, limits);
  }
  std::string names;
  for (const std::string& known : SettingGroups()) names += (names.empty() ? "" : ", ") + known;
  return Fail("unknown setting group " + group + " (" + names + ", button, lighting)");
}
