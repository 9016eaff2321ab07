// The recorder on a hand-driven clock: what each delay mode puts between and after the keys.
#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "features/macro_events.h"
#include "protocol/button_functions.h"

namespace {

struct Row {
  const char* what;
  int mode;
  int fixed;
  std::vector<int> gaps;  // ms before each key after the first, then before stopping
  std::vector<int> types;
  std::vector<int> values;
};

const Row kRows[] = {
    {"real_delays", kDelayModeReal, 10, {120, 0}, {2, 1, 3}, {65, 120, 65}},
    {"real_delays_are_capped", kDelayModeReal, 10, {40000, 50}, {2, 1, 3, 1}, {65, 31000, 65, 50}},
    {"real_delay_of_zero_between_keys_is_kept", kDelayModeReal, 10, {0, 0}, {2, 1, 3}, {65, 0, 65}},
    {"fixed_delay_between_and_after", kDelayModeFixed, 25, {300, 300}, {2, 1, 3, 1}, {65, 25, 65, 25}},
    {"fixed_delay_of_zero_adds_none", kDelayModeFixed, 0, {300, 300}, {2, 3}, {65, 65}},
    {"no_delays", kDelayModeNone, 10, {300, 300}, {2, 3}, {65, 65}},
};

class Recorder : public testing::TestWithParam<Row> {};

TEST_P(Recorder, PutsTheDelaysOfItsMode) {
  const Row& row = GetParam();
  std::int64_t now = 5000;
  MacroRecorder recorder([&now] { return now; });
  recorder.Start(row.mode, row.fixed);
  std::vector<DUI::RecordEvent> events;
  ASSERT_TRUE(recorder.Add({2, 0, 65, u"A"}, events));
  now += row.gaps[0];
  ASSERT_TRUE(recorder.Add({2, 1, 65, u"A"}, events));
  now += row.gaps[1];
  recorder.Stop(events);
  EXPECT_FALSE(recorder.IsRecording());
  std::vector<int> types, values;
  for (const auto& event : events) {
    types.push_back(event.type);
    values.push_back(event.value);
  }
  EXPECT_EQ(types, row.types);
  EXPECT_EQ(values, row.values);
  EXPECT_EQ(events.front().text, u"\u2193  A");
  for (const auto& event : events) {
    if (event.type == 3) {
      EXPECT_EQ(event.text, u"\u2191  A");
    }
  }
}

INSTANTIATE_TEST_SUITE_P(Modes, Recorder, testing::ValuesIn(kRows),
                         [](const testing::TestParamInfo<Row>& row) { return std::string(row.param.what); });

// Each press in `events` has its release behind it, and every release a press before it.
bool EveryPressIsReleased(const std::vector<DUI::RecordEvent>& events) {
  std::vector<int> held;
  for (const auto& event : events) {
    if (event.type == kEventKeyDown) held.push_back(event.value);
    if (event.type != kEventKeyUp) continue;
    const auto at = std::find(held.begin(), held.end(), event.value);
    if (at == held.end()) return false;
    held.erase(at);
  }
  return held.empty();
}

TEST(RecorderLimit, AFullListHoldsThirtyEntriesAndEndsWithEveryPressReleased) {
  struct Case {
    const char* what;
    int mode;
    std::vector<KeyEvent> keys;  // pressed and released as listed, until the recorder is full
  };
  const KeyEvent a_down{2, 0, 65, u"A"}, a_up{2, 1, 65, u"A"}, b_down{2, 0, 66, u"B"}, b_up{2, 1, 66, u"B"};
  const Case cases[] = {
      {"taps with real delays", kDelayModeReal, {a_down, a_up}},
      {"taps with fixed delays", kDelayModeFixed, {a_down, a_up}},
      {"taps without delays", kDelayModeNone, {a_down, a_up}},
      {"two keys held over each other", kDelayModeReal, {a_down, b_down, a_up, b_up}},
      {"two keys held, fixed delays", kDelayModeFixed, {a_down, b_down, b_up, a_up}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    std::int64_t now = 0;
    MacroRecorder recorder([&now] { return now += 7; });
    recorder.Start(c.mode, 10);
    std::vector<DUI::RecordEvent> events;
    for (std::size_t i = 0; i < 100 && recorder.Add(c.keys[i % c.keys.size()], events); ++i) {
    }
    recorder.Stop(events);
    EXPECT_LE(events.size(), kMaxMacroEntries);
    EXPECT_GE(events.size(), kMaxMacroEntries - 3) << "the list is used, not left half empty";
    EXPECT_TRUE(EveryPressIsReleased(events));
  }
}

TEST(RecorderLimit, StopReleasesHeldKeysAndAReleaseWithoutPressIsLeftOut) {
  MacroRecorder recorder([] { return std::int64_t{0}; });
  recorder.Start(kDelayModeNone, 10);
  std::vector<DUI::RecordEvent> events;
  EXPECT_TRUE(recorder.Add({2, 1, 17, u"Ctrl"}, events));  // held down before recording began
  EXPECT_TRUE(events.empty());
  EXPECT_TRUE(recorder.Add({2, 0, 65, u"A"}, events));
  recorder.Stop(events);  // the user stops while still holding A
  ASSERT_EQ(events.size(), 2u);
  EXPECT_EQ(events[1].type, kEventKeyUp);
  EXPECT_EQ(events[1].text, u"\u2191  A");
}

TEST(KeyboardText, ModifiersInTheirOrderThenTheKey) {
  EXPECT_EQ(KeyboardDescription(kModifierBitCtrl | kModifierBitShift, u"A"), u"Shift+ Ctrl + A");
  EXPECT_EQ(KeyboardDescription(kModifierBitAlt | kModifierBitWin | kModifierBitCtrl, u""),
            u"Ctrl+ Win+ Alt");
  EXPECT_EQ(KeyboardDescription(0, u"F13"), u"F13");
  EXPECT_EQ(KeyboardDescription(0, u""), u"");
}

}  // namespace
