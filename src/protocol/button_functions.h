// The kinds of button assignment (macro_type of a stored row) and the rules the button page applies
// to them. Pure; any thread.
#pragma once

#include <span>
#include <string>

inline constexpr int kAssignMouse = 1;
inline constexpr int kAssignKeyboard = 2;
inline constexpr int kAssignMultimedia = 3;
inline constexpr int kAssignMacro = 4;
inline constexpr int kAssignDpi = 5;
inline constexpr int kAssignSpecial = 6;
inline constexpr int kAssignRepeatedClick = 7;
inline constexpr int kAssignWindows = 8;
inline constexpr int kAssignDisabled = 9;

// The modifier boxes of the key panel, as HID modifier bits.
inline constexpr unsigned kModifierBitCtrl = 0x01;
inline constexpr unsigned kModifierBitShift = 0x02;
inline constexpr unsigned kModifierBitAlt = 0x04;
inline constexpr unsigned kModifierBitWin = 0x08;

// The two numbers of a repeated click.
inline constexpr int kRepeatIntervalMin = 5;
inline constexpr int kRepeatIntervalMax = 255;
inline constexpr int kRepeatCountMin = 0;
inline constexpr int kRepeatCountMax = 255;

// The description of a keyboard assignment: the modifiers in the order Shift, Ctrl, Win, Alt ("Shift",
// then "+ Ctrl" and so on directly behind), joined to the key name with " + " when both exist.
std::u16string KeyboardDescription(unsigned modifier_bits, const std::u16string& key_name);

// Left and right Shift, Ctrl and Alt (virtual-key codes 160 to 165): the key box leaves them to the
// modifier boxes.
bool IsSideModifierKey(unsigned key_code);

// One choice of a function list on the button page: its text (a language text id, or, with text_id 0,
// a fixed text) and the macro_value it stores.
struct ButtonFunctionChoice {
  int text_id;
  const char16_t* fixed_text;
  int value;
};

// The choices of a kind with a fixed list (kAssignMouse, kAssignMultimedia, kAssignWindows, kAssignDpi,
// kAssignSpecial) in the page's order; empty for the other kinds.
std::span<const ButtonFunctionChoice> ButtonFunctionChoices(int type);
