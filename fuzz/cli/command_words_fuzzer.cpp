// The words korvanectl takes, and the window takes from any process of the user through the hand-off:
// whatever they are, the command check and the parsers of DPI stages, rates, colours, effects and button
// functions must neither crash nor accept a value the mouse cannot hold, and a refusal always says why.
// The input is the words, one a line.
#include <cstdint>
#include <cstdlib>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "base/text.h"
#include "catalogue/device_file.h"
#include "cli/button_rules.h"
#include "cli/ctl_commands.h"
#include "cli/ctl_handoff.h"
#include "cli/lighting_rules.h"
#include "cli/value_rules.h"
#include "protocol/lighting_defaults.h"
#include "protocol/sensor_limits.h"

namespace {

// Splits on newlines and always returns at least one word, because an empty input still passes the
// loop test once and yields a single empty word; the entry point relies on this when it reads
// words[0]. "a\n\nb" gives "a", "" and "b", and a trailing newline adds a last empty word.
std::vector<std::string> Words(std::string_view bytes) {
  std::vector<std::string> words;
  size_t start = 0;
  // Using <= rather than < lets the empty word after a final newline through. Whatever follows the
  // 64th word is dropped.
  while (start <= bytes.size() && words.size() < 64) {
    const size_t end = bytes.find('\n', start);
    words.emplace_back(bytes.substr(start, end == std::string_view::npos ? bytes.npos : end - start));
    if (end == std::string_view::npos) break;
    start = end + 1;
  }
  return words;
}

// Builds the effect list from the protocol's own default records, so the lighting parser is tried
// against real names and modes. Only the first colour of each record is carried over.
LightEffectList Effects() {
  LightEffectList effects;
  for (const LightDefaultRecord& record : DefaultLightRecords({true, true, true, true, true, true})) {
    auto effect = std::make_unique<LightEffect>();
    effect->profile = 1;
    effect->name = record.name;
    effect->mode = record.mode;
    effect->brightness = record.brightness;
    effect->speed = record.speed;
    effect->colorful = record.colorful;
    effect->color_value1 = record.colours[0];
    effect->config_func = record.config_func;
    effect->reserved = record.reserved;
    effects.push_back(std::move(effect));
  }
  return effects;
}

std::vector<DeviceButton> Buttons() {
  std::vector<DeviceButton> buttons;
  for (int slot = 1; slot <= 6; ++slot) {
    DeviceButton button;
    button.name = u"Button " + IntToWide(slot);
    button.key_value = slot;
    button.func_type = 0x10;
    // One bit per slot: slot 1 gets 1, slot 3 gets 4 and slot 6 gets 32, so no two buttons share a
    // function value.
    button.func_value = 1 << (slot - 1);
    buttons.push_back(button);
  }
  return buttons;
}

// Aborts in both bad cases: a refusal with no message, and a success that still left one.
void Refusal(bool ok, const std::string& error) {
  if (ok != error.empty()) std::abort();
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  // These fixtures are built on the first input and kept for the whole run; being const, they are
  // the same for every later input.
  static const LightEffectList effects = Effects();
  static const std::vector<DeviceButton> buttons = Buttons();
  // Filled by a lambda because the list owns its macros through unique_ptr, which a braced
  // initialiser list would have to copy.
  static const MacroList macros = [] {
    MacroList list;
    auto macro = std::make_unique<MacroInfo>();
    macro->macro_id = 1;
    macro->name = u"copy";
    list.push_back(std::move(macro));
    return list;
  }();
  const std::vector<std::string> words = Words(std::string_view(reinterpret_cast<const char*>(data), size));

  (void)CheckCommand(words);
  CtlRequest request;
  std::string error;
  // An empty string from CheckCommand means the words are accepted, so a decoded hand-off must
  // never carry words that the command check would refuse.
  if (DecodeCtlRequest(words, request, error) && CheckCommand(request.words) != "") std::abort();
  (void)WithAbsoluteFiles(words);
  int profile = 0;
  error.clear();
  if (ParseProfileOption(words[0], profile, error) && (profile < 1 || profile > 4)) std::abort();

  // Safe for a single word too: the range is then empty.
  const std::vector<std::string> rest(words.begin() + 1, words.end());
  const DeviceLimits limits{150, DpiLimitsForSensor(150), 7};
  const ConfigMap stored = {{u"dpi_count", u"4"}, {u"dpi_index", u"1"}};
  const SettingRequest setting = ParseSettingRequest(words[0], rest, limits, stored);
  Refusal(setting.ok, setting.error);
  for (const auto& [key, value] : setting.change.values) {
    // Stage values are held to the same limits object that was passed to the parser, so the check
    // follows the sensor table instead of repeating its numbers.
    if (key.rfind("dpi_group", 0) == 0 && key.ends_with("_value") &&
        (value < limits.dpi.minimum || value > limits.dpi.maximum))
      std::abort();
    if (key == "dpi_count" && (value < 1 || value > 6)) std::abort();
  }

  const LightingRequest lighting = ParseLightingRequest(words, effects);
  Refusal(lighting.ok, lighting.error);
  // The record's ranges are checked only on success; after a refusal its contents are not looked
  // at.
  if (lighting.ok && (lighting.record.brightness < 0 || lighting.record.brightness > kMaxLightBrightness ||
                      lighting.record.speed < 0 || lighting.record.speed > kMaxLightSpeed))
    std::abort();

  const ButtonRequest button = ParseButtonRequest(words, buttons, macros);
  Refusal(button.ok, button.error);

  // Digits only, after an optional minus (every caller checks its range).
  if (WholeNumber(words[0]) &&
      words[0].find_first_not_of("0123456789", words[0].starts_with('-')) != std::string::npos)
    std::abort();
  (void)FoldedName(words[0]);
  return 0;
}
