/*
 * Turns a macro's event list into the mouse's byte form in one pass. An event is appended with a
 * provisional delay of 1, which is overwritten once the delays after it have been summed.
 */
#include "protocol/macro_encoding.h"

#include "protocol/key_codes.h"

namespace {
void StoreDelay(std::vector<uint8_t>& payload, size_t event_offset, long long delay) {
  // Saturate rather than wrap: a delay of 65536 ms must not become 0 ms.
  if (delay < 0) delay = 0;
  if (delay > 0xFFFF) delay = 0xFFFF;
  payload[event_offset + 1] = static_cast<uint8_t>(delay & 0xFF);
  payload[event_offset + 2] = static_cast<uint8_t>((delay >> 8) & 0xFF);
}

void AppendEvent(std::vector<uint8_t>& payload, const MacroEventValue& event) {
  const unsigned value = static_cast<unsigned>(event.value);
  const bool press = event.type == 2 || event.type == 4;
  uint8_t code = 0;
  uint8_t key = 0;
  if (event.type == 4 || event.type == 5) {
    code = 0x10;
    key = static_cast<uint8_t>(value & 0xFF);
  } else if (IsModifierVirtualKey(value)) {
    code = 0x20;
    key = static_cast<uint8_t>(ModifierBit(value));
  } else {
    code = 0x30;
    key = static_cast<uint8_t>(VirtualKeyToHidUsage(value));
  }
  if (!press) code |= 0x80;
  payload.insert(payload.end(), {code, 0x01, 0x00, key});
}
}  // namespace

// Example for slot 3: press A, delay 50, release A, delay 20 gives 03, 30 32 00 04, B0 14 00 04 in
// hexadecimal, and returns 2.
int EncodeMacro(uint8_t key_code, std::span<const MacroEventValue> events, std::vector<uint8_t>& payload) {
  payload.assign(1, key_code);
  long long sum = 0;  // running delay; long long so that many large delays cannot overflow
  bool written = false;
  size_t last_offset = 0;
  int count = 0;
  for (size_t i = 0; i < events.size(); ++i) {
    const MacroEventValue& event = events[i];
    if (event.type == 1) {
      sum += event.value;
      if (i + 1 == events.size() && written) StoreDelay(payload, last_offset, sum);
      continue;
    }
    // Skipped until an event exists, so a leading delay stays in the sum: delay 30, press, delay
    // 20, release gives the press 50.
    if (written) {
      StoreDelay(payload, last_offset, sum > 1 ? sum : 1);
      sum = 0;
    }
    if (event.type >= 2 && event.type <= 5) {
      // Taken before the append, so that it marks the event's first byte and StoreDelay reaches
      // the two after it.
      last_offset = payload.size();
      AppendEvent(payload, event);
      written = true;
      ++count;
    }
  }
  return count;
}
