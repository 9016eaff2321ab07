// The four-byte device encoding of a macro's events (the payload of SetMacro). Pure; any thread.
#pragma once

#include <cstdint>
#include <span>
#include <vector>

// One stored macro event, as far as the mouse is concerned. Types: 1 delay (value in ms), 2/3 key press
// and release (value a virtual-key code), 4/5 mouse button press and release (value the button bit),
// 6/7 wheel up and down.
struct MacroEventValue {
  int type = 0;
  int value = 0;
};

// Payload byte 0 is the button slot, then four bytes per key or mouse event: code (0x30/0xB0 key,
// 0x20/0xA0 modifier key, 0x10/0x90 mouse button, press/release), delay after the event in ms (little
// endian), and the key usage, modifier bit or button bit.
inline constexpr int kMacroEventBytes = 4;

// Encodes `events` (in record order) for button slot `key_code` into `payload` (replaced) and returns
// the number of key and mouse events written; the payload is 4 * count + 1 bytes.
// Delay events add up into the delay of the event before them; a gap of 0 or less between two events is
// sent as 1; a delay after the last event is written into it as it is; delays before the first event are
// carried into the delay after it; delays with no event at all are dropped; an event that no delay
// follows keeps delay 1. Wheel events (and any type outside 1..5) produce no bytes but close the running
// delay like an event. A delay beyond what 16 bits hold is sent as 65535, a negative one as 0.
// No cap on the count here: the packetising of SetMacro refuses what does not fit the mouse.
int EncodeMacro(uint8_t key_code, std::span<const MacroEventValue> events, std::vector<uint8_t>& payload);
