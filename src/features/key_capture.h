// The window's key events in the form the platform's key decoding takes.
#pragma once

#include "dui/window.h"
#include "platform/key_event.h"

inline platform::QtKeyInput ToQtKeyInput(const DUI::KeyInput& key) {
  platform::QtKeyInput input;
  input.down = key.down;
  input.auto_repeat = key.auto_repeat;
  input.qt_key = key.qt_key;
  input.modifiers = key.modifiers;
  input.native_scan_code = key.native_scan_code;
  input.native_virtual_key = key.native_virtual_key;
  input.text = key.text;
  return input;
}

// Decodes a key event; false for a key without a code or a name.
inline bool DecodeKey(const DUI::KeyInput& key, KeyEvent& event) {
  return platform::DecodeRawKeyboardInput(ToQtKeyInput(key), event) && !event.name.empty();
}
