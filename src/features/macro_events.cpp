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

DUI::RecordEvent WheelEvent(bool up, int tag) {
  return {up ? u"Scroll Up" : u"Scroll Down", up ? kEventWheelUp : kEventWheelDown, kWheelStep, tag};
}

void MacroRecorder::Start(int delay_mode, int fixed_delay) {
  recording_ = true;
  delay_mode_ = delay_mode;
  fixed_delay_ = fixed_delay;
  has_last_ = false;
  tag_ = 0;
}

bool MacroRecorder::Add(const KeyEvent& key, std::vector<DUI::RecordEvent>& events) {
  if (!recording_ || events.size() >= kMaxMacroEntries) return false;
  if (delay_mode_ == kDelayModeReal) {
    const std::int64_t now = clock_();
    if (has_last_) {
      const auto delay = static_cast<int>(std::clamp<std::int64_t>(now - last_, 0, kMaxRecordedDelay));
      events.push_back(DelayEvent(delay, NextTag()));
      if (events.size() >= kMaxMacroEntries) return false;
    }
    has_last_ = true;
    last_ = now;
  } else if (delay_mode_ == kDelayModeFixed && !events.empty() && fixed_delay_ != 0) {
    events.push_back(DelayEvent(fixed_delay_, NextTag()));
    if (events.size() >= kMaxMacroEntries) return false;
  }
  events.push_back(KeyEventEntry(key.up != 0, key.key_code, key.name, NextTag()));
  return events.size() < kMaxMacroEntries;
}

void MacroRecorder::Stop(std::vector<DUI::RecordEvent>& events) {
  if (!recording_) return;
  recording_ = false;
  if (delay_mode_ == kDelayModeReal && has_last_) {
    const auto delay = static_cast<int>(std::clamp<std::int64_t>(clock_() - last_, 0, kMaxRecordedDelay));
    if (delay != 0) events.push_back(DelayEvent(delay, NextTag()));
  } else if (delay_mode_ == kDelayModeFixed && !events.empty() && fixed_delay_ != 0) {
    events.push_back(DelayEvent(fixed_delay_, NextTag()));
  }
}
