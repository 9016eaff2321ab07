/*
 * Checks the three-byte entries that describe what a mouse button does, first one at a time
 * through EncodeButtonEntry and then as whole tables from BuildButtonTable. The single-entry tests
 * start from a slot with known old content, which shows whether the encoder overwrote a byte or
 * left it. The table tests then show the same encodings laid over the defaults, slot by slot.
 */
#include "protocol/button_encoding.h"

#include <gtest/gtest.h>

#include <vector>

namespace {
// Three different non-zero bytes, so an untouched byte cannot pass for a written zero or for its
// neighbour.
constexpr ButtonEntry kStale = {0xAA, 0xBB, 0xCC};  // a slot's previous content

// Encodes over a copy of kStale and returns the outcome. A null macro stands for a macro number
// that was not found, and key_code is the slot, which matters for type 4.
ButtonEntry Encode(int type, int value, int value2 = 0, const MacroPlayInfo* macro = nullptr,
                   int key_code = 3) {
  ButtonEntry entry = kStale;
  EncodeButtonEntry({key_code, type, value, value2}, macro, entry);
  return entry;
}

TEST(ButtonEncoding, EveryRowOfTheFunctionTable) {
  // The type 6 rows end in 0xCC because that type leaves the third byte as it was. Type 9 ignores
  // its value, so 1 and 77 encode alike.
  struct Case {
    int type, value;
    ButtonEntry entry;
  } cases[] = {
      {1, 1, {0x10, 0x01, 0x00}},  {1, 2, {0x10, 0x04, 0x00}}, {1, 3, {0x10, 0x02, 0x00}},
      {1, 4, {0x30, 0x32, 0x03}},  {1, 5, {0x10, 0x10, 0x00}}, {1, 6, {0x10, 0x08, 0x00}},
      {1, 7, {0x20, 0x01, 0x00}},  {1, 8, {0x20, 0xFF, 0x00}}, {1, 9, {0x10, 0x00, 0xF5}},
      {1, 10, {0x10, 0x00, 0xF6}}, {3, 1, {0x80, 0x83, 0x01}}, {3, 2, {0x80, 0xCD, 0x00}},
      {3, 3, {0x80, 0xB7, 0x00}},  {3, 4, {0x80, 0xB6, 0x00}}, {3, 5, {0x80, 0xB5, 0x00}},
      {3, 6, {0x80, 0xE9, 0x00}},  {3, 7, {0x80, 0xEA, 0x00}}, {3, 8, {0x80, 0xE2, 0x00}},
      {5, 1, {0x40, 0x02, 0x00}},  {5, 2, {0x40, 0x03, 0x00}}, {5, 3, {0x40, 0x01, 0x00}},
      {6, 1, {0x60, 0x04, 0xCC}},  {6, 2, {0x60, 0x01, 0xCC}}, {8, 1, {0x80, 0x6F, 0x00}},
      {8, 2, {0x80, 0x70, 0x00}},  {8, 3, {0x80, 0x92, 0x01}}, {8, 4, {0x80, 0x94, 0x01}},
      {8, 5, {0x80, 0x23, 0x02}},  {8, 6, {0x80, 0x8A, 0x01}}, {8, 7, {0x70, 0x08, 0x07}},
      {8, 8, {0x70, 0x08, 0x2B}},  {8, 9, {0x70, 0x01, 0x06}}, {8, 10, {0x70, 0x01, 0x19}},
      {8, 11, {0x70, 0x01, 0x1B}}, {9, 1, {0x60, 0x00, 0x00}}, {9, 77, {0x60, 0x00, 0x00}},
  };
  for (const Case& c : cases) EXPECT_EQ(Encode(c.type, c.value), c.entry) << c.type << "/" << c.value;
}

TEST(ButtonEncoding, ValueOutsideTheTableWritesClassOnly) {
  EXPECT_EQ(Encode(1, 11), (ButtonEntry{0x10, 0x00, 0x00}));
  EXPECT_EQ(Encode(1, 0), (ButtonEntry{0x10, 0x00, 0x00}));
  EXPECT_EQ(Encode(3, 9), (ButtonEntry{0x80, 0x00, 0x00}));
  EXPECT_EQ(Encode(5, 4), (ButtonEntry{0x40, 0x00, 0x00}));
  EXPECT_EQ(Encode(8, 12), (ButtonEntry{0x80, 0x00, 0x00})) << "the type's class, not the chords' 0x70";
  EXPECT_EQ(Encode(6, 3), (ButtonEntry{0x60, 0xBB, 0xCC})) << "type 6 keeps the other two bytes";
  EXPECT_EQ(Encode(0, 1), kStale) << "unknown type leaves the slot";
  EXPECT_EQ(Encode(10, 1), kStale);
}

TEST(ButtonEncoding, KeyboardEntries) {
  struct Case {
    const char* name;
    // Usages 0xE0 to 0xE7 are the modifier keys. Pressed alone, such a key becomes bit usage -
    // 0xE0 of the second byte with no key in the third: 0xE7 gives 1 << 7 = 0x80.
    int usage, bits;
    ButtonEntry entry;
  } cases[] = {
      {"A with Shift and Ctrl", 0x04, 0x03, {0x70, 0x03, 0x04}},
      {"modifiers alone", 0x00, 0x08, {0x70, 0x08, 0x00}},
      {"right GUI alone", 0xE7, 0x00, {0x70, 0x80, 0x00}},
      {"left Ctrl alone", 0xE0, 0x00, {0x70, 0x01, 0x00}},
      {"right Alt key with Shift box", 0xE6, 0x02, {0x70, 0x02, 0x40}},
      {"bits beyond a byte", 0x04, 0x1FF, {0x70, 0xFF, 0x04}},
  };
  for (const Case& c : cases) EXPECT_EQ(Encode(2, c.usage, c.bits), c.entry) << c.name;
}

TEST(ButtonEncoding, MacroEntryCarriesSlotAndPlayMode) {
  struct Case {
    const char* name;
    // The fields are macro number, play type and play count. The second byte is a mode base plus
    // the slot, here 3: 0x10 for types 1 and 3, 0x40 for type 2, and for type 0 either 0x20 with a
    // count or 0x00 without. Only type 0 sends its count, cut to a byte: 300 = 0x12C gives 0x2C.
    MacroPlayInfo macro;
    ButtonEntry entry;
  } cases[] = {
      {"repeat mode 1", {7, 1, 1}, {0x90, 0x13, 0x00}},
      {"play type 3 as mode 1", {7, 3, 9}, {0x90, 0x13, 0x00}},
      {"repeat mode 2", {7, 2, 1}, {0x90, 0x43, 0x00}},
      {"play 5 times", {7, 0, 5}, {0x90, 0x23, 0x05}},
      {"play count beyond a byte", {7, 0, 300}, {0x90, 0x23, 0x2C}},
      {"no play count", {7, 0, 0}, {0x90, 0x03, 0x00}},
  };
  for (const Case& c : cases) EXPECT_EQ(Encode(4, 7, 0, &c.macro, 3), c.entry) << c.name;
  // The slot is added to, not or-ed with, the mode: slot 17 in mode 1 gives 0x21.
  const MacroPlayInfo mode1{7, 1, 1};
  // Or-ing 0x10 with 17 = 0x11 would give 0x11, which is slot 1's byte in the same mode.
  EXPECT_EQ(Encode(4, 7, 0, &mode1, 17), (ButtonEntry{0x90, 0x21, 0x00}));
  EXPECT_EQ(Encode(4, 7, 0, nullptr), kStale) << "macro not found keeps the slot";
}

TEST(ButtonEncoding, RepeatedClickTakesBothNumbers) {
  EXPECT_EQ(Encode(7, 5, 0), (ButtonEntry{0x30, 0x05, 0x00}));
  EXPECT_EQ(Encode(7, 255, 300), (ButtonEntry{0x30, 0xFF, 0x2C}));
}

TEST(ButtonTable, DefaultsThenAssignmentsBySlot) {
  const std::vector<ButtonAssignment> assignments = {
      {5, 9, 1, 0},   // disable the DPI button
      {6, 1, 7, 0},   // wheel step on a spare slot
      {8, 4, 42, 0},  // a macro that exists
      {2, 4, 99, 0},  // a macro that does not: the default stays
      {21, 1, 1, 0},  // no such slot
      {-1, 1, 1, 0},  // no such slot
  };
  const std::vector<MacroPlayInfo> macros = {{41, 1, 1}, {42, 2, 1}, {42, 1, 1}};
  // Slots 0 to 20 exist, so 21 is the first index past the end and must be skipped, as must -1.
  const ButtonTable table = BuildButtonTable(assignments, macros);
  EXPECT_EQ(table[0], (ButtonEntry{0x10, 0x01, 0x00}));
  EXPECT_EQ(table[1], (ButtonEntry{0x10, 0x02, 0x00}));
  EXPECT_EQ(table[2], (ButtonEntry{0x10, 0x04, 0x00}));
  EXPECT_EQ(table[3], (ButtonEntry{0x10, 0x08, 0x00}));
  EXPECT_EQ(table[4], (ButtonEntry{0x10, 0x10, 0x00}));
  EXPECT_EQ(table[5], (ButtonEntry{0x60, 0x00, 0x00}));
  EXPECT_EQ(table[6], (ButtonEntry{0x20, 0x01, 0x00}));
  EXPECT_EQ(table[7], (ButtonEntry{0x00, 0x00, 0x00}));
  // The first macro numbered 42 has play type 2, so the byte is 0x40 + 8 = 0x48. Taking the later
  // duplicate would give 0x18.
  EXPECT_EQ(table[8], (ButtonEntry{0x90, 0x48, 0x00})) << "first macro with the number wins";
  for (size_t slot = 9; slot < table.size(); ++slot) EXPECT_EQ(table[slot], (ButtonEntry{0, 0, 0})) << slot;
}

TEST(ButtonTable, NoAssignmentsGiveTheMousesDefaults) {
  ButtonTable expected{};  // slots 6 to 20 all zero
  expected[0] = {0x10, 0x01, 0x00};
  expected[1] = {0x10, 0x02, 0x00};
  expected[2] = {0x10, 0x04, 0x00};
  expected[3] = {0x10, 0x08, 0x00};
  expected[4] = {0x10, 0x10, 0x00};
  expected[5] = {0x40, 0x01, 0x00};
  EXPECT_EQ(BuildButtonTable({}, {}), expected);
  EXPECT_EQ(DefaultButtonTable(), expected);
}
}  // namespace
