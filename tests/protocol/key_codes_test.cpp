/*
 * Checks the translation from Windows virtual-key codes to HID usages, and the bit that stands for
 * each of the eight modifier keys. Zero is the answer for a code without a usage, so a caller can
 * test for it. ModifierBit accepts either numbering but passes other codes through, so it has to
 * be paired with one of the two IsModifier checks.
 */
#include "protocol/key_codes.h"

#include <gtest/gtest.h>

namespace {
TEST(KeyCodes, VirtualKeyToHidUsageCoversEveryRow) {
  struct Case {
    // Runs are sampled at both ends: 65 to 90 maps to 0x04 to 0x1D, 25 steps on each side. Digit 0
    // (48) needs a row of its own, because HID places it after 9.
    unsigned code, usage;
  } cases[] = {
      {65, 0x04},  {90, 0x1D},  {49, 0x1E},  {57, 0x26},  {48, 0x27},  {13, 0x28},  {27, 0x29},  {8, 0x2A},
      {9, 0x2B},   {32, 0x2C},  {189, 0x2D}, {187, 0x2E}, {219, 0x2F}, {221, 0x30}, {220, 0x31}, {666, 0x32},
      {186, 0x33}, {222, 0x34}, {192, 0x35}, {188, 0x36}, {190, 0x37}, {191, 0x38}, {20, 0x39},  {112, 0x3A},
      {123, 0x45}, {44, 0x46},  {145, 0x47}, {19, 0x48},  {45, 0x49},  {36, 0x4A},  {33, 0x4B},  {46, 0x4C},
      {35, 0x4D},  {34, 0x4E},  {39, 0x4F},  {37, 0x50},  {40, 0x51},  {38, 0x52},  {144, 0x53}, {111, 0x54},
      {106, 0x55}, {109, 0x56}, {107, 0x57}, {108, 0x58}, {97, 0x59},  {105, 0x61}, {96, 0x62},  {110, 0x63},
      {226, 0x64}, {93, 0x65},  {124, 0x68}, {135, 0x73}, {136, 136},  {139, 139},  {254, 0xAF}, {302, 0xEB},
      {301, 0xEC}, {162, 0xE0}, {160, 0xE1}, {164, 0xE2}, {91, 0xE3},  {163, 0xE4}, {161, 0xE5}, {165, 0xE6},
      {92, 0xE7},
  };
  for (const Case& c : cases) EXPECT_EQ(VirtualKeyToHidUsage(c.code), c.usage) << c.code;
}

TEST(KeyCodes, UnlistedCodesGiveZero) {
  // Neighbours of the ranges, the generic Shift/Ctrl/Alt (16..18), and values far outside a byte.
  for (unsigned code : {0u, 7u, 16u, 17u, 18u, 47u, 58u, 64u, 91u + 200u, 140u, 255u, 665u, 0xFFFFFFFFu}) {
    EXPECT_EQ(VirtualKeyToHidUsage(code), 0u) << code;
  }
}

TEST(KeyCodes, ModifierBitTakesVirtualKeyOrUsage) {
  struct Case {
    unsigned virtual_key, usage, bit;
  } cases[] = {{162, 0xE0, 0x01}, {160, 0xE1, 0x02}, {164, 0xE2, 0x04}, {91, 0xE3, 0x08},
               {163, 0xE4, 0x10}, {161, 0xE5, 0x20}, {165, 0xE6, 0x40}, {92, 0xE7, 0x80}};
  for (const Case& c : cases) {
    EXPECT_EQ(ModifierBit(c.virtual_key), c.bit) << c.virtual_key;
    EXPECT_EQ(ModifierBit(c.usage), c.bit) << c.usage;
    EXPECT_TRUE(IsModifierVirtualKey(c.virtual_key));
    EXPECT_TRUE(IsModifierUsage(c.usage));
  }
  EXPECT_EQ(ModifierBit(0), 0u);
  // The result alone can't identify a modifier: usage 0x04, the letter A, comes back equal to left
  // Alt's bit.
  EXPECT_EQ(ModifierBit(0x04), 0x04u) << "any other code comes back unchanged";
  EXPECT_EQ(ModifierBit(0xE8), 0xE8u);
  EXPECT_FALSE(IsModifierUsage(0xE8));
  EXPECT_FALSE(IsModifierVirtualKey(16)) << "generic Shift is not one of the eight";
}
}  // namespace
