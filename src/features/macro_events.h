// The events of a macro as the macro page lists them, and the recorder that turns captured keys into
// them with their delays. Pure (the recorder's clock is given); any thread.
#pragma once

#include <cstdint>
#include <functional>
#include <string>
#include <vector>

#include "dui/list_controls.h"
#include "platform/key_event.h"

inline constexpr int kEventDelay = 1;
inline constexpr int kEventKeyDown = 2;
inline constexpr int kEventKeyUp = 3;
inline constexpr int kEventButtonDown = 4;
inline constexpr int kEventButtonUp = 5;
inline constexpr int kEventWheelUp = 6;
inline constexpr int kEventWheelDown = 7;

// A macro holds at most this many list entries (delays count); recorded delays are capped.
inline constexpr std::size_t kMaxMacroEntries = 30;
inline constexpr int kMaxRecordedDelay = 31000;
// Inserted clicks, keys and delays wait this long.
inline constexpr int kInsertedDelay = 10;

// Mouse button bits of events 4 and 5.
inline constexpr int kButtonLeft = 1;
inline constexpr int kButtonRight = 2;
inline constexpr int kButtonMiddle = 4;
inline constexpr int kButtonBack = 8;
inline constexpr int kButtonForward = 16;
inline constexpr int kWheelStep = 3;

DUI::RecordEvent DelayEvent(int milliseconds, int tag);
DUI::RecordEvent KeyEventEntry(bool up, unsigned key_code, const std::u16string& name, int tag);
DUI::RecordEvent ButtonEvent(bool up, int button_bit, int tag);
DUI::RecordEvent WheelEvent(bool up, int tag);
// "LB", "RB", "MB", "Backward", "Forward"; empty for another bit.
std::u16string ButtonName(int button_bit);

// Delay modes of recording (the macro's delay_type).
inline constexpr int kDelayModeNone = 0;
inline constexpr int kDelayModeReal = 1;
inline constexpr int kDelayModeFixed = 2;

class MacroRecorder {
 public:
  // Milliseconds of a monotonic clock.
  using Clock = std::function<std::int64_t()>;
  explicit MacroRecorder(Clock clock) : clock_(std::move(clock)) {}

  // A recording makes the macro's events anew: `events` starts empty.
  void Start(int delay_mode, int fixed_delay);
  bool IsRecording() const { return recording_; }
  // Appends a key (and the delay before it) to events. A press is taken only while the list keeps room
  // for its release and those of the keys still held, so that a full list never ends on a press; a
  // release of a key pressed before recording began is left out. False when no further press and its
  // release fit: then recording must stop. Auto-repeated presses are not new events: the caller leaves
  // them out.
  bool Add(const KeyEvent& key, std::vector<DUI::RecordEvent>& events);
  // Ends recording: releases each key still held (without a delay), then, room allowing, appends the
  // delay after the last event (real: the time since it, when not 0; fixed: the fixed delay, when there
  // are events).
  void Stop(std::vector<DUI::RecordEvent>& events);

 private:
  int NextTag() { return ++tag_; }

  Clock clock_;
  bool recording_ = false;
  int delay_mode_ = kDelayModeReal;
  int fixed_delay_ = kInsertedDelay;
  bool has_last_ = false;
  std::int64_t last_ = 0;
  int tag_ = 0;
  std::vector<KeyEvent> held_;  // pressed since Start and not yet released, oldest first
};
