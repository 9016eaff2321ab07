/*
 * Runs the report descriptor reader over small byte arrays and compares the items as text. Walk
 * turns a descriptor into one line, with "!" for a cut inside an item, so both tests compare plain
 * strings. The first test uses a table of fixed cases; the second cuts one descriptor at each
 * length and checks the result against the walk of the whole.
 */
#include "transport/hid_descriptor_items.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>
#include <memory>
#include <string>
#include <vector>

namespace {

using device::HidItem;
using device::HidItemReader;

// "G7=8 M9=2": type letter, tag and data in hex, one word per item; "!" at the end when truncated.
std::string Walk(const std::vector<uint8_t>& descriptor) {
  // A heap copy of exactly the descriptor's size, so that a read past its end is a sanitizer finding.
  const std::unique_ptr<uint8_t[]> exact(new uint8_t[descriptor.size()]);
  std::copy(descriptor.begin(), descriptor.end(), exact.get());
  HidItemReader reader({exact.get(), descriptor.size()});
  std::string out;
  HidItem item;
  while (reader.Next(item)) {
    char word[32];
    // The item type indexes "MGLR": 0 main, 1 global, 2 local, 3 reserved.
    std::snprintf(word, sizeof word, "%s%c%X=%X", out.empty() ? "" : " ", "MGLR"[static_cast<int>(item.type)],
                  item.tag, item.data);
    out += word;
  }
  if (reader.Truncated()) out += "!";
  // Once the reader has ended, at the end or at a cut, Next must stay false; otherwise the added
  // text makes the comparison fail.
  if (reader.Next(item)) out += " (read after the end)";
  return out;
}

struct WalkCase {
  const char* name;
  std::vector<uint8_t> descriptor;
  const char* expected;
};

TEST(HidItemReader, Walks) {
  // In a prefix byte the low two bits give the data size (3 means four bytes), the next two the
  // type, the high four the tag. So 0x75 0x08 is tag 7, global, one byte: "G7=8". 0xFE starts a
  // long item instead: a size byte, a tag byte, then that many data bytes, which yield no word.
  const WalkCase cases[] = {
      {.name = "empty", .descriptor = {}, .expected = ""},
      {.name = "every data size, little-endian",
       .descriptor = {0xC0, 0x75, 0x08, 0x06, 0x01, 0xFF, 0x0B, 0x10, 0x00, 0x01, 0xFF},
       .expected = "MC=0 G7=8 G0=FF01 L0=FF010010"},
      {.name = "reserved type keeps its bits",
       .descriptor = {0xFF, 0x01, 0x02, 0x03, 0x04},
       .expected = "RF=4030201"},
      {.name = "long item is skipped",
       .descriptor = {0xFE, 0x02, 0x10, 0xAA, 0xBB, 0x91, 0x02},
       .expected = "M9=2"},
      {.name = "empty long item at the end",
       .descriptor = {0x91, 0x02, 0xFE, 0x00, 0x10},
       .expected = "M9=2"},
      {.name = "one-byte data cut off", .descriptor = {0x91, 0x02, 0x75}, .expected = "M9=2!"},
      {.name = "two-byte data cut off", .descriptor = {0x91, 0x02, 0x96, 0x40}, .expected = "M9=2!"},
      {.name = "four-byte data cut off", .descriptor = {0x77, 0x08, 0x00, 0x00}, .expected = "!"},
      {.name = "long item without its tag", .descriptor = {0x91, 0x02, 0xFE, 0x00}, .expected = "M9=2!"},
      {.name = "long item data cut off", .descriptor = {0xFE, 0x10, 0x01, 0x00}, .expected = "!"},
      {.name = "nothing after a cut is read", .descriptor = {0x96, 0x40}, .expected = "!"},
  };
  for (const WalkCase& c : cases) EXPECT_EQ(Walk(c.descriptor), c.expected) << c.name;
}

// Cutting a descriptor anywhere keeps the items before the cut, and is truncated unless the cut falls
// between two items.
TEST(HidItemReader, EveryCutOfADescriptor) {
  const std::vector<uint8_t> whole = {0x06, 0x01, 0xFF, 0xFE, 0x01, 0x00, 0xAA, 0x0B,
                                      0x10, 0x00, 0x01, 0xFF, 0xA1, 0x01, 0xC0};
  // Running sums of the item lengths 3, 4, 5, 2 and 1; the four-byte one is the long item 0xFE
  // 0x01 0x00 0xAA.
  const size_t boundaries[] = {0, 3, 7, 12, 14, 15};
  const std::string full = Walk(whole);
  // Fatal on mismatch, since each cut below is measured against this text.
  ASSERT_EQ(full, "G0=FF01 L0=FF010010 MA=1 MC=0");
  // Includes both ends: cut 0 is an empty descriptor and cut 15 the whole one, neither of them
  // truncated.
  for (size_t cut = 0; cut <= whole.size(); ++cut) {
    const std::string walked = Walk({whole.begin(), whole.begin() + static_cast<std::ptrdiff_t>(cut)});
    const bool at_boundary =
        std::find(std::begin(boundaries), std::end(boundaries), cut) != std::end(boundaries);
    EXPECT_EQ(walked.ends_with("!"), !at_boundary) << "cut at " << cut << ": " << walked;
    const std::string items = walked.ends_with("!") ? walked.substr(0, walked.size() - 1) : walked;
    // What was read before the cut must be a prefix of the full text. A cut at 5 falls inside the
    // long item, so "G0=FF01!" is compared as "G0=FF01".
    EXPECT_EQ(full.substr(0, items.size()), items) << "cut at " << cut;
  }
}

}  // namespace
