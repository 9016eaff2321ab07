#include "protocol/key_codes.h"

#include <cstdint>

namespace {
struct KeyRow {
  uint16_t code;
  uint8_t usage;
};

// Single codes; the contiguous ranges are handled in VirtualKeyToHidUsage.
constexpr KeyRow kSingleKeys[] = {
    {48, 0x27},  {13, 0x28},  {27, 0x29},  {8, 0x2A},   {9, 0x2B},   {32, 0x2C},  {189, 0x2D}, {187, 0x2E},
    {219, 0x2F}, {221, 0x30}, {220, 0x31}, {666, 0x32}, {186, 0x33}, {222, 0x34}, {192, 0x35}, {188, 0x36},
    {190, 0x37}, {191, 0x38}, {20, 0x39},  {44, 0x46},  {145, 0x47}, {19, 0x48},  {45, 0x49},  {36, 0x4A},
    {33, 0x4B},  {46, 0x4C},  {35, 0x4D},  {34, 0x4E},  {39, 0x4F},  {37, 0x50},  {40, 0x51},  {38, 0x52},
    {144, 0x53}, {111, 0x54}, {106, 0x55}, {109, 0x56}, {107, 0x57}, {108, 0x58}, {96, 0x62},  {110, 0x63},
    {226, 0x64}, {93, 0x65},  {254, 0xAF}, {302, 0xEB}, {301, 0xEC}, {162, 0xE0}, {160, 0xE1}, {164, 0xE2},
    {91, 0xE3},  {163, 0xE4}, {161, 0xE5}, {165, 0xE6}, {92, 0xE7},
};

struct ModifierRow {
  unsigned virtual_key;
  unsigned usage;
  unsigned bit;
};

constexpr ModifierRow kModifiers[] = {
    {162, 0xE0, 0x01}, {160, 0xE1, 0x02}, {164, 0xE2, 0x04}, {91, 0xE3, 0x08},
    {163, 0xE4, 0x10}, {161, 0xE5, 0x20}, {165, 0xE6, 0x40}, {92, 0xE7, 0x80},
};
}  // namespace

unsigned VirtualKeyToHidUsage(unsigned code) {
  if (code >= 65 && code <= 90) return code - 61;    // A..Z
  if (code >= 49 && code <= 57) return code - 19;    // 1..9
  if (code >= 112 && code <= 123) return code - 54;  // F1..F12 -> 0x3A..0x45
  if (code >= 97 && code <= 105) return code - 8;    // keypad 1..9 -> 0x59..0x61
  if (code >= 124 && code <= 135) return code - 20;  // F13..F24 -> 0x68..0x73
  if (code >= 136 && code <= 139) return code;
  for (const KeyRow& row : kSingleKeys) {
    if (row.code == code) return row.usage;
  }
  return 0;
}

unsigned ModifierBit(unsigned code) {
  for (const ModifierRow& row : kModifiers) {
    if (row.virtual_key == code || row.usage == code) return row.bit;
  }
  return code;  // 0 stays 0
}

bool IsModifierUsage(unsigned usage) {
  return usage >= 0xE0 && usage <= 0xE7;
}

bool IsModifierVirtualKey(unsigned code) {
  return (code >= 160 && code <= 165) || code == 91 || code == 92;
}
