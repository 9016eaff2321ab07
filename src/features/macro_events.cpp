/*
 * Builds the list entries of a macro and records captured keys into them. Each builder turns one
 * event into a text, a kind, a value and a tag; the recorder uses the delay and key builders and
 * appends to a vector its caller owns. Start clears the state, Add takes the keys one at a time
 * and remembers those still down, and Stop adds the releases still owed. Add keeps room for these
 * releases at each step, so Stop appends them without a check of its own.
 */
#include "features/macro_events.h"

#include <algorithm>

#include "base/text.h"

namespace {
constexpr char16_t kDownMark[] = u"\u2193  ";
constexpr char16_t kUpMark[] = u"\u2191  ";
}  // namespace

DUI::RecordEvent DelayEvent(int milliseconds, int tag) {
  return {Utf8ToWide(Format("%d ms", milliseconds)), kEventDelay, milliseconds, tag};
}

DUI::RecordEvent KeyEventEntry(bool up, unsigned key_code, const std::u16string& name, int tag) {
  return {(up ? kUpMark : kDownMark) + name, up ? kEventKeyUp : kEventKeyDown, static_cast<int>(key_code),
          tag};
}

std::u16string ButtonName(int button_bit) {
  switch (button_bit) {
    case kButtonLeft:
      return u"LB";
    case kButtonRight:
      return u"RB";
    case kButtonMiddle:
      return u"MB";
    case kButtonBack:
      return u"Backward";
    case kButtonForward:
      return u"Forward";
    default:
      return {};
  }
}

DUI::RecordEvent ButtonEvent(bool up, int button_bit, int tag) {
  return {(up ? kUpMark : kDownMark) + ButtonName(button_bit), up ? kEventButtonUp : kEventButtonDown,
          button_bit, tag};
}

// The value is the step size in both directions; the kind alone tells up from down.
DUI::RecordEvent WheelEvent(bool up, int tag) {
  return {up ? u"Scroll Up" : u"Scroll Down", up ? kEventWheelUp : kEventWheelDown, kWheelStep, tag};
}

void MacroRecorder::Start(int delay_mode, int fixed_delay) {
  recording_ = true;
  delay_mode_ = delay_mode;
  fixed_delay_ = fixed_delay;
  // With no last event known, the first event of a real-time recording gets no delay before it.
  has_last_ = false;
  tag_ = 0;
  held_.clear();
}

bool MacroRecorder::Add(const KeyEvent& key, std::vector<DUI::RecordEvent>& events) {
  if (!recording_) return false;
  const bool up = key.up != 0;
  const auto held =
      std::find_if(held_.begin(), held_.end(), [&](const KeyEvent& h) { return h.key_code == key.key_code; });
  // The entries the releases of the held keys need once this event is in.
  std::size_t reserved = held_.size();
  if (up) {
    if (held == held_.end()) return events.size() + held_.size() + 2 <= kMaxMacroEntries;  // unpaired
    --reserved;
  } else if (held != held_.end()) {
    return events.size() + held_.size() + 2 <= kMaxMacroEntries;  // a repeat: the key is held already
  }
  // With 27 entries and one key held, a new press needs 27 + 2 + 1 = 30 and fits, but a delay
  // before it would make 31 and is dropped. With 28 entries the press itself is refused.
  const std::size_t own = up ? 1 : 2;  // a press brings its release along
  if (events.size() + own + reserved > kMaxMacroEntries) return false;
  // A delay is dropped before it would take the room a release needs.
  const bool delay_fits = events.size() + 1 + own + reserved <= kMaxMacroEntries;
  if (delay_mode_ == kDelayModeReal) {
    const std::int64_t now = clock_();
    if (has_last_ && delay_fits) {
      const auto delay = static_cast<int>(std::clamp<std::int64_t>(now - last_, 0, kMaxRecordedDelay));
      events.push_back(DelayEvent(delay, NextTag()));
    }
    // The time moves on even when the delay was dropped, so the next delay counts from this event.
    has_last_ = true;
    last_ = now;
  } else if (delay_mode_ == kDelayModeFixed && !events.empty() && fixed_delay_ != 0 && delay_fits) {
    events.push_back(DelayEvent(fixed_delay_, NextTag()));
  }
  events.push_back(KeyEventEntry(up, key.key_code, key.name, NextTag()));
  if (up) {
    // The iterator is still valid: nothing has changed held_ since the search, and a release
    // without its press has returned above.
    held_.erase(held);
  } else {
    held_.push_back(key);
  }
  // Room for one more press and its release, besides the releases still owed.
  return events.size() + held_.size() + 2 <= kMaxMacroEntries;
}

void MacroRecorder::Stop(std::vector<DUI::RecordEvent>& events) {
  if (!recording_) return;
  recording_ = false;
  for (const KeyEvent& key : held_) events.push_back(KeyEventEntry(true, key.key_code, key.name, NextTag()));
  held_.clear();
  if (events.size() >= kMaxMacroEntries) return;
  if (delay_mode_ == kDelayModeReal && has_last_) {
    const auto delay = static_cast<int>(std::clamp<std::int64_t>(clock_() - last_, 0, kMaxRecordedDelay));
    if (delay != 0) events.push_back(DelayEvent(delay, NextTag()));
  } else if (delay_mode_ == kDelayModeFixed && !events.empty() && fixed_delay_ != 0) {
    events.push_back(DelayEvent(fixed_delay_, NextTag()));
  }
}
