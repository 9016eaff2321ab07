/*
 * Checks the checksum and the request layout of command reports on hand-filled buffers. The
 * checksum is the sum of bytes 5 to 31 modulo 256, kept in byte 32, whether the report has 33 or
 * 65 bytes. Buffers too short for byte 32 can be summed but not written.
 */
#include "transport/command_report.h"

#include <gtest/gtest.h>

#include <vector>

namespace {

struct ChecksumCase {
  const char* name;
  size_t length;
  std::vector<std::pair<size_t, uint8_t>> bytes;  // (offset, value) set in a zeroed request
  uint8_t expected;
};

TEST(CommandChecksum, SumsBytesFiveToThirtyOne) {
  const ChecksumCase cases[] = {
      {"all data zero", 33, {}, 0x00},
      {"0x80 0x80 0x01 wraps to 0x01", 33, {{5, 0x80}, {6, 0x80}, {7, 0x01}}, 0x01},
      {"header bytes 0-4 do not count", 33, {{0, 0x11}, {1, 0x22}, {2, 0x33}, {3, 0x44}, {4, 0x55}}, 0x00},
      {"an old checksum in byte 32 does not count", 33, {{32, 0x7F}, {31, 0x02}}, 0x02},
      {"65-byte request: bytes 33-64 do not count",
       65,
       {{5, 0x10}, {33, 0xFF}, {48, 0x01}, {64, 0xAA}},
       0x10},
      {"first and last data byte count", 33, {{5, 0x01}, {31, 0x02}}, 0x03},
  };
  for (const ChecksumCase& c : cases) {
    std::vector<uint8_t> request(c.length, 0);
    for (auto [offset, value] : c.bytes) request[offset] = value;
    // Computed before the write, so that a case's own value in byte 32 is still there and shown
    // not to count.
    EXPECT_EQ(CommandChecksum(request), c.expected) << c.name;
    ASSERT_TRUE(WriteCommandChecksum(request)) << c.name;
    EXPECT_EQ(request[32], c.expected) << c.name;
  }
}

TEST(CommandChecksum, AllDataBytesFull) {
  std::vector<uint8_t> request(33, 0);
  for (size_t i = 5; i <= 31; ++i) request[i] = 0xFF;
  // Offsets 5 to 31 are 27 bytes: 27 * 255 = 6885, which leaves 229 (0xE5).
  EXPECT_EQ(CommandChecksum(request), (27 * 0xFF) % 256);
}

TEST(CommandChecksum, ShortBufferIsNotWrittenPast) {
  std::vector<uint8_t> request(8, 0x01);
  EXPECT_EQ(CommandChecksum(request), 3);  // bytes 5, 6, 7 only
  EXPECT_FALSE(WriteCommandChecksum(request));
  // A refused write must leave the buffer as it was, not just report false.
  EXPECT_EQ(request, std::vector<uint8_t>(8, 0x01));
}

TEST(CommandReport, RequestIsZeroedWithCommandAndLength) {
  CommandReport shortest = CommandReport::Request(0x12);
  // Without a length argument a request has 33 bytes, just enough to hold the checksum at offset
  // 32.
  EXPECT_EQ(shortest.size(), 33u);
  EXPECT_EQ(shortest.bytes[1], 0x12);
  CommandReport longest = CommandReport::Request(0x02, 65);
  EXPECT_EQ(longest.size(), 65u);
  for (size_t i = 0; i < longest.bytes.size(); ++i) {
    if (i != 1) {
      EXPECT_EQ(longest.bytes[i], 0) << i;
    }
  }
}

}  // namespace
