/*
 * Turns typed words into a lighting record and a record back into words. ParseLightingRequest
 * finds the effect by name, copies its record and overwrites the values given, with the effect's
 * config_func bits deciding which values it accepts. ShownLighting goes the other way and feeds
 * its words through the parser to prove that they can be typed back. Nothing is stored or sent
 * here, and the effect list passed in stays unchanged.
 */
#include "cli/lighting_rules.h"

#include <charconv>
#include <optional>
#include <string_view>

#include "base/text.h"
#include "catalogue/language.h"
#include "cli/value_rules.h"
#include "protocol/lighting_defaults.h"

namespace {

// Percentages map to steps by division: 75% is 75 / 25 = step 3, while 60% leaves a remainder and
// is refused.
constexpr int kPercentStep = 25;

LightingRequest Fail(std::string error) {
  LightingRequest request;
  request.error = std::move(error);
  return request;
}

// English whatever language is in use, so that names shown to the user stay the same and can be
// typed back.
std::string EnglishName(const LightEffect& effect) {
  return WideToUtf8(GetLanTextIn(kLanguageEnglish, effect.reserved));
}

// A step 0 ... 4, or its percentage for the brightness.
std::optional<int> Step(std::string_view text, bool percent_allowed, int maximum) {
  const bool percent = percent_allowed && !text.empty() && text.back() == '%';
  if (percent) text.remove_suffix(1);
  std::optional<int> number = WholeNumber(text);
  if (!number) return std::nullopt;
  int value = *number;
  if (percent) {
    if (value % kPercentStep != 0) return std::nullopt;
    value /= kPercentStep;
  }
  // Checked after the division, so both forms share one range: with a maximum of 4, 125% becomes 5
  // and is refused just as a plain 5 is.
  if (value < 0 || value > maximum) return std::nullopt;
  return value;
}

// "RRGGBB,RRGGBB" as stored colours (red in the low byte); nullopt when any part is not six hex digits.
std::optional<std::vector<int>> Colours(std::string_view text) {
  std::vector<int> colours;
  while (true) {
    const size_t comma = text.find(',');
    std::string_view part = text.substr(0, comma);
    if (!part.empty() && part.front() == '#') part.remove_prefix(1);
    unsigned rgb = 0;
    auto [ptr, error] = std::from_chars(part.data(), part.data() + part.size(), rgb, 16);
    // The length test refuses short forms such as "f80" and the empty part left by a trailing
    // comma; the ptr test refuses text where parsing stopped early, such as "12345g".
    if (part.size() != 6 || error != std::errc() || ptr != part.data() + part.size()) return std::nullopt;
    // Swaps the red and blue bytes and leaves green in place: ff8000 is stored as 0x0080ff.
    colours.push_back(static_cast<int>(((rgb >> 16) & 0xFF) | (rgb & 0xFF00) | ((rgb & 0xFF) << 16)));
    if (comma == std::string_view::npos) return colours;
    text.remove_prefix(comma + 1);
  }
}

// Steps are a digit or a percentage; anything else (or six digits and more) is meant as colours.
bool LooksLikeColours(std::string_view text) {
  // Decided by length first, because six digits such as "112233" are a colour and would otherwise
  // pass for a number.
  if (text.size() >= 6) return true;
  for (size_t i = 0; i < text.size(); ++i) {
    const bool digit = text[i] >= '0' && text[i] <= '9';
    if (!digit && !(text[i] == '%' && i + 1 == text.size())) return true;
  }
  return false;
}

// The reverse of the swap in Colours: 0x0080ff gives "ff8000". Padding to six digits matters,
// since Colours refuses anything shorter, and bits above the low 24 are dropped.
std::string Hex(int stored) {
  const unsigned rgb =
      static_cast<unsigned>(((stored & 0xFF) << 16) | (stored & 0xFF00) | ((stored >> 16) & 0xFF));
  return Format("%06x", rgb);
}

std::vector<std::string> ColourTexts(const LightEffect& record) {
  // LightColourSlot gives access that can be assigned through, so it is used on a copy of the
  // const record.
  LightEffect copy = record;
  std::vector<std::string> colours;
  // Slots take precedence over the panel when both bits are set, in the same order in which the
  // parser works out how many colours fit.
  if (record.config_func & kLightHasSlots) {
    for (int slot = 0; slot < kLightColourSlots; ++slot) colours.push_back(Hex(LightColourSlot(copy, slot)));
  } else if (record.config_func & kLightHasColourPanel) {
    colours.push_back(Hex(record.color_value1));
  }
  return colours;
}

std::string Shown(const LightEffect& record) {
  std::string text = EnglishName(record);
  const int bits = record.config_func;
  if (bits & kLightHasBrightness) text += Format(", brightness %d", record.brightness);
  if (bits & kLightHasSpeed) text += Format(", speed %d", record.speed);
  const std::vector<std::string> colours = ColourTexts(record);
  if (!colours.empty()) text += colours.size() == 1 ? ", colour" : ", colours";
  for (const std::string& colour : colours) text += " " + colour;
  return text;
}

}  // namespace

LightingRequest ParseLightingRequest(const std::vector<std::string>& args, const LightEffectList& effects) {
  std::string names;
  for (const auto& effect : effects) names += (names.empty() ? "" : ", ") + EnglishName(*effect);
  if (args.empty()) return Fail("lighting: which effect? " + names);
  const LightEffect* found = nullptr;
  for (const auto& effect : effects) {
    const std::string wanted = FoldedName(args[0]);
    // The name may be typed in English or in the language in use; both sides are folded before
    // they are compared. The loop runs to the end, so the last match wins if names coincide.
    if (wanted == FoldedName(EnglishName(*effect)) ||
        wanted == FoldedName(WideToUtf8(GetLanText(effect->reserved))))
      found = effect.get();
  }
  if (!found) return Fail("lighting " + args[0] + ": the effects are " + names);

  LightingRequest request;
  // Starting from the stored record means that values left out of args keep what the profile had.
  request.record = *found;
  LightEffect& record = request.record;
  const std::string effect = "lighting " + EnglishName(record);
  const int bits = record.config_func;
  int steps = 0;
  bool coloured = false;
  for (size_t i = 1; i < args.size(); ++i) {
    const std::string& arg = args[i];
    if (LooksLikeColours(arg)) {
      std::optional<std::vector<int>> colours = Colours(arg);
      const int room = (bits & kLightHasSlots) ? kLightColourSlots : (bits & kLightHasColourPanel) ? 1 : 0;
      if (room == 0) return Fail(effect + " has no colours");
      // Colours may stand anywhere among the values but come as one argument; a second colour
      // argument is refused rather than merged.
      if (coloured || !colours || colours->empty() || static_cast<int>(colours->size()) > room) {
        return Fail(effect + " " + arg + ": " +
                    (room == 1 ? "one colour, RRGGBB in hexadecimal"
                               : "up to 7 colours, RRGGBB in hexadecimal joined with ','"));
      }
      // A list shorter than the effect's slots changes the first ones and leaves the rest: two
      // colours on a seven-slot effect keep slots 2 to 6 as stored.
      for (size_t slot = 0; slot < colours->size(); ++slot)
        LightColourSlot(record, static_cast<int>(slot)) = (*colours)[slot];
      coloured = true;
      continue;
    }
    // The numbers come in the page's order: brightness, then speed.
    const bool brightness = steps == 0 && (bits & kLightHasBrightness);
    // An effect without brightness takes its first number as the speed. With both, "3 1" means
    // brightness 3 and speed 1.
    const bool speed = !brightness && steps <= 1 && (bits & kLightHasSpeed);
    if (!brightness && !speed) {
      return Fail(effect + " " + arg + ": " +
                  (bits & (kLightHasBrightness | kLightHasSpeed) ? "too many values" : "takes no values"));
    }
    std::optional<int> value = Step(arg, brightness, brightness ? kMaxLightBrightness : kMaxLightSpeed);
    if (!value) {
      return Fail(
          effect + " " + arg +
          (brightness ? ": the brightness is 0 to 4 (0%, 25%, 50%, 75%, 100%)" : ": the speed is 0 to 4"));
    }
    (brightness ? record.brightness : record.speed) = *value;
    // Counts how far the order has come, not how many numbers were read: a speed sets 2 even when
    // it is the first number, so any further number is refused.
    steps = brightness ? 1 : 2;
  }
  request.ok = true;
  request.shown = Shown(record);
  return request;
}

LightingShown ShownLighting(const LightEffect& active, const LightEffectList& effects) {
  LightingShown shown;
  shown.effect = EnglishName(active);
  shown.text = Shown(active);
  shown.colours = ColourTexts(active);
  // Words are added in the order the parser expects: name, brightness, speed, then the colours
  // joined into one argument.
  shown.words = {shown.effect};
  if (active.config_func & kLightHasBrightness) {
    shown.brightness = active.brightness;
    shown.words.push_back(std::to_string(active.brightness));
  }
  if (active.config_func & kLightHasSpeed) {
    shown.speed = active.speed;
    shown.words.push_back(std::to_string(active.speed));
  }
  std::string colours;
  for (const std::string& colour : shown.colours) colours += (colours.empty() ? "" : ",") + colour;
  if (!colours.empty()) shown.words.push_back(colours);
  // Values outside what the page offers (a damaged row) cannot be typed back.
  const LightingRequest again = ParseLightingRequest(shown.words, effects);
  // A stored speed of 7, for instance, fails the parser, and a name shared with another effect may
  // find a different mode. In both cases the words are emptied while text still shows the values
  // as they are.
  if (!again.ok || again.record.mode != active.mode) shown.words.clear();
  return shown;
}
