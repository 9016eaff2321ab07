// Key-code tables shared by button assignment and macro encoding: Windows virtual-key codes (the codes
// the key capture produces on every platform) to HID keyboard usages, and modifier keys to the bits of
// the HID modifier byte. Pure functions; any thread.
#pragma once

#include <string>

// HID keyboard usage of a virtual-key code; 0 for a code with no usage.
unsigned VirtualKeyToHidUsage(unsigned code);

// Modifier bit (0x01 left Ctrl ... 0x80 right GUI) of a modifier given either as its virtual-key code
// (160..165, 91, 92) or as its HID usage (0xE0..0xE7). 0 gives 0; any other code is returned unchanged,
// so callers test IsModifierUsage / IsModifierVirtualKey first when they need to know.
unsigned ModifierBit(unsigned code);

// HID usages 0xE0..0xE7.
bool IsModifierUsage(unsigned usage);

// The eight modifier keys as virtual-key codes: 160..165 (left/right Shift, Ctrl, Alt), 91 and 92 (Windows).
bool IsModifierVirtualKey(unsigned code);

// The name shown for a virtual-key code when the keyboard layout gives none (fixed names, English key
// names, the US layout's characters); empty for an unknown code.
std::u16string KeyName(unsigned key_code);
