// The mouse's command set as bytes: builders of every request report (the replies are decoded in
// command_set_replies.h). Pure functions over plain values (the caller reads the store and hands the
// result to the transport); any thread.
//
// Framing as in command_report.h: packet byte 0x01 for a one-report write, 0 in a read; every builder
// also fills the checksum (byte 32).
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <span>
#include <vector>

#include "protocol/button_encoding.h"
#include "transport/command_report.h"

enum class CommandCode : uint8_t {
  SetReportRate = 0x02,
  SetDpiStages = 0x03,
  SetDpiColours = 0x04,
  SetLightEffect = 0x05,
  SetLiftOffAndSensor = 0x06,
  SetPowerSaving = 0x07,
  SetMacro = 0x08,
  SetButtons = 0x09,
  ResetLighting = 0x0E,
  ResetDevice = 0x0F,
  GetDeviceInfo = kGetDeviceInfoCommand,
  BeginSettingsRead = 0x11,
  GetReportRate = 0x12,
  GetDpiStages = 0x13,
  GetDpiColours = 0x14,
  GetLightEffect = 0x15,
  GetLiftOffAndSensor = 0x16,
  GetPowerSaving = 0x17,
  GetFirmwareVersion = 0x20,
};

inline constexpr int kDpiStagesSent = 6;
inline constexpr int kLightColourCount = 7;

// ---- Builders --------------------------------------------------------------------------------------

// A read request (GetDeviceInfo, the Get* commands, GetFirmwareVersion): only byte 1 set; 33 bytes.
CommandReport BuildReadRequest(CommandCode code);

// BeginSettingsRead: a write without data (packet byte 0x01, length 0); 33 bytes.
CommandReport BuildBeginSettingsRead();

// SetReportRate: byte 4 = 1, byte 5 = the report-rate code (8, 4, 2, 1, 16, 32, 64); 65 bytes.
CommandReport BuildSetReportRate(int report_rate);

struct DpiStagesSettings {
  int dpi_index = 0;  // current stage, 0-based
  int dpi_count = 1;  // stages in use; any count travels in its nibble, only six stages travel
  std::array<int, kDpiStagesSent> values{};  // dpi_group0_value .. dpi_group5_value
};

// SetDpiStages: byte 4 = 37 (what the device expects, though 25 bytes carry data), byte 5 =
// index << 4 | count (each cut to its nibble), then per stage k the DPI clamped to the sensor's limits,
// converted with DpiToCode and written twice (X, Y) little endian at bytes 6 + 4k .. 9 + 4k; 33 bytes.
CommandReport BuildSetDpiStages(int sensor_id, const DpiStagesSettings& settings);

// SetDpiColours: byte 4 = 18, colour k as low, middle, high byte at bytes 5 + 3k .. 7 + 3k; 65 bytes.
CommandReport BuildSetDpiColours(const std::array<int, kDpiStagesSent>& colours);

// SetLiftOffAndSensor: byte 4 = 5, byte 5 = liftoff_height, byte 6 = 1 when sensor_flag has 8,
// byte 7 = 1 when it has 4; its other bits do not travel; 65 bytes.
CommandReport BuildSetLiftOffAndSensor(int liftoff_height, int sensor_flag);

struct PowerSavingSettings {
  int sleep_light = 0;
  int move_wakeup = 0;
  int move_closelight = 0;
  int button_respondtime = 0;
};

// SetPowerSaving: byte 4 = 4, bytes 5..8 in the order of the struct; 65 bytes.
CommandReport BuildSetPowerSaving(const PowerSavingSettings& settings);

// The lighting record of the mode being sent.
struct LightEffectSettings {
  int mode = 0;
  int brightness = 0;                            // 0..4
  int speed = 0;                                 // the low nibble of byte 6
  std::array<int, kLightColourCount> colours{};  // color_value1 .. color_value7
};

// SetLightEffect, by mode: byte 5 = mode, byte 6 = brightness << 4 | speed (speed cut to its nibble);
// modes 0, 4, 5: length 2; mode 1: length 3, byte 7 = 0; mode 2: length 24, byte 7 = 7 and the seven
// colours at bytes 8..28; mode 3: length 5, colour 1 at bytes 7..9. Any other mode (6 or more, or
// negative) gives the command header alone: length 0, no data. 65 bytes.
CommandReport BuildSetLightEffect(const LightEffectSettings& settings);

// The two fixed pairs of ResetLighting (bytes 4 and 5): the mode the mouse falls back to and its
// brightness << 4 | speed. Both carry the default brightness and speed of a new profile's records, so
// that what the mouse reports after a reset is what the reset page shows; a pair of [0x01, 0x01] would
// leave the mouse dark at speed 1 and have the next read store that.
enum class LightingReset { BeforeRead, Factory };  // [0x01, 0x42] and [0x04, 0x42]

// ResetLighting; 33 bytes. The reply is not looked at.
CommandReport BuildResetLighting(LightingReset which);

// ResetDevice: byte 4 = 1, byte 5 = 0xFF; 33 bytes. The reply is not looked at.
CommandReport BuildResetDevice();

// SetButtons: byte 4 = 15, bytes 5..31 = slots 0..8 of the table; 33 bytes.
CommandReport BuildSetButtons(const ButtonTable& table);

// The largest macro SetMacro can carry: 15 packets of 27 bytes hold 1 + 4 * 101 payload bytes, and the
// packet count has four bits.
inline constexpr int kMaxMacroPackets = 15;
inline constexpr int kMaxMacroEvents = 101;

// Splits a macro payload (EncodeMacro's: slot byte + 4 per event, L bytes) into SetMacro reports of 33
// bytes: L <= 27 (up to 6 events) is one report with packet byte 0x01 and length L; otherwise
// P = ceil(L / 27) packets with packet byte (i << 4) | P, length 27, the last L - 27 (P - 1).
// Returns false and leaves `reports` empty for an empty payload or one that needs more than 15 packets
// (more than 101 events): the count would not fit its nibble, and a macro cut short could leave a key
// held down on the host, so such a macro is not sent at all.
bool BuildSetMacroReports(std::span<const uint8_t> payload, std::vector<CommandReport>& reports);
