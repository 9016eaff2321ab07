// What `korvanectl set lighting MODE [BRIGHTNESS] [SPEED] [COLOURS]` may store: the lighting page's
// effects, steps and colours in the form a user types them, applied to the profile's record of that
// effect. Pure; any thread (it reads the language texts).
//
//   MODE        an effect of the profile by its name ("breathing", "Rainbow wave", "off")
//   BRIGHTNESS  0 to 4, or 0%, 25%, 50%, 75%, 100%        (effects with a brightness)
//   SPEED       0 to 4, after the brightness               (effects with a speed)
//   COLOURS     RRGGBB[,RRGGBB...] in hexadecimal, '#' optional: one for an effect with the colour
//               panel, up to seven, slot by slot from the first, for an effect with colour slots
#pragma once

#include <optional>
#include <string>
#include <vector>

#include "store/config_records.h"

struct LightingRequest {
  bool ok = false;
  std::string error;   // names the allowed values when !ok
  LightEffect record;  // the effect's record with the new values
  std::string shown;   // the effect as it now is, for the tool's answer
};

LightingRequest ParseLightingRequest(const std::vector<std::string>& args, const LightEffectList& effects);

// The active effect of a profile as it is.
struct LightingShown {
  std::string effect;                // its English name, as `set lighting` takes it
  std::string text;                  // the effect and its values, as `set lighting` answers
  std::optional<int> brightness;     // 0 to 4; nullopt for an effect without one
  std::optional<int> speed;          // likewise
  std::vector<std::string> colours;  // RRGGBB of each colour it has: its slots, or its colour panel's
  std::vector<std::string> words;    // what follows `set lighting` to make it so again
};

LightingShown ShownLighting(const LightEffect& active, const LightEffectList& effects);
