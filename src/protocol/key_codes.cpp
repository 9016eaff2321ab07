/*
 * Translates key codes through constant tables: virtual key to HID usage, modifier to its bit, and
 * virtual key to a display name. The lookups are independent of each other and share no state. The
 * modifier keys appear in the usage table, the modifier table and both range tests, so a change to
 * that set has to be made in all of them.
 */
#include "protocol/key_codes.h"

#include <cstdint>
#include <string>

namespace {
// The code needs 16 bits because rows such as 301, 302 and 666 do not fit a byte. No code occurs
// twice or falls into one of the ranges, so the order of the rows is free.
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

// The bit is 1 shifted left by usage - 0xE0, so 0xE5 gives 0x20. Virtual-key codes follow another
// order (Shift, 160, comes before Ctrl, 162), which is why the rows spell out all three numbers.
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
  // Each range is a constant shift: A (65) becomes 4 and 1 (49) becomes 0x1E. Digit 0 and keypad 0
  // come after the 9 in HID order but before the 1 in virtual-key order, so they are table rows
  // instead.
  if (code >= 65 && code <= 90) return code - 61;    // A..Z
  if (code >= 49 && code <= 57) return code - 19;    // 1..9
  if (code >= 112 && code <= 123) return code - 54;  // F1..F12 -> 0x3A..0x45
  if (code >= 97 && code <= 105) return code - 8;    // keypad 1..9 -> 0x59..0x61
  if (code >= 124 && code <= 135) return code - 20;  // F13..F24 -> 0x68..0x73
  // These four codes equal their usages, 136 being 0x88.
  if (code >= 136 && code <= 139) return code;
  for (const KeyRow& row : kSingleKeys) {
    if (row.code == code) return row.usage;
  }
  return 0;
}

unsigned ModifierBit(unsigned code) {
  for (const ModifierRow& row : kModifiers) {
    // One pass can accept both kinds of code because the columns do not overlap: the virtual keys
    // end at 165 and the usages start at 224.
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

std::u16string KeyName(unsigned code) {
  switch (code) {
    case 8:
      return u"Backspace";
    case 9:
      return u"Tab";
    case 13:
      return u"Enter";
    case 19:
      return u"Pause";
    case 20:
      return u"Caps Lock";
    case 27:
      return u"Esc";
    case 32:
      return u"Space";
    case 33:
      return u"Page Up";
    case 34:
      return u"Page Down";
    case 35:
      return u"End";
    case 36:
      return u"Home";
    case 37:
      return u"Left";
    case 38:
      return u"Up";
    case 39:
      return u"Right";
    case 40:
      return u"Down";
    case 44:
      return u"Print Screen";
    case 45:
      return u"Insert";
    case 46:
      return u"Delete";
    case 91:
      return u"Windows";
    case 92:
      return u"RWindows";
    case 93:
      return u"Application";
    case 106:
      return u"Num *";
    case 107:
      return u"Num +";
    case 108:
      return u"Num Enter";
    case 109:
      return u"Num -";
    case 110:
      return u"Num Del";
    case 111:
      return u"Num /";
    case 137:
      return u"\uFFE5";
    case 144:
      return u"Num Lock";
    case 145:
      return u"Scroll Lock";
    case 160:
      return u"Shift";
    case 161:
      return u"RShift";
    case 162:
      return u"Ctrl";
    case 163:
      return u"RCtrl";
    case 164:
      return u"Alt";
    case 165:
      return u"RAlt";
    case 186:
      return u";";
    case 187:
      return u"=";
    case 188:
      return u",";
    case 189:
      return u"-";
    case 190:
      return u".";
    case 191:
      return u"/";
    case 192:
      return u"`";
    case 219:
      return u"[";
    case 220:
      return u"\\";
    case 221:
      return u"]";
    case 222:
      return u"'";
    // Shows the same character as 220, though the two keys have different usages (0x64 and 0x31),
    // so a name does not identify a key.
    case 226:
      return u"\\";
    default:
      break;
  }
  // For digits and letters the virtual-key code is also the character code.
  if ((code >= 48 && code <= 57) || (code >= 65 && code <= 90)) return std::u16string(1, char16_t(code));
  if (code >= 96 && code <= 105) return u"Num " + std::u16string(1, char16_t(u'0' + (code - 96)));
  if (code >= 112 && code <= 135) {
    // 115 gives n = 4 and "F4"; 121 gives n = 10 and "F10", the tens digit being added from 10 up.
    const unsigned n = code - 111;
    std::u16string name = u"F";
    if (n >= 10) name += char16_t(u'0' + n / 10);
    name += char16_t(u'0' + n % 10);
    return name;
  }
  // A code can have a usage and still no name, as 136 does.
  return {};
}
