// Decoders of the mouse's replies to the command set, and the settings each reply fills. A reply is the
// input report as the transport returned it (no report id: reply byte N is request byte N + 1, so data
// starts at byte 4). Replies are device bytes and untrusted: each decoder gives nullopt when the reply is
// shorter than the bytes it reads or its status (byte 1) is not 0, and never reads outside the span.
// Pure; any thread.
#pragma once

#include <array>
#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <vector>

#include "protocol/command_set_reports.h"
#include "protocol/setting_value.h"

struct DeviceInfo {
  std::string device_id;      // bytes 4..7, one character per byte, exactly as sent (may hold any byte)
  uint16_t device_state = 0;  // bytes 8..9; kept, read by nothing
  uint8_t sensor_id = 0;      // byte 10
  uint8_t report_rate_capability = 0;  // byte 11
  uint8_t battery_first = 0;           // byte 12
  uint8_t battery_second = 0;          // byte 13
  uint8_t link_flag = 0;               // byte 14: non-zero when the mouse is reachable
};
std::optional<DeviceInfo> DecodeDeviceInfo(std::span<const uint8_t> reply);

// Report-rate level of a capability byte: 0x10 -> 5, 0x20 -> 6, 0x40 -> 7, anything else 4.
int ReportRateLevel(uint8_t capability);

// GetReportRate: byte 4.
std::optional<int> DecodeReportRate(std::span<const uint8_t> reply);
// report_rate and report_rate_wireless, both the same code.
std::vector<SettingValue> ReportRateSettings(int report_rate);

struct DpiStagesReply {
  int count = 0;                                 // byte 4 low nibble: dpi_flag and dpi_count
  int index = 0;                                 // byte 4 high nibble: dpi_index
  std::array<unsigned, kDpiStagesSent> codes{};  // stage k's X code, bytes 5 + 4k, 6 + 4k
  // Stage k as CodeToDpi reads its code; empty when that lies below 50 DPI or above the sensor's maximum
  // (a garbled reply), which leaves that stage's stored value as it was.
  std::array<std::optional<int>, kDpiStagesSent> values;
};
std::optional<DpiStagesReply> DecodeDpiStages(std::span<const uint8_t> reply, int sensor_id);
// The reply with each stage whose code is what writing its stored value (stored[k]) sends holding that
// value instead (DpiFromReadCode): read back through CodeToDpi it would lose a step at every read and
// write on the sensors whose two codings are not inverses.
DpiStagesReply WithStoredDpi(DpiStagesReply reply, int sensor_id,
                             const std::array<int, kDpiStagesSent>& stored);
std::vector<SettingValue> DpiStagesSettingValues(const DpiStagesReply& reply);

// GetDpiColours: colour k = byte(4 + 3k) + byte(5 + 3k) * 256 + byte(6 + 3k) * 65536.
std::optional<std::array<int, kDpiStagesSent>> DecodeDpiColours(std::span<const uint8_t> reply);
std::vector<SettingValue> DpiColourSettings(const std::array<int, kDpiStagesSent>& colours);

struct LightEffectReply {
  int mode = 0;        // byte 4
  int brightness = 0;  // byte 5 high nibble
  int speed = 0;       // byte 5 low nibble
};
std::optional<LightEffectReply> DecodeLightEffect(std::span<const uint8_t> reply);

struct LiftOffAndSensorReply {
  int liftoff_height = 0;  // byte 4
  int sensor_flag = 0;     // 8 when byte 5 is 1, plus 4 when byte 6 is 1
};
std::optional<LiftOffAndSensorReply> DecodeLiftOffAndSensor(std::span<const uint8_t> reply);
std::vector<SettingValue> LiftOffAndSensorSettings(const LiftOffAndSensorReply& reply);

std::optional<PowerSavingSettings> DecodePowerSaving(std::span<const uint8_t> reply);  // bytes 4..7
std::vector<SettingValue> PowerSavingSettingValues(const PowerSavingSettings& settings);

// GetFirmwareVersion: the version text "%X%02X" of bytes 4 and 5 ("105" for 0x01, 0x05).
std::optional<std::string> DecodeFirmwareVersion(std::span<const uint8_t> reply);
// The version as the main window shows it: first character, ".", last two characters ("105" -> "1.05").
// Text shorter than 3 characters is returned as it is.
std::string FirmwareVersionForDisplay(const std::string& version);
