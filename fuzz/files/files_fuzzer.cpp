// Profile and macro files come from anywhere: whatever the bytes, the readers must neither crash nor
// hand the store a value outside the ranges the pages and the mouse take.
#include <cstdint>
#include <cstdlib>
#include <string_view>

#include "exchange/macro_file.h"
#include "exchange/profile_file.h"

namespace {

void Check(bool in_range) {
  if (!in_range) std::abort();
}

// A colour must fit in 24 bits: 0xFFFFFF passes, while 0x1000000 and -1 do not.
bool Colour(int value) {
  return value >= 0 && value <= 0xFFFFFF;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  const std::string_view bytes(reinterpret_cast<const char*>(data), size);

  ProfileFileContent profile;
  const ProfileFileLimits limits;
  // The content is examined only when the parser reports kOk; after any other status, whatever it
  // left in the structure is ignored.
  if (ParseProfileFile(bytes, limits, profile) == FileStatus::kOk) {
    // Key codes run from 0 to 20, which makes 21 of them, the same as the largest number of
    // assignments accepted.
    Check(profile.keys.size() <= 21);
    for (const KeyAssignment& key : profile.keys) {
      Check(key.key_code >= 0 && key.key_code <= 20);
      Check(key.macro_type >= 1 && key.macro_type <= 9);
    }
    Check(profile.lights.size() <= 6);
    for (const LightEffect& light : profile.lights) {
      Check(light.mode >= 0 && light.mode <= 5 && light.brightness >= 0 && light.brightness <= 4);
      // All seven colours are checked whatever the light's mode.
      for (int colour : {light.color_value1, light.color_value2, light.color_value3, light.color_value4,
                         light.color_value5, light.color_value6, light.color_value7})
        Check(Colour(colour));
    }
    // The light mode is optional: a file without one passes, but one that is present must be in
    // the same 0 to 5 range as each light's mode.
    Check(!profile.light_mode || (*profile.light_mode >= 0 && *profile.light_mode <= 5));
    for (const auto& [key, value] : profile.settings)
      Check(!key.empty() && !value.empty() && value.size() <= 11);
  }

  MacroFileContent macros;
  // The same bytes are now tried as a macro file, whether or not they were a valid profile.
  if (ParseMacroFile(bytes, macros) == FileStatus::kOk) {
    // The limit is cast to size_t so that both sides of the comparison are unsigned.
    Check(macros.macros.size() <= static_cast<size_t>(kMaxStoredMacros));
    for (const MacroFileEntry& macro : macros.macros) {
      Check(macro.events.size() <= static_cast<size_t>(kMaxMacroEvents));
      Check(macro.info.name.size() <= 255);
      for (const MacroEvent& event : macro.events) Check(event.type >= 1 && event.type <= 7);
    }
  }
  return 0;
}
