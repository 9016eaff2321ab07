/*
 * Builds the display text of a key combination and tells whether a key code lies in the side
 * modifier range.
 */
#include "features/button_functions.h"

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
  std::u16string modifiers;
  // The table's order fixes the text, whatever the bits' values: Shift and Alt with key A give
  // "Shift+ Alt + A", the first name going without a plus.
  for (const Name& name : kNames) {
    if (!(modifier_bits & name.bit)) continue;
    modifiers += modifiers.empty() ? name.first : name.later;
  }
  if (modifiers.empty()) return key_name;
  if (key_name.empty()) return modifiers;
  return modifiers + u" + " + key_name;
}

bool IsSideModifierKey(unsigned key_code) {
  return key_code >= 160 && key_code <= 165;
}
