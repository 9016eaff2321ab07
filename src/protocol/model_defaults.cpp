/*
 * Flattens a model's optional defaults into an ordered list of key and decimal-text pairs. The DPI
 * part comes first when the device file has one, and the performance part follows on request.
 */
#include "protocol/model_defaults.h"

#include "base/text.h"
#include "catalogue/catalogue_values.h"
#include "store/setting_keys.h"

namespace {

void Add(std::vector<SettingValue>& settings, const char* key, const std::optional<int>& value) {
  // Tests for presence, not for zero, so a default of 0 is written.
  if (value) settings.push_back({key, Format("%d", *value)});
}
}  // namespace

std::optional<int> ParseDeviceColour(std::u16string_view text) {
  if (text.size() != 7) return std::nullopt;  // the catalogue's reader would ignore extra characters
  bool ok = false;
  const uint32_t colour = ParseColour(text, &ok);
  if (!ok) return std::nullopt;
  // Six hexadecimal digits need at most 24 bits, so the value fits an int: "#FF8000" becomes 255 +
  // 128 * 256 = 33023.
  return static_cast<int>(colour);
}

ModelDefaults ModelDefaultSettings(const ModelDefaultsInput& input, bool with_performance) {
  ModelDefaults defaults;
  std::vector<SettingValue>& settings = defaults.settings;
  if (input.dpi_info) {
    const DpiInfoDefaults& dpi = *input.dpi_info;
    Add(settings, setting_key::kDpiIndex, dpi.default_dpi);
    Add(settings, setting_key::kDpiFlag, dpi.dpi_count);
    Add(settings, setting_key::kDpiCount, dpi.dpi_count);
    for (size_t k = 0; k < dpi.stages.size(); ++k) {
      // A missing stage is skipped without renumbering: the stage after it keeps its own index k
      // in the keys.
      if (!dpi.stages[k]) continue;
      const DpiStageDefault& stage = *dpi.stages[k];
      if (stage.value) settings.push_back({setting_key::DpiStageValue(k), Format("%d", *stage.value)});
      // Value and colour are handled apart, so an unreadable colour does not hold back the stage's
      // DPI value.
      const std::optional<int> colour = stage.colour ? ParseDeviceColour(*stage.colour) : std::nullopt;
      if (colour) settings.push_back({setting_key::DpiStageColour(k), Format("%d", *colour)});
    }
  }
  if (with_performance) {
    const PerformanceDefaults& p = input.performance;
    Add(settings, setting_key::kReportRate, p.report_rate);
    Add(settings, setting_key::kSleepLight, p.sleep_light);
    Add(settings, setting_key::kMoveWakeUp, p.move_wakeup);
    Add(settings, setting_key::kMoveCloseLight, p.move_closelight);
    Add(settings, setting_key::kLiftOffHeight, p.lod);
    Add(settings, setting_key::kButtonResponseTime, p.button_respondtime);
  }
  return defaults;
}
