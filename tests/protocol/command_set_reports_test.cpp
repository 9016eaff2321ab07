/*
 * Checks the exact bytes of the reports sent to the device: read requests, settings writes, resets
 * and macros split over several packets. Nearly every test hands a built report to ExpectReport
 * with a map of its non-zero bytes, which also catches stray bytes and a wrong checksum. The macro
 * tests go on to check how a payload is cut into packets and that the pieces join back into the
 * same bytes.
 */
#include "protocol/command_set_reports.h"

#include <gtest/gtest.h>

#include <map>
#include <numeric>
#include <vector>

#include "protocol/macro_encoding.h"

namespace {
using ByteMap = std::map<size_t, uint8_t>;

// The report has exactly `length` bytes, the given non-zero bytes, zeros elsewhere (bytes 33.. too) and a
// checksum over bytes 5..31.
void ExpectReport(const CommandReport& report, size_t length, const ByteMap& expected, const char* name) {
  // Names the case in each failure below. The ASSERT on the length leaves only this helper, so the
  // calling test carries on with its next report.
  SCOPED_TRACE(name);
  ASSERT_EQ(report.length, length);
  unsigned sum = 0;
  // Bytes 1 to 4, the command and the header, stay outside the sum, and only the low byte of the
  // total is sent.
  for (size_t i = 5; i < 32; ++i) sum += report.bytes[i];
  for (size_t i = 0; i < report.bytes.size(); ++i) {
    // The checksum is worked out from the report itself, so the expected maps do not list byte 32.
    if (i == 32) {
      EXPECT_EQ(report.bytes[i], sum & 0xFF) << "checksum";
      continue;
    }
    const auto it = expected.find(i);
    EXPECT_EQ(report.bytes[i], it == expected.end() ? 0 : it->second) << "byte " << i;
  }
}

TEST(CommandSet, ReadRequestsCarryOnlyTheCode) {
  for (CommandCode code :
       {CommandCode::GetDeviceInfo, CommandCode::GetReportRate, CommandCode::GetDpiStages,
        CommandCode::GetDpiColours, CommandCode::GetLightEffect, CommandCode::GetLiftOffAndSensor,
        CommandCode::GetPowerSaving, CommandCode::GetFirmwareVersion}) {
    // With no data after the header the checksum is 0 as well, leaving the command code as the one
    // non-zero byte.
    ExpectReport(BuildReadRequest(code), 33, {{1, static_cast<uint8_t>(code)}}, "read");
  }
  ExpectReport(BuildBeginSettingsRead(), 33, {{1, 0x11}, {3, 0x01}}, "begin settings read");
}

TEST(CommandSet, FixedLayoutWrites) {
  ExpectReport(BuildSetReportRate(64), 65, {{1, 0x02}, {3, 1}, {4, 1}, {5, 64}}, "report rate");
  // Option 8 travels as a 1 in byte 6 and option 4 as a 1 in byte 7. DecodeLiftOffAndSensor finds
  // the same pair at bytes 5 and 6, because a reply has no report id in front.
  ExpectReport(BuildSetLiftOffAndSensor(2, 4 | 8 | 16), 65,
               {{1, 0x06}, {3, 1}, {4, 5}, {5, 2}, {6, 1}, {7, 1}}, "lift-off, both options");
  ExpectReport(BuildSetLiftOffAndSensor(1, 16), 65, {{1, 0x06}, {3, 1}, {4, 5}, {5, 1}},
               "third option does not travel");
  ExpectReport(BuildSetLiftOffAndSensor(1, 4), 65, {{1, 0x06}, {3, 1}, {4, 5}, {5, 1}, {7, 1}},
               "first option");
  // The third value is 0, so byte 7 is absent from the map and thereby expected to be zero.
  ExpectReport(BuildSetPowerSaving({36, 1, 0, 20}), 65, {{1, 0x07}, {3, 1}, {4, 4}, {5, 36}, {6, 1}, {8, 20}},
               "power saving");
  ExpectReport(BuildResetLighting(LightingReset::BeforeRead), 33, {{1, 0x0E}, {3, 1}, {4, 0x01}, {5, 0x42}},
               "reset lighting before read");
  ExpectReport(BuildResetLighting(LightingReset::Factory), 33, {{1, 0x0E}, {3, 1}, {4, 0x04}, {5, 0x42}},
               "reset lighting factory");
  ExpectReport(BuildResetDevice(), 33, {{1, 0x0F}, {3, 1}, {4, 1}, {5, 0xFF}}, "reset device");
}

TEST(CommandSet, DpiStagesClampConvertAndRepeatEachCode) {
  DpiStagesSettings s;
  s.dpi_index = 2;
  s.dpi_count = 7;                              // more than travel: still in the nibble
  s.values = {0, 400, 800, 1600, 3200, 99999};  // below the minimum and above the maximum
  ByteMap expected = {{1, 0x03}, {3, 1}, {4, 37}, {5, 0x27}};
  // Sensor 4: 0 -> 100 -> 1; 400 -> 4; 800 -> 8; 1600 -> 16; 3200 -> 32; 99999 -> 8000 -> 47.
  const int sensor4[6] = {1, 4, 8, 16, 32, 47};
  for (size_t k = 0; k < 6; ++k) {
    // Each stage takes four bytes from 6 + 4k: its code with the low byte first, then the same
    // code again. These codes fit in one byte, so the high bytes at 7 + 4k and 9 + 4k stay zero.
    expected[6 + 4 * k] = static_cast<uint8_t>(sensor4[k]);
    expected[8 + 4 * k] = static_cast<uint8_t>(sensor4[k]);
  }
  ExpectReport(BuildSetDpiStages(4, s), 33, expected, "sensor 4");

  // Sensor 150 sends up to 38000: code 759 = 0x02F7 needs both bytes.
  s.values = {38000, 50000, 100, 100, 100, 100};
  s.dpi_index = 0;
  s.dpi_count = 6;
  expected = {{1, 0x03}, {3, 1},    {4, 37},    {5, 0x06},  {6, 0xF7},  {7, 0x02},
              {8, 0xF7}, {9, 0x02}, {10, 0xF7}, {11, 0x02}, {12, 0xF7}, {13, 0x02}};
  // Sensor 150's codes here follow dpi / 50 - 1: 100 gives 1 and 38000 gives 759. Stage 1's 50000
  // is first limited to 38000, so it repeats stage 0's bytes.
  for (size_t k = 2; k < 6; ++k) {
    expected[6 + 4 * k] = 1;
    expected[8 + 4 * k] = 1;
  }
  ExpectReport(BuildSetDpiStages(150, s), 33, expected, "sensor 150");
}

TEST(CommandSet, DpiStageNibblesDoNotSpill) {
  DpiStagesSettings s;
  s.dpi_index = 1;
  s.dpi_count = 17;
  s.values = {1600, 1600, 1600, 1600, 1600, 1600};
  // The count 17 is 0x11, of which only the low nibble 1 is kept beside index 1 in the high
  // nibble. Adding the whole number would give 0x21 and so change the index.
  EXPECT_EQ(BuildSetDpiStages(0, s).bytes[5], 0x11);
}

TEST(CommandSet, DpiColoursLowByteFirst) {
  // Colour k starts at byte 5 + 3k, so the lone 0xFF moves from the first to the second to the
  // third byte of its group for 0x0000FF, 0x00FF00 and 0xFF0000.
  ByteMap expected = {{1, 0x04},  {3, 1},     {4, 18},    {5, 0xFF}, {9, 0xFF},
                      {13, 0xFF}, {14, 0x56}, {15, 0x34}, {16, 0x12}};
  ExpectReport(BuildSetDpiColours({255, 65280, 16711680, 0x123456, 0, 0}), 65, expected, "colours");
}

TEST(CommandSet, LightEffectByMode) {
  LightEffectSettings light;
  light.brightness = 4;
  light.speed = 2;
  // The colours stay set while the mode changes, so the modes that send none are shown to leave
  // them out.
  light.colours = {0x0000FF, 0x00FF00, 0xFF0000, 0x010203, 0, 0, 0xABCDEF};
  light.mode = 0;
  ExpectReport(BuildSetLightEffect(light), 65, {{1, 5}, {3, 1}, {4, 2}, {6, 0x42}}, "mode 0");
  light.mode = 4;
  ExpectReport(BuildSetLightEffect(light), 65, {{1, 5}, {3, 1}, {4, 2}, {5, 4}, {6, 0x42}}, "mode 4");
  light.mode = 5;
  ExpectReport(BuildSetLightEffect(light), 65, {{1, 5}, {3, 1}, {4, 2}, {5, 5}, {6, 0x42}}, "mode 5");
  light.mode = 1;
  ExpectReport(BuildSetLightEffect(light), 65, {{1, 5}, {3, 1}, {4, 3}, {5, 1}, {6, 0x42}}, "mode 1");
  light.mode = 3;
  // Mode 3 sends the first colour alone, at bytes 7 to 9.
  ExpectReport(BuildSetLightEffect(light), 65, {{1, 5}, {3, 1}, {4, 5}, {5, 3}, {6, 0x42}, {7, 0xFF}},
               "mode 3");
  light.mode = 2;
  // Mode 2 puts the number of colours in byte 7 and the colours from byte 8, three bytes each.
  // Length 24 is mode, packed byte and count plus 7 x 3, and the last colour ends at byte 28.
  ExpectReport(BuildSetLightEffect(light), 65,
               {{1, 5},
                {3, 1},
                {4, 24},
                {5, 2},
                {6, 0x42},
                {7, 7},
                {8, 0xFF},
                {12, 0xFF},
                {16, 0xFF},
                {17, 0x03},
                {18, 0x02},
                {19, 0x01},
                {26, 0xEF},
                {27, 0xCD},
                {28, 0xAB}},
               "mode 2: exactly seven colours");
  // For these modes even the mode, brightness and speed bytes stay zero, as does the length in
  // byte 4.
  for (int mode : {6, 7, 255, -1}) {
    light.mode = mode;
    ExpectReport(BuildSetLightEffect(light), 65, {{1, 5}, {3, 1}}, "no layout: header only");
  }
  light.mode = 4;
  light.brightness = 1;
  light.speed = 0x13;  // a speed beyond the nibble must not change the brightness
  EXPECT_EQ(BuildSetLightEffect(light).bytes[6], 0x13);
}

TEST(CommandSet, ButtonsSendSlotsZeroToEight) {
  ButtonTable table = DefaultButtonTable();
  table[8] = {0x90, 0x48, 0x00};
  // Slot k sits at byte 5 + 3k, so slot 8 fills bytes 29 to 31. Slot 9 would begin at byte 32,
  // which belongs to the checksum.
  table[9] = {0x70, 0x01, 0x06};  // never travels
  ByteMap expected = {{1, 0x09},  {3, 1},     {4, 15},    {5, 0x10},  {6, 0x01},  {8, 0x10},
                      {9, 0x02},  {11, 0x10}, {12, 0x04}, {14, 0x10}, {15, 0x08}, {17, 0x10},
                      {18, 0x10}, {20, 0x40}, {21, 0x01}, {29, 0x90}, {30, 0x48}};
  ExpectReport(BuildSetButtons(table), 33, expected, "buttons");
}

std::vector<uint8_t> MacroPayload(int events) {
  // One leading byte plus four per event, the size of a macro payload. The counting values
  // (wrapping after 255) make a shifted or repeated byte show up.
  std::vector<uint8_t> payload(1 + 4 * static_cast<size_t>(events));
  std::iota(payload.begin(), payload.end(), uint8_t{1});
  return payload;
}

TEST(MacroPackets, SixEventsFitOneReport) {
  const std::vector<uint8_t> payload = MacroPayload(6);
  std::vector<CommandReport> reports;
  ASSERT_TRUE(BuildSetMacroReports(payload, reports));
  ASSERT_EQ(reports.size(), 1u);
  // 1 + 6 x 4 = 25 bytes fit within the 27 a packet can carry, so byte 3 says packet 0 of 1.
  ByteMap expected = {{1, 0x08}, {3, 0x01}, {4, 25}};
  for (size_t i = 0; i < payload.size(); ++i) expected[5 + i] = payload[i];
  ExpectReport(reports[0], 33, expected, "six events");
}

TEST(MacroPackets, SevenEventsSplitIntoTwoPackets) {
  // L = 29: packet 0 of 2 carries payload bytes 0..26, packet 1 of 2 bytes 27 and 28.
  const std::vector<uint8_t> payload = MacroPayload(7);
  std::vector<CommandReport> reports;
  ASSERT_TRUE(BuildSetMacroReports(payload, reports));
  ASSERT_EQ(reports.size(), 2u);
  // Byte 3 holds the packet's index in the high nibble and the packet count in the low one: 0x02,
  // then 0x12. Byte 4 is the length of this packet's share, not of the whole payload.
  ByteMap first = {{1, 0x08}, {3, 0x02}, {4, 27}};
  for (size_t i = 0; i < 27; ++i) first[5 + i] = payload[i];
  ExpectReport(reports[0], 33, first, "packet 0");
  ExpectReport(reports[1], 33, {{1, 0x08}, {3, 0x12}, {4, 2}, {5, payload[27]}, {6, payload[28]}},
               "packet 1");
}

TEST(MacroPackets, PacketCountsAndLastLengths) {
  struct Case {
    int events;
    size_t packets;
    uint8_t last_length;
  } cases[] = {{0, 1, 1}, {13, 2, 26}, {20, 3, 27}, {47, 7, 27}, {101, 15, 27}};
  for (const Case& c : cases) {
    std::vector<CommandReport> reports;
    ASSERT_TRUE(BuildSetMacroReports(MacroPayload(c.events), reports)) << c.events;
    ASSERT_EQ(reports.size(), c.packets) << c.events;
    for (size_t i = 0; i < reports.size(); ++i) {
      const uint8_t packet_byte = c.packets == 1 ? 0x01 : static_cast<uint8_t>((i << 4) | c.packets);
      EXPECT_EQ(reports[i].bytes[3], packet_byte) << c.events << " packet " << i;
      EXPECT_EQ(reports[i].bytes[4], i + 1 == reports.size() ? c.last_length : 27)
          << c.events << " packet " << i;
    }
  }
}

TEST(MacroPackets, RefusesWhatTheCountNibbleCannotHold) {
  // Starts with three reports so that a refusal can be seen to empty the list.
  std::vector<CommandReport> reports(3);
  // 102 events make 409 bytes, which need 16 packets, one more than the count nibble holds.
  EXPECT_FALSE(BuildSetMacroReports(MacroPayload(102), reports));
  EXPECT_TRUE(reports.empty());
  EXPECT_FALSE(BuildSetMacroReports(MacroPayload(255), reports));
  EXPECT_FALSE(BuildSetMacroReports({}, reports));
  EXPECT_TRUE(reports.empty());
}

TEST(MacroPackets, EncodedMacroEndToEnd) {
  // Seven key events from EncodeMacro travel as two packets whose data joins back to the payload.
  std::vector<MacroEventValue> events;
  for (int i = 0; i < 7; ++i) events.push_back({2 + (i % 2), 65 + i});
  std::vector<uint8_t> payload;
  ASSERT_EQ(EncodeMacro(4, events, payload), 7);
  std::vector<CommandReport> reports;
  ASSERT_TRUE(BuildSetMacroReports(payload, reports));
  std::vector<uint8_t> joined;
  // Byte 4 limits how much is taken from each report, so the zero padding and checksum of the
  // short second packet do not end up in the joined data.
  for (const CommandReport& r : reports)
    joined.insert(joined.end(), r.bytes.begin() + 5, r.bytes.begin() + 5 + r.bytes[4]);
  EXPECT_EQ(joined, payload);
}
}  // namespace
