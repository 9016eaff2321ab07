// What a virtual mouse knows about itself. Command handlers read and change it under the mouse's lock.
// Identity, battery and link are the mouse's own; `settings` is what the command set writes and reads,
// and what ResetDevice puts back to `factory`.
#pragma once

#include <array>
#include <cstdint>
#include <map>
#include <string>
#include <vector>

namespace sim {

inline constexpr int kSimDpiStages = 6;
inline constexpr int kSimLightModes = 6;  // modes 0..5 keep a record each
inline constexpr int kSimLightColours = 7;
inline constexpr int kSimButtonSlots = 21;

using SimButtonEntry = std::array<uint8_t, 3>;

// One lighting mode's record in the mouse.
struct LightModeSettings {
  uint8_t brightness = 4;  // high nibble of SetLightEffect byte 6
  uint8_t speed = 2;       // low nibble
  // Low, middle, high byte as the host sent them (red, green, blue for the defaults).
  std::array<uint32_t, kSimLightColours> colours = {0x0000FF, 0x00FF00, 0xFF0000, 0xFFFF00,
                                                    0x00FFFF, 0xFF00FF, 0xFFFFFF};
  bool operator==(const LightModeSettings&) const = default;
};

struct MouseSettings {
  uint8_t report_rate = 2;  // the code as sent: 8, 4, 2, 1, 16, 32, 64
  // Stage count and current stage as the host sent them (each its nibble); the DPI button cycles
  // through the first min(count, 6) stages.
  uint8_t dpi_count = 6;
  uint8_t dpi_index = 1;
  // DPI codes as sent (the mouse does not convert them); the defaults are the codes the host sends for
  // 800, 1600, 2400, 3200, 6400 and 26000 DPI to the default sensor (150).
  std::array<uint16_t, kSimDpiStages> dpi_x = {15, 31, 47, 63, 127, 519};
  std::array<uint16_t, kSimDpiStages> dpi_y = {15, 31, 47, 63, 127, 519};
  std::array<uint32_t, kSimDpiStages> dpi_colours = {0x0000FF, 0xFF0000, 0x00FF00,
                                                     0x00FFFF, 0xFF00FF, 0xFFFF00};
  uint8_t light_mode = 1;
  std::array<LightModeSettings, kSimLightModes> lights{};
  uint8_t liftoff_height = 1;
  uint8_t sensor_option_8 = 0;  // SetLiftOffAndSensor byte 6 (the host's sensor_flag value 8)
  uint8_t sensor_option_4 = 1;  // byte 7 (value 4)
  uint8_t sleep_light = 60;     // ten minutes, in units of 10 s
  uint8_t move_wakeup = 1;
  uint8_t move_closelight = 1;
  uint8_t button_respondtime = 8;
  // Three buttons, back, forward and the DPI cycle in slots 0..5; the rest unassigned.
  std::array<SimButtonEntry, kSimButtonSlots> buttons = {SimButtonEntry{0x10, 0x01, 0x00},
                                                         {0x10, 0x02, 0x00},
                                                         {0x10, 0x04, 0x00},
                                                         {0x10, 0x08, 0x00},
                                                         {0x10, 0x10, 0x00},
                                                         {0x40, 0x01, 0x00}};
  // Reassembled SetMacro payloads by button slot: the slot byte, then four bytes per event.
  std::map<uint8_t, std::vector<uint8_t>> macros;
  bool operator==(const MouseSettings&) const = default;
};

// A SetMacro payload whose packets are still arriving.
struct MacroAssembly {
  bool active = false;
  int packet_count = 0;  // low nibble of the first packet's byte 3
  int next_index = 0;
  std::vector<uint8_t> payload;
};

struct MouseState {
  std::string device_id = "M001";         // 4 characters: GetDeviceInfo answer bytes 4..7
  uint16_t info_word = 0;                 // answer bytes 8..9, opaque to the application
  uint8_t sensor_id = 150;                // answer byte 10
  uint8_t report_rate_capability = 0x40;  // answer byte 11: 0x10, 0x20, 0x40 or another value
  uint8_t battery_first = 100;            // answer byte 12
  uint8_t battery_second = 100;           // answer byte 13
  uint8_t link = 1;                       // answer byte 14: non-zero while the mouse is reachable
  uint8_t firmware_major = 0x01;          // GetFirmwareVersion bytes 4 and 5: "105"
  uint8_t firmware_minor = 0x05;
  // A mouse without lights knows no lighting command: it acknowledges them with an empty answer, as
  // it does any code it lacks, and its lighting stays as it was.
  bool has_lights = true;

  MouseSettings settings;
  MouseSettings factory;  // what ResetDevice restores
  MacroAssembly macro_assembly;
  int resets = 0;  // ResetDevice reports applied
};

}  // namespace sim
