// The default lighting records a profile gets when it has none: one per mode that the model's device
// file enables (light_1 .. light_6), and what an effect's record allows. Pure; any thread.
#pragma once

#include <array>
#include <string>
#include <vector>

struct LightEffect;

struct LightDefaultRecord {
  std::u16string name;  // the mode's stored name (the store keeps it as is)
  int mode = 0;
  int brightness = 4;
  int speed = 2;
  int direction = 0;
  int colorful = 1;
  int colorindex = 0;
  std::array<int, 7> colours{};  // color_value1 .. color_value7, red in the low byte
  int config_func = 0;           // 1 brightness, 2 speed, 16 colour panel, 0x800 seven colour slots
  int reserved = 0;              // language text id of the mode's display name
  int status = 0;
};

// The mode made active after the defaults were created, whichever modes the model enables.
inline constexpr int kDefaultActiveLightMode = 1;

// enabled[i] is light_(i + 1)'s enable attribute. Records come in the order light_1 .. light_6
// (modes 1, 2, 3, 4, 5, then 0 for light_6).
std::vector<LightDefaultRecord> DefaultLightRecords(const std::array<bool, 6>& enabled);

// config_func bits: what an effect offers.
inline constexpr int kLightHasBrightness = 1;
inline constexpr int kLightHasSpeed = 2;
inline constexpr int kLightHasColourPanel = 16;
inline constexpr int kLightHasSlots = 0x800;

// The brightness and speed steps run from 0 to these; an effect has this many colour slots.
inline constexpr int kMaxLightBrightness = 4;
inline constexpr int kMaxLightSpeed = 4;
inline constexpr int kLightColourSlots = 7;

// The record's colour of slot 0 ... 6 (color_value1 ... 7; slot 0 is also the colour panel's); a slot
// outside that range gives the nearest one.
int& LightColourSlot(LightEffect& record, int slot);
