// Qt key events to virtual-key codes and key names.
#include <QtCore/qnamespace.h>

#include <array>
#include <cstdint>

#include "platform/key_event.h"
#include "protocol/key_codes.h"

namespace platform {

namespace {

// X11 and Wayland report the evdev code shifted by the X keycode offset.
constexpr std::uint32_t kX11KeycodeOffset = 8;

constexpr unsigned kVkNumEnter = 108;
constexpr unsigned kVkYen = 137;

struct CodePair {
  std::uint32_t from;
  unsigned vk;
};

// evdev key codes (linux/input-event-codes.h) to virtual-key codes, by key position (US layout).
constexpr CodePair kEvdevToVk[] = {
    {1, 27},    {2, 49},    {3, 50},    {4, 51},    {5, 52},    {6, 53},    {7, 54},           {8, 55},
    {9, 56},    {10, 57},   {11, 48},   {12, 189},  {13, 187},  {14, 8},    {15, 9},           {16, 81},
    {17, 87},   {18, 69},   {19, 82},   {20, 84},   {21, 89},   {22, 85},   {23, 73},          {24, 79},
    {25, 80},   {26, 219},  {27, 221},  {28, 13},   {29, 162},  {30, 65},   {31, 83},          {32, 68},
    {33, 70},   {34, 71},   {35, 72},   {36, 74},   {37, 75},   {38, 76},   {39, 186},         {40, 222},
    {41, 192},  {42, 160},  {43, 220},  {44, 90},   {45, 88},   {46, 67},   {47, 86},          {48, 66},
    {49, 78},   {50, 77},   {51, 188},  {52, 190},  {53, 191},  {54, 161},  {55, 106},         {56, 164},
    {57, 32},   {58, 20},   {59, 112},  {60, 113},  {61, 114},  {62, 115},  {63, 116},         {64, 117},
    {65, 118},  {66, 119},  {67, 120},  {68, 121},  {69, 144},  {70, 145},  {71, 103},         {72, 104},
    {73, 105},  {74, 109},  {75, 100},  {76, 101},  {77, 102},  {78, 107},  {79, 97},          {80, 98},
    {81, 99},   {82, 96},   {83, 110},  {86, 226},  {87, 122},  {88, 123},  {96, kVkNumEnter}, {97, 163},
    {98, 111},  {99, 44},   {100, 165}, {102, 36},  {103, 38},  {104, 33},  {105, 37},         {106, 39},
    {107, 35},  {108, 40},  {109, 34},  {110, 45},  {111, 46},  {119, 19},  {124, kVkYen},     {125, 91},
    {126, 92},  {127, 93},  {183, 124}, {184, 125}, {185, 126}, {186, 127}, {187, 128},        {188, 129},
    {189, 130}, {190, 131}, {191, 132}, {192, 133}, {193, 134}, {194, 135},
};

// Keysyms without a letter meaning, for events without a usable scan code.
constexpr CodePair kKeysymToVk[] = {
    {0xffe1, 160}, {0xffe2, 161}, {0xffe3, 162}, {0xffe4, 163}, {0xffe9, 164}, {0xffea, 165}, {0xfe03, 165},
    {0xffeb, 91},  {0xffec, 92},  {0xffe7, 91},  {0xffe8, 92},  {0xff95, 103}, {0xff96, 100}, {0xff97, 104},
    {0xff98, 102}, {0xff99, 98},  {0xff9a, 105}, {0xff9b, 99},  {0xff9c, 97},  {0xff9d, 101}, {0xff9e, 96},
    {0xff9f, 110}, {0xff8d, 108}, {0xffaa, 106}, {0xffab, 107}, {0xffad, 109}, {0xffae, 110}, {0xffaf, 111},
    {0xff1b, 27},  {0xff09, 9},   {0xff08, 8},   {0xff0d, 13},  {0x20, 32},    {0xff63, 45},  {0xffff, 46},
    {0xff50, 36},  {0xff57, 35},  {0xff55, 33},  {0xff56, 34},  {0xff51, 37},  {0xff52, 38},  {0xff53, 39},
    {0xff54, 40},  {0xffe5, 20},  {0xff7f, 144}, {0xff14, 145}, {0xff13, 19},  {0xff61, 44},  {0xff67, 93},
};

// Qt keys, for platforms that give neither (offscreen, tests). The sides of a modifier cannot be told
// apart here: Qt's key is the left one.
constexpr CodePair kQtToVk[] = {
    {Qt::Key_Escape, 27},        {Qt::Key_Tab, 9},          {Qt::Key_Backtab, 9},
    {Qt::Key_Backspace, 8},      {Qt::Key_Return, 13},      {Qt::Key_Enter, 13},
    {Qt::Key_Space, 32},         {Qt::Key_Insert, 45},      {Qt::Key_Delete, 46},
    {Qt::Key_Home, 36},          {Qt::Key_End, 35},         {Qt::Key_PageUp, 33},
    {Qt::Key_PageDown, 34},      {Qt::Key_Left, 37},        {Qt::Key_Up, 38},
    {Qt::Key_Right, 39},         {Qt::Key_Down, 40},        {Qt::Key_CapsLock, 20},
    {Qt::Key_NumLock, 144},      {Qt::Key_ScrollLock, 145}, {Qt::Key_Pause, 19},
    {Qt::Key_Print, 44},         {Qt::Key_Menu, 93},        {Qt::Key_Shift, 160},
    {Qt::Key_Control, 162},      {Qt::Key_Alt, 164},        {Qt::Key_AltGr, 165},
    {Qt::Key_Meta, 91},          {Qt::Key_Super_L, 91},     {Qt::Key_Super_R, 92},
    {Qt::Key_Minus, 189},        {Qt::Key_Equal, 187},      {Qt::Key_BracketLeft, 219},
    {Qt::Key_BracketRight, 221}, {Qt::Key_Backslash, 220},  {Qt::Key_Semicolon, 186},
    {Qt::Key_Apostrophe, 222},   {Qt::Key_QuoteLeft, 192},  {Qt::Key_Comma, 188},
    {Qt::Key_Period, 190},       {Qt::Key_Slash, 191},      {Qt::Key_yen, kVkYen},
};

// The same keys on the keypad (Qt::KeypadModifier).
constexpr CodePair kQtKeypadToVk[] = {
    {Qt::Key_Home, 103},           {Qt::Key_Left, 100},     {Qt::Key_Up, 104},
    {Qt::Key_Right, 102},          {Qt::Key_Down, 98},      {Qt::Key_PageUp, 105},
    {Qt::Key_PageDown, 99},        {Qt::Key_End, 97},       {Qt::Key_Clear, 101},
    {Qt::Key_Insert, 96},          {Qt::Key_Delete, 110},   {Qt::Key_Enter, kVkNumEnter},
    {Qt::Key_Return, kVkNumEnter}, {Qt::Key_Asterisk, 106}, {Qt::Key_Plus, 107},
    {Qt::Key_Minus, 109},          {Qt::Key_Period, 110},   {Qt::Key_Comma, 110},
    {Qt::Key_Slash, 111},
};

template <std::size_t N>
unsigned Find(const CodePair (&table)[N], std::uint32_t from) {
  for (const CodePair& pair : table)
    if (pair.from == from) return pair.vk;
  return 0;
}

// A Latin letter keysym (either case) as its virtual-key code, else 0.
unsigned LetterFromKeysym(std::uint32_t keysym) {
  if (keysym >= 'a' && keysym <= 'z') return keysym - 'a' + 'A';
  if (keysym >= 'A' && keysym <= 'Z') return keysym;
  return 0;
}

unsigned FromKeysym(std::uint32_t keysym) {
  if (unsigned letter = LetterFromKeysym(keysym)) return letter;
  if (keysym >= '0' && keysym <= '9') return keysym;
  if (keysym >= 0xffb0 && keysym <= 0xffb9) return 96 + (keysym - 0xffb0);   // KP_0 .. KP_9
  if (keysym >= 0xffbe && keysym <= 0xffd5) return 112 + (keysym - 0xffbe);  // F1 .. F24
  return Find(kKeysymToVk, keysym);
}

unsigned FromQtKey(int key, unsigned modifiers) {
  const auto code = static_cast<std::uint32_t>(key);
  const bool keypad = (modifiers & Qt::KeypadModifier) != 0;
  if (key >= Qt::Key_0 && key <= Qt::Key_9) return keypad ? 96 + (code - Qt::Key_0) : code;
  if (keypad) {
    if (unsigned vk = Find(kQtKeypadToVk, code)) return vk;
  }
  if (key >= Qt::Key_A && key <= Qt::Key_Z) return code;
  if (key >= Qt::Key_F1 && key <= Qt::Key_F24) return 112 + (code - Qt::Key_F1);
  return Find(kQtToVk, code);
}

bool IsLayoutCharacterKey(unsigned vk) {
  return (vk >= 48 && vk <= 57) || (vk >= 65 && vk <= 90) || (vk >= 186 && vk <= 192) ||
         (vk >= 219 && vk <= 222) || vk == 226;
}

// The printable character of a keysym (Latin-1 keysyms are their code point; Unicode keysyms carry
// theirs above 0x01000000), upper-cased where that is plain ASCII or Latin-1; 0 when it has none.
char16_t KeysymCharacter(std::uint32_t keysym) {
  std::uint32_t c = 0;
  if ((keysym >= 0x21 && keysym <= 0x7e) || (keysym >= 0xa1 && keysym <= 0xff)) c = keysym;
  if (keysym >= 0x01000100 && keysym <= 0x0100ffff) c = keysym - 0x01000000;
  if (c == 0) return 0;
  if ((c >= 'a' && c <= 'z') || (c >= 0xe0 && c <= 0xfe && c != 0xf7)) c -= 0x20;
  return static_cast<char16_t>(c);
}

}  // namespace

bool DecodeRawKeyboardInput(const QtKeyInput& input, KeyEvent& out) {
  out = KeyEvent{};
  const std::uint32_t keysym = input.native_virtual_key;
  const std::uint32_t evdev =
      input.native_scan_code > kX11KeycodeOffset ? input.native_scan_code - kX11KeycodeOffset : 0;
  unsigned vk = 0;
  // A letter follows the layout (the key that types "a" on a French keyboard is A, as on Windows);
  // every other key its position, which tells the sides and the keypad apart.
  if (unsigned letter = LetterFromKeysym(keysym); letter && !(input.modifiers & Qt::KeypadModifier))
    vk = letter;
  if (vk == 0 && evdev != 0) vk = Find(kEvdevToVk, evdev);
  if (vk == 0 && keysym != 0) vk = FromKeysym(keysym);
  if (vk == 0) vk = FromQtKey(input.qt_key, input.modifiers);
  if (vk == 0) return false;

  out.kind = 2;
  out.up = input.down ? 0 : 1;
  out.key_code = vk;
  // Character keys carry the layout's character; with Shift held that would be the shifted one ("!"
  // for 1), so then the key's own name is used, as a key name never depends on the modifiers.
  const bool shifted = (input.modifiers & Qt::ShiftModifier) != 0;
  if (IsLayoutCharacterKey(vk) && !shifted) {
    char16_t c = KeysymCharacter(keysym);
    if (c == 0 && input.text.size() == 1 && input.text[0] > 0x20 && input.text[0] != 0x7f) {
      c = input.text[0];
      if (c >= u'a' && c <= u'z') c = static_cast<char16_t>(c - 0x20);
    }
    if (c != 0) {
      out.name = std::u16string(1, c);
      return true;
    }
  }
  out.name = KeyName(vk);
  return true;
}

}  // namespace platform
