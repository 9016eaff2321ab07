/*
 * Decodes the mouse's replies into plain values and turns those into key and text pairs for the
 * settings. Each decoder passes Usable before it indexes the reply, so the length given there must
 * cover the highest byte it reads. DPI stages have a step of their own between the two halves:
 * WithStoredDpi can put stored values back before DpiStagesSettingValues writes them out.
 */
#include "protocol/command_set_replies.h"

#include "base/text.h"
#include "protocol/dpi_codes.h"
#include "protocol/sensor_limits.h"
#include "store/setting_keys.h"

namespace {
// A reply that holds `needed` bytes and was accepted (status byte 1 is 0).
bool Usable(std::span<const uint8_t> reply, size_t needed) {
  // The size test must stay first: it also guards the read of byte 1, since the decoders here ask
  // for at least 5 bytes.
  return reply.size() >= needed && reply[1] == 0;
}

std::string Decimal(int value) {
  return Format("%d", value);
}
}  // namespace

std::optional<DeviceInfo> DecodeDeviceInfo(std::span<const uint8_t> reply) {
  if (!Usable(reply, 15)) return std::nullopt;
  DeviceInfo info;
  // The explicit length keeps zero bytes in the id; reading it as a C string would cut it at the
  // first one.
  info.device_id.assign(reinterpret_cast<const char*>(reply.data() + 4), 4);
  // Low byte first: 0x34, 0x12 gives 0x1234.
  info.device_state = static_cast<uint16_t>(reply[8] | (reply[9] << 8));
  info.sensor_id = reply[10];
  info.report_rate_capability = reply[11];
  info.battery_first = reply[12];
  info.battery_second = reply[13];
  info.link_flag = reply[14];
  return info;
}

int ReportRateLevel(uint8_t capability) {
  switch (capability) {
    case 0x10:
      return 5;
    case 0x20:
      return 6;
    case 0x40:
      return 7;
    default:
      return 4;
  }
}

std::optional<int> DecodeReportRate(std::span<const uint8_t> reply) {
  if (!Usable(reply, 5)) return std::nullopt;
  return reply[4];
}

std::vector<SettingValue> ReportRateSettings(int report_rate) {
  return {{setting_key::kReportRate, Decimal(report_rate)},
          {setting_key::kReportRateWireless, Decimal(report_rate)}};
}

std::optional<DpiStagesReply> DecodeDpiStages(std::span<const uint8_t> reply, int sensor_id) {
  // The last byte read is 6 + 4 * (kDpiStagesSent - 1), which makes 3 + 4 * kDpiStagesSent bytes
  // in all.
  if (!Usable(reply, 3 + 4 * kDpiStagesSent)) return std::nullopt;  // through stage 5's X code
  const int maximum = DpiLimitsForSensor(sensor_id).maximum;
  DpiStagesReply stages;
  // A byte of 0x25 means count 5 and index 2.
  stages.count = reply[4] & 0x0F;
  stages.index = reply[4] >> 4;
  for (size_t k = 0; k < kDpiStagesSent; ++k) {
    const unsigned code = reply[5 + 4 * k] | (reply[6 + 4 * k] << 8);
    // The code is kept even when its value is rejected below, because WithStoredDpi compares
    // codes.
    stages.codes[k] = code;
    const int dpi = CodeToDpi(sensor_id, code);
    if (dpi >= 50 && dpi <= maximum) stages.values[k] = dpi;
  }
  return stages;
}

// Works on its own copy of the reply. sensor_id must be the one the reply was decoded with, or the
// codes are read by another sensor's coding.
DpiStagesReply WithStoredDpi(DpiStagesReply reply, int sensor_id,
                             const std::array<int, kDpiStagesSent>& stored) {
  for (size_t k = 0; k < kDpiStagesSent; ++k) {
    // For a code of another value DpiFromReadCode is CodeToDpi: the decoded stage, or its absence, stays.
    const int dpi = DpiFromReadCode(sensor_id, reply.codes[k], stored[k]);
    // A difference means the code stands for the stored value. This can also fill a stage that
    // DecodeDpiStages left empty.
    if (dpi != CodeToDpi(sensor_id, reply.codes[k])) reply.values[k] = dpi;
  }
  return reply;
}

std::vector<SettingValue> DpiStagesSettingValues(const DpiStagesReply& reply) {
  std::vector<SettingValue> settings = {{setting_key::kDpiFlag, Decimal(reply.count)},
                                        {setting_key::kDpiCount, Decimal(reply.count)},
                                        {setting_key::kDpiIndex, Decimal(reply.index)}};
  for (size_t k = 0; k < reply.values.size(); ++k) {
    // An empty stage adds no pair, so the list can be shorter than the three fixed pairs plus one
    // for each stage.
    if (reply.values[k]) settings.push_back({setting_key::DpiStageValue(k), Decimal(*reply.values[k])});
  }
  return settings;
}

std::optional<std::array<int, kDpiStagesSent>> DecodeDpiColours(std::span<const uint8_t> reply) {
  if (!Usable(reply, 4 + 3 * kDpiStagesSent)) return std::nullopt;
  std::array<int, kDpiStagesSent> colours{};
  for (size_t k = 0; k < colours.size(); ++k) {
    // Low byte first, the order PutColour writes: 0x10, 0x20, 0x30 becomes 0x302010.
    colours[k] = reply[4 + 3 * k] | (reply[5 + 3 * k] << 8) | (reply[6 + 3 * k] << 16);
  }
  return colours;
}

std::vector<SettingValue> DpiColourSettings(const std::array<int, kDpiStagesSent>& colours) {
  std::vector<SettingValue> settings;
  for (size_t k = 0; k < colours.size(); ++k)
    settings.push_back({setting_key::DpiStageColour(k), Decimal(colours[k])});
  return settings;
}

std::optional<LightEffectReply> DecodeLightEffect(std::span<const uint8_t> reply) {
  if (!Usable(reply, 6)) return std::nullopt;
  // The second byte is split as BuildSetLightEffect packs it: 0x42 is brightness 4, speed 2.
  return LightEffectReply{reply[4], reply[5] >> 4, reply[5] & 0x0F};
}

std::optional<LiftOffAndSensorReply> DecodeLiftOffAndSensor(std::span<const uint8_t> reply) {
  if (!Usable(reply, 7)) return std::nullopt;
  // Only the value 1 counts as on, so the flag is 0, 4, 8 or 12; BuildSetLiftOffAndSensor tests
  // the same two bits.
  return LiftOffAndSensorReply{reply[4], (reply[5] == 1 ? 8 : 0) + (reply[6] == 1 ? 4 : 0)};
}

std::vector<SettingValue> LiftOffAndSensorSettings(const LiftOffAndSensorReply& reply) {
  return {{setting_key::kLiftOffHeight, Decimal(reply.liftoff_height)},
          {setting_key::kSensorFlag, Decimal(reply.sensor_flag)}};
}

std::optional<PowerSavingSettings> DecodePowerSaving(std::span<const uint8_t> reply) {
  if (!Usable(reply, 8)) return std::nullopt;
  // Filled by position: the bytes must stay in the order in which the struct declares its members.
  return PowerSavingSettings{reply[4], reply[5], reply[6], reply[7]};
}

std::vector<SettingValue> PowerSavingSettingValues(const PowerSavingSettings& settings) {
  return {{setting_key::kSleepLight, Decimal(settings.sleep_light)},
          {setting_key::kMoveWakeUp, Decimal(settings.move_wakeup)},
          {setting_key::kMoveCloseLight, Decimal(settings.move_closelight)},
          {setting_key::kButtonResponseTime, Decimal(settings.button_respondtime)}};
}

std::optional<std::string> DecodeFirmwareVersion(std::span<const uint8_t> reply) {
  if (!Usable(reply, 6)) return std::nullopt;
  // The second byte is padded to two digits, which lets FirmwareVersionForDisplay take the last
  // two characters as one number.
  return Format("%X%02X", reply[4], reply[5]);
}

std::string FirmwareVersionForDisplay(const std::string& version) {
  // Also protects the substr below: for a single character size() - 2 would wrap round and substr
  // would throw.
  if (version.size() < 3) return version;
  return version.substr(0, 1) + "." + version.substr(version.size() - 2);
}
