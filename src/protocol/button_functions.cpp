/*
 * Holds the fixed choice lists of the button page and the text rules for keyboard assignments.
 * ButtonFunctionChoices returns views of constant arrays that live as long as the program, so a
 * caller may keep the span. Row order is the order of display, which need not follow the stored
 * values.
 */
#include "protocol/button_functions.h"

namespace {
// A value added to the mouse, multimedia, Windows or DPI list also needs a row in kFunctions of
// the button encoder; without one the slot gets only its class byte and zeros.
constexpr ButtonFunctionChoice kMouseChoices[] = {{106, nullptr, 1}, {107, nullptr, 3}, {108, nullptr, 2},
                                                  {109, nullptr, 5}, {110, nullptr, 6}, {180, nullptr, 4},
                                                  {112, nullptr, 7}, {113, nullptr, 8}};
constexpr ButtonFunctionChoice kMultimediaChoices[] = {
    {117, nullptr, 6}, {118, nullptr, 7}, {119, nullptr, 8}, {120, nullptr, 1},
    {121, nullptr, 2}, {122, nullptr, 4}, {123, nullptr, 5}, {124, nullptr, 3}};
constexpr ButtonFunctionChoice kWindowsChoices[] = {{127, nullptr, 1}, {128, nullptr, 2}, {129, nullptr, 3},
                                                    {130, nullptr, 4}, {131, nullptr, 5}, {132, nullptr, 6},
                                                    {133, nullptr, 7}, {134, nullptr, 8}, {31, nullptr, 9},
                                                    {36, nullptr, 11}, {32, nullptr, 10}};
constexpr ButtonFunctionChoice kDpiChoices[] = {{142, nullptr, 3}, {0, u"DPI +", 1}, {0, u"DPI -", 2}};
constexpr ButtonFunctionChoice kSpecialChoices[] = {{151, nullptr, 1}, {181, nullptr, 2}};
}  // namespace

std::span<const ButtonFunctionChoice> ButtonFunctionChoices(int type) {
  switch (type) {
    case kAssignMouse:
      return kMouseChoices;
    case kAssignMultimedia:
      return kMultimediaChoices;
    case kAssignWindows:
      return kWindowsChoices;
    case kAssignDpi:
      return kDpiChoices;
    case kAssignSpecial:
      return kSpecialChoices;
    default:
      return {};
  }
}

std::u16string KeyboardDescription(unsigned modifier_bits, const std::u16string& key_name) {
  struct Name {
    unsigned bit;
    const char16_t* first;
    const char16_t* later;
  };
  static constexpr Name kNames[] = {{kModifierBitShift, u"Shift", u"+ Shift"},
                                    {kModifierBitCtrl, u"Ctrl", u"+ Ctrl"},
                                    {kModifierBitWin, u"Win", u"+ Win"},
                                    {kModifierBitAlt, u"Alt", u"+ Alt"}};
  // Bits outside the four names are ignored. Bits 0x03 with key "A" build "Shift", then "Shift+
  // Ctrl", and return "Shift+ Ctrl + A".
  std::u16string modifiers;
  for (const Name& name : kNames) {
    if (!(modifier_bits & name.bit)) continue;
    modifiers += modifiers.empty() ? name.first : name.later;
  }
  if (modifiers.empty()) return key_name;
  if (key_name.empty()) return modifiers;
  return modifiers + u" + " + key_name;
}

// The range is inclusive at both ends; the Windows keys are not part of it.
bool IsSideModifierKey(unsigned key_code) {
  return key_code >= 160 && key_code <= 165;
}
