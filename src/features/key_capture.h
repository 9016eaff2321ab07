// The window's key events in the form the platform's key decoding takes, and what a key field
// ("KeyEdit") does with them.
#pragma once

#include "dui/common_controls.h"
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

enum class KeyFieldUse {
  kPass,      // not the field's: the window acts on it (the field is not focused or not armed, or the
              // key is Tab, Shift+Tab or Escape, which disarm it and move on or cancel)
  kConsumed,  // the armed field swallows it (a key without a code)
  kKey,       // a key for the field, decoded into `event`
};

// What the focused, armed key field does with a key. Tab and Escape never stay in it, so a keyboard
// user can always leave the field and its dialog; every other key, the Menu key too, is the field's.
inline KeyFieldUse UseInKeyField(DUI::KeyEdit* field, const DUI::KeyInput& key, KeyEvent& event) {
  constexpr unsigned kVkTab = 9;
  constexpr unsigned kVkEscape = 27;
  if (!field || !field->HasFocus() || !field->IsArmed()) return KeyFieldUse::kPass;
  if (!DecodeKey(key, event)) return KeyFieldUse::kConsumed;
  if (event.key_code == kVkTab || event.key_code == kVkEscape) {
    field->Disarm();
    return KeyFieldUse::kPass;
  }
  return KeyFieldUse::kKey;
}
