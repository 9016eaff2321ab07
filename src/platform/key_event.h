// Keyboard capture on Linux: a Qt key event of the focused window, decoded into the key the button and
// macro pages work with (a Windows virtual-key code, the codes the key tables and the stored macros use).
//
// Left and right Shift, Ctrl, Alt and the logo keys are told apart by the native scan code (X11 and
// Wayland both report the evdev code + 8), then by the keysym, and only then by Qt's own key (which
// cannot tell the sides apart). Keypad keys always give the keypad codes, whatever the Num Lock state:
// keypad 7 is 103 whether it types "7" or moves Home.
//
// Threads: pure functions; any thread.
#pragma once

#include <cstdint>
#include <string>

// A decoded key: kind 2 is a keyboard key (3 would be another input device, which Qt never delivers
// here); up 0 press, 1 release; key_code a Windows virtual-key code; name the text shown for it.
struct KeyEvent {
  int kind = 0;
  int up = 0;
  unsigned key_code = 0;
  std::u16string name;
};

namespace platform {

// The fields of a QKeyEvent the decoding needs.
struct QtKeyInput {
  bool down = true;
  bool auto_repeat = false;
  int qt_key = 0;          // Qt::Key
  unsigned modifiers = 0;  // Qt::KeyboardModifiers bits
  std::uint32_t native_scan_code = 0;
  std::uint32_t native_virtual_key = 0;  // the keysym on X11 and Wayland
  std::u16string text;
};

// False (out: kind 0, no name) for a key with no virtual-key code (a dead key, a media key, ...).
bool DecodeRawKeyboardInput(const QtKeyInput& input, KeyEvent& out);

}  // namespace platform
