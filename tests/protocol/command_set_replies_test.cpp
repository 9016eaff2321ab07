/*
 * Checks the decoders that turn raw device replies into typed values, and the functions that turn
 * those values into named settings for the profile. Replies are built from sparse offset maps,
 * decoded, and compared as complete setting lists, so a missing or extra setting fails too. The
 * last test fixes the shared rule for refusing a reply by its length or status.
 */
#include "protocol/command_set_replies.h"

#include <gtest/gtest.h>

#include <map>
#include <vector>

namespace {
using ByteMap = std::map<size_t, uint8_t>;

// A reply as the transport returns it: no report id, byte 0 the command, byte 1 the status.
std::vector<uint8_t> Reply(uint8_t command, const ByteMap& data, size_t size = 32) {
  // The vector starts zeroed, so the status byte means success unless data sets byte 1, and
  // unlisted fields read as 0. Offsets must stay below size, since the writes are unchecked.
  std::vector<uint8_t> reply(size);
  reply[0] = command;
  for (const auto& [offset, value] : data) reply[offset] = value;
  return reply;
}

TEST(Replies, DeviceInfo) {
  const auto reply = Reply(0x10, {{4, 'K'},
                                  {5, 'V'},
                                  {6, '0'},
                                  {7, '1'},
                                  {8, 0x34},
                                  {9, 0x12},
                                  {10, 150},
                                  {11, 0x40},
                                  {12, 80},
                                  {13, 90},
                                  {14, 1}});
  const auto info = DecodeDeviceInfo(reply);
  ASSERT_TRUE(info);
  // The id takes bytes 4 to 7 as they stand. The state is a 16-bit number with the low byte first,
  // so 0x34, 0x12 reads as 0x1234.
  EXPECT_EQ(info->device_id, "KV01");
  EXPECT_EQ(info->device_state, 0x1234);
  EXPECT_EQ(info->sensor_id, 150);
  EXPECT_EQ(ReportRateLevel(info->report_rate_capability), 7);
  EXPECT_EQ(info->battery_first, 80);
  EXPECT_EQ(info->battery_second, 90);
  EXPECT_EQ(info->link_flag, 1);
  // The id is four raw bytes, zeros included, so it never matches a catalogue id by accident.
  EXPECT_EQ(DecodeDeviceInfo(Reply(0x10, {{4, 'A'}}))->device_id, std::string("A\0\0\0", 4));
}

TEST(Replies, ReportRateLevelFromCapability) {
  EXPECT_EQ(ReportRateLevel(0x10), 5);
  EXPECT_EQ(ReportRateLevel(0x20), 6);
  EXPECT_EQ(ReportRateLevel(0x40), 7);
  // The capability is matched as a whole value, not bit by bit: 0x30 contains both 0x10 and 0x20
  // and still falls to level 4.
  const uint8_t kOtherCapabilities[] = {0x00, 0x08, 0x30, 0x80, 0xFF};
  for (uint8_t other : kOtherCapabilities) EXPECT_EQ(ReportRateLevel(other), 4) << int(other);
}

TEST(Replies, SettingsOfEachGroup) {
  // The reply carries a single rate, which fills both the wired and the wireless setting.
  EXPECT_EQ(ReportRateSettings(*DecodeReportRate(Reply(0x12, {{4, 2}}))),
            (std::vector<SettingValue>{{"report_rate", "2"}, {"report_rate_wireless", "2"}}));

  // Sensor 4: code 16 -> 1600; 0 -> 0 and 0xFFFF -> 32752000 lie outside 50..8000 and are kept out,
  // leaving those stages as stored; 47 -> 8000, the maximum, is kept.
  const auto stages = DecodeDpiStages(
      Reply(0x13, {{4, 0x24}, {5, 16}, {7, 16}, {13, 47}, {21, 48}, {25, 0xFF}, {26, 0xFF}}), 4);
  ASSERT_TRUE(stages);
  // Byte 4 packs the index in the high nibble and the count in the low one, so 0x24 is index 2,
  // count 4. The code of stage k starts at byte 5 + 4k: bytes 13 and 21 belong to stages 2 and 4.
  // Code 48 is one past the maximum's 47, so stage 4 is left out.
  EXPECT_EQ(DpiStagesSettingValues(*stages), (std::vector<SettingValue>{{"dpi_flag", "4"},
                                                                        {"dpi_count", "4"},
                                                                        {"dpi_index", "2"},
                                                                        {"dpi_group0_value", "1600"},
                                                                        {"dpi_group2_value", "8000"}}));

  // Sensor 150 against the profile's values: 1600 is written as code 31, which stage 0 holds, and stays;
  // stage 1 holds 32, not 800's code: read as 32 x 50. A garbled code stays out.
  const auto read = DecodeDpiStages(Reply(0x13, {{4, 0x13}, {5, 31}, {9, 32}, {13, 0xFF}, {14, 0xFF}}), 150);
  ASSERT_TRUE(read);
  // Code 31 alone decodes to 31 x 50 = 1550. Without the comparison against the stored 1600,
  // reading a profile straight back would change its value.
  const DpiStagesReply kept = WithStoredDpi(*read, 150, {1600, 800, 1600, 800, 800, 800});
  EXPECT_EQ(kept.values[0], 1600);
  EXPECT_EQ(kept.values[1], 1600);
  // A stored value replaces only a decoded one whose code it matches; it does not fill in for a
  // code that could not be read.
  EXPECT_EQ(kept.values[2], std::nullopt);
  // The merge works on a copy, so the decoded reply keeps its own numbers.
  EXPECT_EQ(read->values[0], 1550) << "as decoded";

  const auto colours =
      DecodeDpiColours(Reply(0x14, {{4, 0xFF}, {8, 0xFF}, {19, 0x56}, {20, 0x34}, {21, 0x12}}));
  ASSERT_TRUE(colours);
  // Colour k takes three bytes from 4 + 3k, low byte first. Byte 8 is the middle byte of colour 1,
  // hence 0xFF00 = 65280, and bytes 19 to 21 make 0x123456 = 1193046.
  EXPECT_EQ(DpiColourSettings(*colours), (std::vector<SettingValue>{{"dpi_group0_rgb", "255"},
                                                                    {"dpi_group1_rgb", "65280"},
                                                                    {"dpi_group2_rgb", "0"},
                                                                    {"dpi_group3_rgb", "0"},
                                                                    {"dpi_group4_rgb", "0"},
                                                                    {"dpi_group5_rgb", "1193046"}}));

  const auto light = DecodeLightEffect(Reply(0x15, {{4, 3}, {5, 0x42}}));
  ASSERT_TRUE(light);
  EXPECT_EQ(light->mode, 3);
  // Byte 5 is split into nibbles, brightness high and speed low: 0x42 gives 4 and 2.
  EXPECT_EQ(light->brightness, 4);
  EXPECT_EQ(light->speed, 2);

  // Byte 5 contributes 8 to the flag and byte 6 contributes 4, and only when the byte is exactly
  // 1. That is why 2, 2 gives 0 and not 12.
  struct LiftCase {
    uint8_t b5, b6;
    const char* flag;
  } lift_cases[] = {{1, 1, "12"}, {1, 0, "8"}, {0, 1, "4"}, {2, 2, "0"}};
  for (const LiftCase& c : lift_cases) {
    const auto lift = DecodeLiftOffAndSensor(Reply(0x16, {{4, 2}, {5, c.b5}, {6, c.b6}}));
    ASSERT_TRUE(lift);
    EXPECT_EQ(LiftOffAndSensorSettings(*lift),
              (std::vector<SettingValue>{{"liftoff_height", "2"}, {"sensor_flag", c.flag}}));
  }

  const auto power = DecodePowerSaving(Reply(0x17, {{4, 60}, {5, 1}, {6, 0}, {7, 8}}));
  ASSERT_TRUE(power);
  EXPECT_EQ(PowerSavingSettingValues(*power), (std::vector<SettingValue>{{"sleep_light", "60"},
                                                                         {"move_wakeup", "1"},
                                                                         {"move_closelight", "0"},
                                                                         {"button_respondtime", "8"}}));
}

TEST(Replies, FirmwareVersion) {
  // The first byte is printed in hex without padding and the second always with two digits, so 1
  // and 5 give "105" and not "15".
  EXPECT_EQ(*DecodeFirmwareVersion(Reply(0x20, {{4, 0x01}, {5, 0x05}})), "105");
  EXPECT_EQ(*DecodeFirmwareVersion(Reply(0x20, {{4, 0x1A}, {5, 0xFF}})), "1AFF");
  EXPECT_EQ(*DecodeFirmwareVersion(Reply(0x20, {})), "000");
  EXPECT_EQ(FirmwareVersionForDisplay("105"), "1.05");
  EXPECT_EQ(FirmwareVersionForDisplay("1AFF"), "1.FF");
  // Text too short to split into a major digit and two minor digits is shown unchanged.
  EXPECT_EQ(FirmwareVersionForDisplay("12"), "12");
}

TEST(Replies, ShortOrRefusedRepliesDecodeToNothing) {
  // The shortest reply each decoder accepts; one byte less, or a non-zero status, gives nothing.
  struct Case {
    const char* name;
    // The length needed reaches just past the last byte a decoder reads. For the DPI stages that
    // is the sixth code at bytes 25 and 26, hence 27.
    size_t needed;
    bool (*decodes)(std::span<const uint8_t>);
  } cases[] = {
      {"device info", 15, [](std::span<const uint8_t> r) { return DecodeDeviceInfo(r).has_value(); }},
      {"report rate", 5, [](std::span<const uint8_t> r) { return DecodeReportRate(r).has_value(); }},
      {"dpi stages", 27, [](std::span<const uint8_t> r) { return DecodeDpiStages(r, 4).has_value(); }},
      {"dpi colours", 22, [](std::span<const uint8_t> r) { return DecodeDpiColours(r).has_value(); }},
      {"light effect", 6, [](std::span<const uint8_t> r) { return DecodeLightEffect(r).has_value(); }},
      {"lift-off", 7, [](std::span<const uint8_t> r) { return DecodeLiftOffAndSensor(r).has_value(); }},
      {"power saving", 8, [](std::span<const uint8_t> r) { return DecodePowerSaving(r).has_value(); }},
      {"firmware", 6, [](std::span<const uint8_t> r) { return DecodeFirmwareVersion(r).has_value(); }},
  };
  for (const Case& c : cases) {
    // Byte 0 is 0x01 as well, which is none of these groups' commands, so acceptance does not
    // depend on the command byte. Matching a reply to its request is left to the caller.
    std::vector<uint8_t> reply(c.needed, 0x01);
    reply[1] = 0;
    EXPECT_TRUE(c.decodes(reply)) << c.name;
    EXPECT_FALSE(c.decodes(std::span<const uint8_t>(reply).first(c.needed - 1))) << c.name;
    EXPECT_FALSE(c.decodes({})) << c.name;
    // The length is sufficient again here, so only the status can cause the refusal.
    reply[1] = 0x01;
    EXPECT_FALSE(c.decodes(reply)) << c.name << " with status 1";
  }
}
}  // namespace
