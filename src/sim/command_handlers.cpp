// The mouse's side of the command set: each handler reads its request field by field (report id at
// byte 0, command 1, packet byte 3, length byte 4, data from byte 5) and applies it to the MouseState or
// answers from it. Written from the protocol, not from the host's builders, so that a wrong builder shows
// up as a refused request or as a state the test did not expect.
#include <algorithm>

#include "sim/virtual_mouse.h"

namespace sim {
namespace {

constexpr size_t kLengthByte = 4;
constexpr size_t kPacketByte = 3;
constexpr size_t kData = 5;
constexpr size_t kDataMax = 27;

// Request byte i, 0 beyond the report (the mouse checked the length before any handler runs).
uint8_t At(std::span<const uint8_t> request, size_t i) {
  return i < request.size() ? request[i] : 0;
}

uint16_t Word(std::span<const uint8_t> request, size_t i) {
  return static_cast<uint16_t>(At(request, i) | (At(request, i + 1) << 8));
}

uint32_t Colour(std::span<const uint8_t> request, size_t i) {
  return At(request, i) | (At(request, i + 1) << 8) | (static_cast<uint32_t>(At(request, i + 2)) << 16);
}

void PutColour(std::vector<uint8_t>& data, uint32_t colour) {
  data.push_back(static_cast<uint8_t>(colour & 0xFF));
  data.push_back(static_cast<uint8_t>((colour >> 8) & 0xFF));
  data.push_back(static_cast<uint8_t>((colour >> 16) & 0xFF));
}

CommandAnswer Ack() {
  return {};
}

CommandAnswer Refuse() {
  CommandAnswer answer;
  answer.status = kStatusMalformed;
  return answer;
}

CommandAnswer Data(std::vector<uint8_t> data) {
  CommandAnswer answer;
  answer.data = std::move(data);
  return answer;
}

// A one-report write: packet byte 0x01 and the length byte the command always carries.
bool SingleWrite(std::span<const uint8_t> request, uint8_t length) {
  return At(request, kPacketByte) == 0x01 && At(request, kLengthByte) == length;
}

CommandAnswer AnswerDeviceInfo(MouseState& state, std::span<const uint8_t> /*request*/) {
  std::vector<uint8_t> data(11, 0);
  for (size_t i = 0; i < 4 && i < state.device_id.size(); ++i) {
    data[i] = static_cast<uint8_t>(state.device_id[i]);
  }
  data[4] = static_cast<uint8_t>(state.info_word & 0xFF);
  data[5] = static_cast<uint8_t>(state.info_word >> 8);
  data[6] = state.sensor_id;
  data[7] = state.report_rate_capability;
  data[8] = state.battery_first;
  data[9] = state.battery_second;
  data[10] = state.link;
  return Data(std::move(data));
}

// ---- report rate ----

bool IsReportRateCode(uint8_t code) {
  return code == 1 || code == 2 || code == 4 || code == 8 || code == 16 || code == 32 || code == 64;
}

CommandAnswer SetReportRate(MouseState& state, std::span<const uint8_t> request) {
  if (!SingleWrite(request, 1) || !IsReportRateCode(At(request, kData))) return Refuse();
  state.settings.report_rate = At(request, kData);
  return Ack();
}

CommandAnswer GetReportRate(MouseState& state, std::span<const uint8_t>) {
  return Data({state.settings.report_rate});
}

// ---- DPI stages and colours ----

CommandAnswer SetDpiStages(MouseState& state, std::span<const uint8_t> request) {
  // 37 is what the host always sends, though only 25 bytes carry data.
  if (!SingleWrite(request, 37)) return Refuse();
  MouseSettings& s = state.settings;
  s.dpi_count = At(request, kData) & 0x0F;
  s.dpi_index = At(request, kData) >> 4;
  for (size_t k = 0; k < kSimDpiStages; ++k) {
    s.dpi_x[k] = Word(request, 6 + 4 * k);
    s.dpi_y[k] = Word(request, 8 + 4 * k);
  }
  return Ack();
}

CommandAnswer GetDpiStages(MouseState& state, std::span<const uint8_t>) {
  const MouseSettings& s = state.settings;
  std::vector<uint8_t> data{static_cast<uint8_t>((s.dpi_index << 4) | (s.dpi_count & 0x0F))};
  for (size_t k = 0; k < kSimDpiStages; ++k) {
    for (uint16_t code : {s.dpi_x[k], s.dpi_y[k]}) {
      data.push_back(static_cast<uint8_t>(code & 0xFF));
      data.push_back(static_cast<uint8_t>(code >> 8));
    }
  }
  return Data(std::move(data));
}

CommandAnswer SetDpiColours(MouseState& state, std::span<const uint8_t> request) {
  if (!SingleWrite(request, 18)) return Refuse();
  for (size_t k = 0; k < kSimDpiStages; ++k) state.settings.dpi_colours[k] = Colour(request, kData + 3 * k);
  return Ack();
}

CommandAnswer GetDpiColours(MouseState& state, std::span<const uint8_t>) {
  std::vector<uint8_t> data;
  for (uint32_t colour : state.settings.dpi_colours) PutColour(data, colour);
  return Data(std::move(data));
}

// ---- lighting ----

// The length byte each mode's SetLightEffect carries; -1 for a mode the mouse does not have.
int LightEffectLength(int mode) {
  switch (mode) {
    case 0:
    case 4:
    case 5:
      return 2;
    case 1:
      return 3;
    case 2:
      return 24;
    case 3:
      return 5;
    default:
      return -1;
  }
}

CommandAnswer SetLightEffect(MouseState& state, std::span<const uint8_t> request) {
  if (At(request, kPacketByte) != 0x01) return Refuse();
  const int length = At(request, kLengthByte);
  // The host sends a mode it cannot describe (6 or more) as the bare header: nothing to apply.
  if (length == 0) return Ack();
  const int mode = At(request, kData);
  if (LightEffectLength(mode) != length) return Refuse();
  if (mode == 2 && At(request, 7) != kSimLightColours) return Refuse();
  LightModeSettings& light = state.settings.lights[static_cast<size_t>(mode)];
  light.brightness = At(request, 6) >> 4;
  light.speed = At(request, 6) & 0x0F;
  if (mode == 2) {
    for (size_t i = 0; i < kSimLightColours; ++i) light.colours[i] = Colour(request, 8 + 3 * i);
  } else if (mode == 3) {
    light.colours[0] = Colour(request, 7);
  }
  state.settings.light_mode = static_cast<uint8_t>(mode);
  return Ack();
}

// Mirrors the write: mode, brightness << 4 | speed, then what that mode carries.
CommandAnswer GetLightEffect(MouseState& state, std::span<const uint8_t>) {
  const int mode = state.settings.light_mode;
  const LightModeSettings& light = state.settings.lights[static_cast<size_t>(mode % kSimLightModes)];
  std::vector<uint8_t> data{static_cast<uint8_t>(mode),
                            static_cast<uint8_t>((light.brightness << 4) | (light.speed & 0x0F))};
  if (mode == 1) {
    data.push_back(0);
  } else if (mode == 2) {
    data.push_back(kSimLightColours);
    for (uint32_t colour : light.colours) PutColour(data, colour);
  } else if (mode == 3) {
    PutColour(data, light.colours[0]);
  }
  return Data(std::move(data));
}

// Bytes 4 and 5 are a pair, not a length and data: the mode to fall back to and its brightness << 4 |
// speed. Every mode's record returns to the factory one first.
CommandAnswer ResetLighting(MouseState& state, std::span<const uint8_t> request) {
  if (At(request, kPacketByte) != 0x01) return Refuse();
  const int mode = At(request, 4);
  if (LightEffectLength(mode) < 0) return Refuse();
  state.settings.lights = state.factory.lights;
  LightModeSettings& light = state.settings.lights[static_cast<size_t>(mode)];
  light.brightness = At(request, 5) >> 4;
  light.speed = At(request, 5) & 0x0F;
  state.settings.light_mode = static_cast<uint8_t>(mode);
  return Ack();
}

// ---- lift-off, sensor, power ----

CommandAnswer SetLiftOffAndSensor(MouseState& state, std::span<const uint8_t> request) {
  if (!SingleWrite(request, 5)) return Refuse();
  state.settings.liftoff_height = At(request, 5);
  state.settings.sensor_option_8 = At(request, 6);
  state.settings.sensor_option_4 = At(request, 7);
  return Ack();
}

CommandAnswer GetLiftOffAndSensor(MouseState& state, std::span<const uint8_t>) {
  const MouseSettings& s = state.settings;
  return Data({s.liftoff_height, s.sensor_option_8, s.sensor_option_4, 0, 0});
}

CommandAnswer SetPowerSaving(MouseState& state, std::span<const uint8_t> request) {
  if (!SingleWrite(request, 4)) return Refuse();
  MouseSettings& s = state.settings;
  s.sleep_light = At(request, 5);
  s.move_wakeup = At(request, 6);
  s.move_closelight = At(request, 7);
  s.button_respondtime = At(request, 8);
  return Ack();
}

CommandAnswer GetPowerSaving(MouseState& state, std::span<const uint8_t>) {
  const MouseSettings& s = state.settings;
  return Data({s.sleep_light, s.move_wakeup, s.move_closelight, s.button_respondtime});
}

// ---- buttons and macros ----

CommandAnswer SetButtons(MouseState& state, std::span<const uint8_t> request) {
  if (!SingleWrite(request, 15)) return Refuse();
  // Slots 0..8 travel; the mouse keeps what it has in 9..20.
  for (size_t slot = 0; slot < 9; ++slot) {
    for (size_t b = 0; b < 3; ++b) state.settings.buttons[slot][b] = At(request, kData + 3 * slot + b);
  }
  return Ack();
}

// Packets arrive in order, each acknowledged by itself. A packet out of order, or one whose length does
// not fit its place, drops the payload being assembled: the mouse keeps the macro it had rather than a
// spliced one.
CommandAnswer SetMacro(MouseState& state, std::span<const uint8_t> request) {
  MacroAssembly& assembly = state.macro_assembly;
  const uint8_t packet = At(request, kPacketByte);
  const int index = packet >> 4;
  const int count = packet & 0x0F;
  const size_t length = At(request, kLengthByte);
  CommandAnswer answer;
  answer.packet = packet;

  const bool last = index == count - 1;
  bool fits =
      count >= 1 && index < count && length >= 1 && length <= kDataMax && (last || length == kDataMax);
  if (fits && index == 0) {
    assembly = MacroAssembly{true, count, 0, {}};
  } else if (fits) {
    fits = assembly.active && assembly.packet_count == count && assembly.next_index == index;
  }
  if (!fits) {
    assembly = MacroAssembly{};
    answer.status = kStatusMalformed;
    return answer;
  }
  for (size_t i = 0; i < length; ++i) assembly.payload.push_back(At(request, kData + i));
  ++assembly.next_index;
  if (!last) return answer;

  std::vector<uint8_t> payload = std::move(assembly.payload);
  assembly = MacroAssembly{};
  // Slot byte, then whole four-byte events, for a slot the button table has.
  if ((payload.size() - 1) % 4 != 0 || payload[0] >= kSimButtonSlots) {
    answer.status = kStatusMalformed;
    return answer;
  }
  state.settings.macros[payload[0]] = std::move(payload);
  return answer;
}

// ---- the rest ----

CommandAnswer BeginSettingsRead(MouseState&, std::span<const uint8_t>) {
  return Ack();
}

CommandAnswer ResetDevice(MouseState& state, std::span<const uint8_t> request) {
  if (!SingleWrite(request, 1) || At(request, kData) != 0xFF) return Refuse();
  state.settings = state.factory;
  state.macro_assembly = MacroAssembly{};
  ++state.resets;
  return Ack();
}

CommandAnswer GetFirmwareVersion(MouseState& state, std::span<const uint8_t>) {
  return Data({state.firmware_major, state.firmware_minor});
}

// A lighting command reaches a mouse without lights as a code it lacks: acknowledged, nothing applied.
CommandHandler Lighting(CommandAnswer (*handler)(MouseState&, std::span<const uint8_t>)) {
  return [handler](MouseState& state, std::span<const uint8_t> request) {
    return state.has_lights ? handler(state, request) : Ack();
  };
}

}  // namespace

std::map<uint8_t, CommandHandler> DefaultCommandHandlers() {
  return {
      {0x02, SetReportRate},
      {0x03, SetDpiStages},
      {0x04, SetDpiColours},
      {0x05, Lighting(SetLightEffect)},
      {0x06, SetLiftOffAndSensor},
      {0x07, SetPowerSaving},
      {0x08, SetMacro},
      {0x09, SetButtons},
      {0x0E, Lighting(ResetLighting)},
      {0x0F, ResetDevice},
      {kCommandGetDeviceInfo, AnswerDeviceInfo},
      {0x11, BeginSettingsRead},
      {0x12, GetReportRate},
      {0x13, GetDpiStages},
      {0x14, GetDpiColours},
      {0x15, Lighting(GetLightEffect)},
      {0x16, GetLiftOffAndSensor},
      {0x17, GetPowerSaving},
      {0x20, GetFirmwareVersion},
  };
}

}  // namespace sim
