/*
 * Checks how a list of macro events becomes the payload sent to the mouse: the macro's index, then
 * four bytes for each key or button event. Those bytes are the event code, the delay as low and
 * high byte, and the key. A delay is no entry of its own; it is summed up and stored in the event
 * before it. Wheel events and unknown types add no entry, yet they still end the running sum.
 */
#include "protocol/macro_encoding.h"

#include <gtest/gtest.h>

#include <vector>

namespace {
constexpr int kA = 65;  // virtual-key code of A, HID usage 0x04
constexpr int kB = 66;  // usage 0x05

MacroEventValue Delay(int ms) {
  return {1, ms};
}
MacroEventValue Press(int vk) {
  return {2, vk};
}
MacroEventValue Release(int vk) {
  return {3, vk};
}

// Encodes under index 7 and checks on each call that the returned count matches the size, one
// index byte plus four per event. Pass count when a test needs the number itself.
std::vector<uint8_t> Encode(const std::vector<MacroEventValue>& events, int* count = nullptr) {
  std::vector<uint8_t> payload;
  const int n = EncodeMacro(7, events, payload);
  if (count) *count = n;
  EXPECT_EQ(payload.size(), 4u * static_cast<size_t>(n) + 1);
  return payload;
}

// Between two events a sum of zero or less becomes 1, but a trailing delay is written as it
// stands, even 0. An event with no delay after it keeps 1. Adding up: 200 + 100 = 300 = 0x012C,
// sent as 2C 01. A leading delay has no event before it, so 50 joins the later 20 and gives 70 =
// 0x46. Three times 31000 is 93000, above 65535, hence FF FF.
TEST(MacroEncoding, DelayRules) {
  struct Case {
    const char* name;
    std::vector<MacroEventValue> events;
    std::vector<uint8_t> payload;
  } cases[] = {
      {"recorded press, 120 ms, release",
       {Press(kA), Delay(120), Release(kA)},
       {7, 0x30, 0x78, 0x00, 0x04, 0xB0, 0x01, 0x00, 0x04}},
      {"two zero delays between keys send 1",
       {Press(kA), Delay(0), Delay(0), Press(kB)},
       {7, 0x30, 0x01, 0x00, 0x04, 0x30, 0x01, 0x00, 0x05}},
      {"negative gap sends 1",
       {Press(kA), Delay(-40), Press(kB)},
       {7, 0x30, 0x01, 0x00, 0x04, 0x30, 0x01, 0x00, 0x05}},
      {"leading delay carries into the first event",
       {Delay(50), Press(kA), Delay(20), Release(kA)},
       {7, 0x30, 0x46, 0x00, 0x04, 0xB0, 0x01, 0x00, 0x04}},
      {"delays add up",
       {Press(kA), Delay(200), Delay(100), Release(kA)},
       {7, 0x30, 0x2C, 0x01, 0x04, 0xB0, 0x01, 0x00, 0x04}},
      {"trailing delay written into the last event as it is",
       {Press(kA), Release(kA), Delay(300)},
       {7, 0x30, 0x01, 0x00, 0x04, 0xB0, 0x2C, 0x01, 0x04}},
      {"trailing zero delay is written as zero", {Press(kA), Delay(0)}, {7, 0x30, 0x00, 0x00, 0x04}},
      {"delays alone are dropped", {Delay(10), Delay(20)}, {7}},
      {"empty macro", {}, {7}},
      {"delay beyond 16 bits saturates",
       {Press(kA), Delay(31000), Delay(31000), Delay(31000), Release(kA)},
       {7, 0x30, 0xFF, 0xFF, 0x04, 0xB0, 0x01, 0x00, 0x04}},
  };
  for (const Case& c : cases) EXPECT_EQ(Encode(c.events), c.payload) << c.name;
}

TEST(MacroEncoding, WheelEventsCloseTheDelayButSendNothing) {
  int count = 0;
  // The wheel writes 30 into A's delay and restarts the sum; the later 80 ms then overwrites it.
  EXPECT_EQ(Encode({Press(kA), Delay(30), {6, 3}, Delay(80), Release(kA)}, &count),
            (std::vector<uint8_t>{7, 0x30, 0x50, 0x00, 0x04, 0xB0, 0x01, 0x00, 0x04}));
  // Press and release are counted, the wheel is not.
  EXPECT_EQ(count, 2);
  // The gap before a wheel is lost when an event follows the wheel directly.
  EXPECT_EQ(Encode({Press(kA), Delay(30), {7, 3}, Release(kA)}),
            (std::vector<uint8_t>{7, 0x30, 0x01, 0x00, 0x04, 0xB0, 0x01, 0x00, 0x04}));
  // Nothing after the wheel: A keeps the delay the wheel wrote.
  EXPECT_EQ(Encode({Press(kA), Delay(30), {7, 3}}), (std::vector<uint8_t>{7, 0x30, 0x1E, 0x00, 0x04}));
  // A wheel before any event closes nothing, so a leading delay still carries on.
  EXPECT_EQ(Encode({Delay(20), {6, 3}, Press(kA), Delay(5), Release(kA)}),
            (std::vector<uint8_t>{7, 0x30, 0x19, 0x00, 0x04, 0xB0, 0x01, 0x00, 0x04}));
}

TEST(MacroEncoding, EventCodesByKind) {
  // Codes are 0x10 for a mouse button, 0x20 for a modifier and 0x30 for any other key, and a
  // release adds 0x80, so 0x30 becomes 0xB0. A modifier sends its bit instead of its usage, and a
  // key without a usage is still sent, with 0.
  struct Case {
    const char* name;
    MacroEventValue event;
    uint8_t code, key;
  } cases[] = {
      {"key press", Press(kA), 0x30, 0x04},
      {"key release", Release(kA), 0xB0, 0x04},
      {"left Ctrl press is a modifier", Press(162), 0x20, 0x01},
      {"right Shift release", Release(161), 0xA0, 0x20},
      {"left Windows", Press(91), 0x20, 0x08},
      {"right Windows release", Release(92), 0xA0, 0x80},
      {"Applications is an ordinary key", Press(93), 0x30, 0x65},
      {"key without usage", Press(7), 0x30, 0x00},
      {"mouse press right", {4, 2}, 0x10, 0x02},
      {"mouse release forward", {5, 16}, 0x90, 0x10},
      {"mouse value low byte", {4, 0x104}, 0x10, 0x04},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(Encode({c.event}), (std::vector<uint8_t>{7, c.code, 0x01, 0x00, c.key})) << c.name;
  }
}

TEST(MacroEncoding, UnknownTypesBehaveLikeWheelEvents) {
  // The values lie on both sides of the known types 1 to 7. The unknown event writes 40 into A's
  // delay and restarts the sum, then 9 replaces it; the two are not added to 49.
  for (int type : {0, 8, 99, -1}) {
    EXPECT_EQ(Encode({Press(kA), Delay(40), {type, 1}, Delay(9), Release(kA)}),
              (std::vector<uint8_t>{7, 0x30, 0x09, 0x00, 0x04, 0xB0, 0x01, 0x00, 0x04}))
        << type;
  }
}
}  // namespace
