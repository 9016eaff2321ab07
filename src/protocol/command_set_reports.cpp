/*
 * Builds the reports that read and change the mouse's settings. A write starts in WriteHeader,
 * puts its data from byte 5 on and ends in Finish, which adds the checksum; a plain read request
 * goes to Finish with only its code set. Finish must come last, since the checksum is computed
 * from the bytes already in place. Macros are the one case that can need several reports, each
 * with its own header and checksum.
 */
#include "protocol/command_set_reports.h"

#include <algorithm>

#include "protocol/dpi_codes.h"
#include "protocol/lighting_defaults.h"
#include "protocol/sensor_limits.h"

namespace {
uint8_t Low(int value) {
  return static_cast<uint8_t>(value & 0xFF);
}

// A one-report write: code, status 0, packet byte 0x01, the length byte; data follows at byte 5.
CommandReport WriteHeader(CommandCode code, size_t length, int data_length) {
  // The length here is that of the whole report; data_length is only the number stored in byte 4
  // and is not checked against what the builder writes.
  CommandReport request = CommandReport::Request(static_cast<uint8_t>(code), length);
  request.bytes[3] = 0x01;
  request.bytes[4] = Low(data_length);
  return request;
}

// Low byte first, and bits above the 24th are dropped. The caller makes sure that three bytes fit
// at the offset.
void PutColour(CommandReport& request, size_t offset, int colour) {
  request.bytes[offset] = Low(colour);
  request.bytes[offset + 1] = Low(colour >> 8);
  request.bytes[offset + 2] = Low(colour >> 16);
}

CommandReport Finish(CommandReport request) {
  WriteCommandChecksum(request.span());
  return request;
}
}  // namespace

CommandReport BuildReadRequest(CommandCode code) {
  return Finish(CommandReport::Request(static_cast<uint8_t>(code)));
}

CommandReport BuildBeginSettingsRead() {
  return Finish(WriteHeader(CommandCode::BeginSettingsRead, kCommandReportLength, 0));
}

CommandReport BuildSetReportRate(int report_rate) {
  CommandReport request = WriteHeader(CommandCode::SetReportRate, kLongCommandReportLength, 1);
  request.bytes[5] = Low(report_rate);
  return Finish(request);
}

CommandReport BuildSetDpiStages(int sensor_id, const DpiStagesSettings& settings) {
  CommandReport request = WriteHeader(CommandCode::SetDpiStages, kCommandReportLength, 37);
  // Each field keeps to its nibble: a count of 16 or more must not spill into the index.
  request.bytes[5] = static_cast<uint8_t>(((settings.dpi_index & 0x0F) << 4) | (settings.dpi_count & 0x0F));
  const SensorDpiLimits limits = DpiLimitsForSensor(sensor_id);
  for (int k = 0; k < kDpiStagesSent; ++k) {
    // Clamped before it is coded, so a stored value outside the sensor's limits does not reach
    // DpiToCode.
    const int dpi = ClampDpiToLimits(settings.values[static_cast<size_t>(k)], limits);
    const int code = DpiToCode(sensor_id, dpi);
    const size_t offset = 6 + 4 * static_cast<size_t>(k);
    // The same code goes out twice, low byte first each time. Stage k starts at 6 + 4k, so stage 2
    // fills bytes 14 to 17.
    request.bytes[offset] = Low(code);
    request.bytes[offset + 1] = Low(code >> 8);
    request.bytes[offset + 2] = Low(code);
    request.bytes[offset + 3] = Low(code >> 8);
  }
  return Finish(request);
}

CommandReport BuildSetDpiColours(const std::array<int, kDpiStagesSent>& colours) {
  CommandReport request = WriteHeader(CommandCode::SetDpiColours, kLongCommandReportLength, 18);
  // Colours start at byte 5 here but at byte 4 in DecodeDpiColours, because a reply carries no
  // report id.
  for (size_t k = 0; k < colours.size(); ++k) PutColour(request, 5 + 3 * k, colours[k]);
  return Finish(request);
}

CommandReport BuildSetLiftOffAndSensor(int liftoff_height, int sensor_flag) {
  CommandReport request = WriteHeader(CommandCode::SetLiftOffAndSensor, kLongCommandReportLength, 5);
  request.bytes[5] = Low(liftoff_height);
  // A flag of 12 sets both bytes and 8 only the first; other bits are ignored.
  request.bytes[6] = (sensor_flag & 8) != 0 ? 1 : 0;
  request.bytes[7] = (sensor_flag & 4) != 0 ? 1 : 0;
  return Finish(request);
}

CommandReport BuildSetPowerSaving(const PowerSavingSettings& settings) {
  CommandReport request = WriteHeader(CommandCode::SetPowerSaving, kLongCommandReportLength, 4);
  request.bytes[5] = Low(settings.sleep_light);
  request.bytes[6] = Low(settings.move_wakeup);
  request.bytes[7] = Low(settings.move_closelight);
  request.bytes[8] = Low(settings.button_respondtime);
  return Finish(request);
}

CommandReport BuildSetLightEffect(const LightEffectSettings& settings) {
  // The length starts at 0 because it depends on the mode; the switch below sets it.
  CommandReport request = WriteHeader(CommandCode::SetLightEffect, kLongCommandReportLength, 0);
  const int mode = settings.mode;
  if (mode < 0 || mode > 5) return Finish(request);  // a mode the mouse has no layout for: header only
  request.bytes[5] = Low(mode);
  // Only the speed can spill: brightness << 4 loses its high bits in the byte anyway.
  request.bytes[6] = Low((settings.brightness << 4) | (settings.speed & 0x0F));
  switch (mode) {
    case 1:
      // Counts the mode, the brightness and speed byte, and the zero at byte 7.
      request.bytes[4] = 3;
      request.bytes[7] = 0;
      break;
    case 2:
      // Three bytes before the colours and 21 of colour data, which is seven colours of three
      // bytes; a change in the number of colours must change this too.
      request.bytes[4] = 24;
      request.bytes[7] = kLightColourCount;
      for (size_t i = 0; i < settings.colours.size(); ++i) PutColour(request, 8 + 3 * i, settings.colours[i]);
      break;
    case 3:
      // Two leading bytes plus one colour; the other colours of the settings are not sent in this
      // mode.
      request.bytes[4] = 5;
      PutColour(request, 7, settings.colours[0]);
      break;
    default:  // 0, 4, 5
      request.bytes[4] = 2;
      break;
  }
  return Finish(request);
}

CommandReport BuildResetLighting(LightingReset which) {
  const bool factory = which == LightingReset::Factory;
  // Byte 4 tells the two resets apart here; the data byte below is the same for both.
  CommandReport request =
      WriteHeader(CommandCode::ResetLighting, kCommandReportLength, factory ? 0x04 : 0x01);
  const LightDefaultRecord defaults;
  // The speed is not masked, so its default must stay at 15 or lower to keep out of the brightness
  // bits.
  request.bytes[5] = static_cast<uint8_t>((defaults.brightness << 4) | defaults.speed);
  return Finish(request);
}

CommandReport BuildResetDevice() {
  CommandReport request = WriteHeader(CommandCode::ResetDevice, kCommandReportLength, 1);
  request.bytes[5] = 0xFF;
  return Finish(request);
}

CommandReport BuildSetButtons(const ButtonTable& table) {
  CommandReport request = WriteHeader(CommandCode::SetButtons, kCommandReportLength, 15);
  for (size_t slot = 0; slot < kButtonSlotsSent; ++slot) {
    // Slot n lands at 5 + 3n, so the last one sent, slot 8, fills bytes 29 to 31. Later slots of
    // the table stay behind.
    std::copy(table[slot].begin(), table[slot].end(), request.bytes.begin() + 5 + 3 * slot);
  }
  return Finish(request);
}

bool BuildSetMacroReports(std::span<const uint8_t> payload, std::vector<CommandReport>& reports) {
  // Cleared before the checks, so a false return leaves an empty list and no reports from an
  // earlier call.
  reports.clear();
  const size_t length = payload.size();
  if (length == 0) return false;
  // Rounds up: a payload of exactly kCommandDataMax bytes is one packet, one byte more makes two.
  const size_t packets = (length + kCommandDataMax - 1) / kCommandDataMax;
  // The packet count shares byte 3 with the index and has only the low four bits for itself.
  if (packets > kMaxMacroPackets) return false;
  // Byte 3 keeps the 0x01 of WriteHeader, which is also what the formula below gives for packet 0
  // of 1.
  if (packets == 1) {
    CommandReport request =
        WriteHeader(CommandCode::SetMacro, kCommandReportLength, static_cast<int>(length));
    std::copy(payload.begin(), payload.end(), request.bytes.begin() + kCommandDataOffset);
    reports.push_back(Finish(request));
    return true;
  }
  for (size_t i = 0; i < packets; ++i) {
    const size_t start = kCommandDataMax * i;
    // Full packets up to the last, which takes what is left; it is at least one byte because of
    // the rounding above.
    const size_t chunk = std::min(kCommandDataMax, length - start);
    CommandReport request = WriteHeader(CommandCode::SetMacro, kCommandReportLength, static_cast<int>(chunk));
    // Zero-based index in the high four bits, total in the low: the second of three packets
    // carries 0x13.
    request.bytes[3] = static_cast<uint8_t>((i << 4) | packets);
    std::copy_n(payload.begin() + static_cast<std::ptrdiff_t>(start), chunk,
                request.bytes.begin() + kCommandDataOffset);
    reports.push_back(Finish(request));
  }
  return true;
}
