/*
 * Checks the decoding of reports the mouse sends unasked, and the log line made from them. The
 * first byte selects the kind: 0xC2 for a DPI change, 0xC0 for the link state. A report too short
 * for its kind is ignored rather than half decoded.
 */
#include "protocol/notification_reports.h"

#include <gtest/gtest.h>

#include <vector>

namespace {
Notification Decode(std::vector<uint8_t> bytes) {
  return DecodeNotification(bytes);
}

TEST(Notifications, DpiChangedSplitsTheNibbles) {
  // 0x36 holds the current stage, 3, in its high four bits and the stage count, 6, in its low
  // four.
  const Notification n = Decode({0xC2, 0x36, 0x00});
  EXPECT_EQ(n.kind, NotificationKind::DpiChanged);
  EXPECT_EQ(n.stage_count, 6);
  EXPECT_EQ(n.current_stage, 3);
}

TEST(Notifications, LinkState) {
  Notification n = Decode({0xC0, 0x01, 0x50, 0x60});
  EXPECT_EQ(n.kind, NotificationKind::LinkState);
  EXPECT_TRUE(n.reachable);
  EXPECT_EQ(n.battery_first, 0x50);
  EXPECT_EQ(n.battery_second, 0x60);
  // Reachable means exactly 1; any other non-zero value tested here counts as unreachable.
  const uint8_t kOtherStates[] = {0x00, 0x02, 0xFF};
  for (uint8_t other : kOtherStates) {
    n = Decode({0xC0, other, 0x00, 0x00});
    EXPECT_EQ(n.kind, NotificationKind::LinkState);
    EXPECT_FALSE(n.reachable) << int(other);
    EXPECT_EQ(n.battery_first, 0) << "0 = no battery information";
  }
}

// None means that nothing arrived, and a buffer of zeros counts as that. Ignored means that
// something arrived but can't be used.
TEST(Notifications, NothingUnknownOrTruncated) {
  struct Case {
    const char* name;
    std::vector<uint8_t> bytes;
    NotificationKind kind;
  } cases[] = {
      {"nothing read", {}, NotificationKind::None},
      {"cleared buffer", std::vector<uint8_t>(65, 0), NotificationKind::None},
      {"command answer", {0x02, 0x00, 0x01, 0x01}, NotificationKind::Ignored},
      {"dpi without its byte", {0xC2}, NotificationKind::Ignored},
      {"link without batteries", {0xC0, 0x01, 0x50}, NotificationKind::Ignored},
  };
  for (const Case& c : cases) EXPECT_EQ(Decode(c.bytes).kind, c.kind) << c.name;
}

TEST(Notifications, LogLine) {
  // The line shows six bytes: the seventh, 0x77, is cut off, and a shorter report is filled up
  // with 00.
  const std::vector<uint8_t> full = {0xC2, 0x36, 0x00, 0x00, 0x0A, 0xFF, 0x77};
  EXPECT_EQ(NotificationLogLine(full), "mouse notify data: C2 36 00 00 0A FF");
  const std::vector<uint8_t> short_report = {0xC0, 0x01};
  EXPECT_EQ(NotificationLogLine(short_report), "mouse notify data: C0 01 00 00 00 00");
}
}  // namespace
