// The settings WriteModelDefaults writes into a profile, as data: the model's device-file defaults
// (already read by the catalogue into the plain struct below) turned into key/value settings. Anything
// the device file lacks is left out, so the profile keeps its stored value. Pure; any thread.
#pragma once

#include <array>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "protocol/setting_value.h"

struct DpiStageDefault {  // one dpi_N element
  std::optional<int> value;
  std::optional<std::u16string> colour;  // "#RRGGBB": one leading character, six hexadecimal digits
};

struct DpiInfoDefaults {                                 // mouse > mouse_info > dpi_info
  std::optional<int> default_dpi;                        // -> dpi_index
  std::optional<int> dpi_count;                          // -> dpi_flag and dpi_count
  std::array<std::optional<DpiStageDefault>, 6> stages;  // dpi_1 .. dpi_6 -> stage 0 .. 5
};

struct PerformanceDefaults {  // mouse > mouse_info > <element> > value (report_rate > default_value)
  std::optional<int> report_rate;
  std::optional<int> sleep_light;
  std::optional<int> move_wakeup;
  std::optional<int> move_closelight;
  std::optional<int> lod;  // -> liftoff_height
  std::optional<int> button_respondtime;
};

struct ModelDefaultsInput {
  std::optional<DpiInfoDefaults> dpi_info;  // empty: the device file has no dpi_info
  PerformanceDefaults performance;
};

struct ModelDefaults {
  // In writing order. The report-rate default is a rate, never the report-rate level: which rates a
  // mouse offers is its own capability, read from it.
  std::vector<SettingValue> settings;
};

// The settings of the DPI part (dpi_index, dpi_flag, dpi_count, then each stage's value and colour) and,
// with `with_performance`, those of the performance part (report_rate only, not report_rate_wireless;
// sleep_light, move_wakeup, move_closelight, liftoff_height, button_respondtime).
ModelDefaults ModelDefaultSettings(const ModelDefaultsInput& input, bool with_performance);

// A device-file colour text to the stored integer R + G * 256 + B * 65536. Empty unless the text is one
// leading character and exactly six hexadecimal digits; a colour that cannot be read leaves the stage's
// stored colour as it is.
std::optional<int> ParseDeviceColour(std::u16string_view text);
