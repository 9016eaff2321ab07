// Feeds arbitrary bytes to every decoder of device replies and notifications, and the same bytes read as
// macro events through EncodeMacro and the SetMacro packetising, checking the invariants a caller relies
// on. Any out-of-bounds read, overflow or broken invariant aborts.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <span>
#include <vector>

#include "protocol/command_set_replies.h"
#include "protocol/command_set_reports.h"
#include "protocol/dpi_codes.h"
#include "protocol/macro_encoding.h"
#include "protocol/notification_reports.h"
#include "protocol/sensor_limits.h"

namespace {
void Check(bool condition) {
  if (!condition) std::abort();
}

void DecodeReplies(std::span<const uint8_t> reply) {
  // The first reply byte doubles as the sensor number, so the input itself chooses which DPI table
  // the decoders use; an empty reply uses 0.
  const int sensor = reply.empty() ? 0 : reply[0];
  (void)DecodeDeviceInfo(reply);
  (void)DecodeReportRate(reply);
  if (const auto stages = DecodeDpiStages(reply, sensor)) {
    const SensorDpiLimits limits = DpiLimitsForSensor(sensor);
    // A stage may have no value, which passes. One that is present must be at least 50, a fixed
    // floor, and no more than the sensor's maximum.
    for (const auto& value : stages->values) Check(!value || (*value >= 50 && *value <= limits.maximum));
    // Both numbers must fit in four bits.
    Check(stages->count < 16 && stages->index < 16);
    (void)DpiStagesSettingValues(*stages);
  }
  if (const auto colours = DecodeDpiColours(reply)) {
    for (int c : *colours) Check(c >= 0 && c <= 0xFFFFFF);
  }
  (void)DecodeLightEffect(reply);
  (void)DecodeLiftOffAndSensor(reply);
  (void)DecodePowerSaving(reply);
  if (const auto version = DecodeFirmwareVersion(reply)) (void)FirmwareVersionForDisplay(*version);
  const Notification n = DecodeNotification(reply);
  Check(n.stage_count < 16 && n.current_stage < 16);
  (void)NotificationLogLine(reply);
  // Two bytes are needed for the code, low byte first: 0x34 0x12 becomes 0x1234.
  if (reply.size() >= 2) (void)CodeToDpi(sensor, static_cast<unsigned>(reply[0] | (reply[1] << 8)));
}

void EncodeAsMacro(std::span<const uint8_t> bytes) {
  std::vector<MacroEventValue> events;
  // Each event takes three bytes, and one or two left over are ignored. Writing i + 2 < size
  // avoids subtracting from an unsigned size, which would wrap on a short input.
  for (size_t i = 0; i + 2 < bytes.size(); i += 3) {
    const int type = bytes[i] % 9;  // 0..8: every known type and two unknown ones
    // The cast to int16_t carries the sign: FF FF becomes -1, not 65535.
    const int value = static_cast<int16_t>(bytes[i + 1] | (bytes[i + 2] << 8));  // negative delays too
    events.push_back({type, value});
  }
  std::vector<uint8_t> payload;
  const int count = EncodeMacro(bytes.empty() ? 0 : bytes[0], events, payload);
  // Four bytes per encoded event plus one more: 3 events give 13 bytes, none gives 1. The count is
  // the one EncodeMacro returned, not events.size().
  Check(payload.size() == 4 * static_cast<size_t>(count) + 1);
  std::vector<CommandReport> reports;
  const bool sent = BuildSetMacroReports(payload, reports);
  // Must hold both ways: a macro within the limit has to be packetised, and one above it has to be
  // refused.
  Check(sent == (count <= kMaxMacroEvents));
  std::vector<uint8_t> joined;
  for (const CommandReport& r : reports) {
    // Byte 4 is the length of the report's data; it must be within bounds before it is used below
    // to slice the report.
    Check(r.length == kCommandReportLength && size_t{r.bytes[4]} <= kCommandDataMax);
    // The low four bits of byte 3 hold the total number of reports, the same in each of them.
    Check(size_t{static_cast<uint8_t>(r.bytes[3] & 0x0F)} == reports.size());  // 0x01 when alone
    joined.insert(joined.end(), r.bytes.begin() + kCommandDataOffset,
                  r.bytes.begin() + kCommandDataOffset + r.bytes[4]);
  }
  // Joining the data parts in order must give back the payload exactly, with no byte lost,
  // repeated or padded. After a refusal the reports are not compared.
  Check(!sent || joined == payload);
}
}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  const std::span<const uint8_t> bytes(data, size);
  DecodeReplies(bytes);
  EncodeAsMacro(bytes);
  return 0;
}
