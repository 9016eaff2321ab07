// The DPI and performance pages as a user works them: clicks, typing and drags on the real widgets
// (offscreen), with the running worker and the virtual mouse behind them.
#include <QTest>
#include <algorithm>

#include "dui/common_controls.h"
#include "dui/dpi_controls.h"
#include "dui/dui_testing_p.h"
#include "e2e/page_driver.h"
#include "e2e/window_fixture.h"
#include "protocol/dpi_codes.h"
#include "protocol/dpi_rules.h"

namespace {
using namespace page_ids;
using DUI::testing::Pump;
using DUI::testing::WidgetOf;

// Command bytes as MouseGotCount finds them, in byte 1 of a received report, after the report id
// in byte 0.
constexpr uint8_t kSetDpiStages = 0x03, kSetDpiColours = 0x04;
constexpr int kSensor = 150;  // the virtual mouse's
constexpr int kDpiTab = 2;

// Drives the DPI tab end to end: a click or typed text changes the page and the store on the UI
// thread, the worker then sends the change, and the virtual mouse shows it in its state. Page and
// store can therefore be checked straight after an action, while the mouse is waited for with
// Eventually. Each test calls OpenDpiTab first, because the widgets and the report counts are only
// meaningful after it.
class DpiPages : public WindowSession {
 protected:
  // Started, the device chosen, the DPI tab open and the window on screen, as a user finds it.
  void OpenDpiTab() {
    // Started looks for stage index 3 in the store, the value the fixture put into the mouse, so
    // passing this wait proves that the settings read has happened.
    ASSERT_TRUE(Eventually([&] { return Started(); }));
    window_->ShowWindow(DUI::SW_SHOW);
    window_->OnMessage(kDeviceList, DUI::kNotifyClick, kGlide);
    ASSERT_TRUE(Eventually([&] { return window_->DeviceActive(); }));
    window_->OnMessage(main_window::kTabBar, DUI::kNotifyClick, kDpiTab);
    // The helpers send mouse events to the widget itself, so it has to exist as well as hold its
    // six stages.
    ASSERT_TRUE(Eventually([&] { return Stages()->GetCount() == 6 && WidgetOf(Stages()) != nullptr; }));
    // The performance page is refreshed last, after the settings read (its rate starts at 1000 Hz).
    ASSERT_NE(Mouse().report_rate, 1);
    ASSERT_TRUE(
        Eventually([&] { return Get<DUI::ReporteCtrl>(kReportRate)->GetCurKey() == Mouse().report_rate; }));
    Pump();
    // Reports from start-up and from choosing the device are dropped here, so the counts in the
    // tests cover only what the tests do.
    sim_.mouse->ClearReceivedReports();
  }
  template <class T>
  T* Get(int id) {
    return window_->GetControlAs<T>(id);
  }
  DUI::DPIControl* Stages() { return Get<DUI::DPIControl>(kDpiControl); }
  DUI::DPISlider* Slider() { return Get<DUI::DPISlider>(kDpiSlider); }
  // Returns a copy. A condition that waits for the mouse has to call this again on each pass,
  // whereas a test that keeps the result holds a snapshot.
  sim::MouseSettings Mouse() { return sim_.mouse->State().settings; }
  // std::stoi throws on an empty string, so the key must already have been stored.
  int StoredInt(const std::string& key) { return std::stoi(Stored(1, key.c_str())); }

  void ClickStage(int i, bool dot = false) { e2e::ClickStage(Stages(), i, dot); }
  void TypeIntoStage(int i, const QString& text) { e2e::TypeIntoStage(Stages(), i, text); }
  // Maps a slider value to a widget x coordinate, with a 10 pixel margin at both ends. For a
  // widget 420 pixels wide and a maximum of 800, value 200 gives 10 + 400 * 200 / 800 = 110.
  int SliderX(int value) {
    QWidget* w = WidgetOf(Slider());
    return 10 + (w->width() - 20) * value / Slider()->GetMax();
  }
  // Check boxes and radio buttons take clicks on their box and text, at their left.
  void ClickBox(int id) {
    QWidget* w = WidgetOf(window_->GetControl(id));
    QTest::mouseClick(w, Qt::LeftButton, {}, QPoint(8, w->height() / 2));
    Pump();
  }
  // Gives the worker time to send what it would send, then counts.
  int SentAfterSettling(uint8_t command) {
    // The count runs from the last ClearReceivedReports, not from the previous call. Without the
    // pause an expected 0 could pass merely because the worker had not run yet.
    Pump(100);
    return MouseGotCount(command);
  }
};

TEST_F(DpiPages, StagesShowTheMouseAndOnlyAChangedSelectionIsSentAndShownInThePopup) {
  OpenDpiTab();
  const sim::MouseSettings mouse = Mouse();
  for (int i = 0; i < 6; ++i) {
    // The value shown is the one the mouse's code reads as, the stored one where the mouse holds its code.
    const int shown = Stages()->GetItemValue(i);
    EXPECT_EQ(DpiFromReadCode(kSensor, mouse.dpi_x[static_cast<size_t>(i)], shown), shown) << i;
    EXPECT_EQ(Stages()->GetItemColor(i), StoredInt(Format("dpi_group%d_rgb", i))) << i;
  }
  EXPECT_EQ(Stages()->GetCurSel(), 3) << "the mouse's current stage";
  EXPECT_EQ(Slider()->GetProgress(), DpiSliderPosition(kSensor, Stages()->GetItemValue(3)));
  EXPECT_EQ(Slider()->GetPoints(), 640);
  EXPECT_EQ(Slider()->GetStartOffset(), 2);

  // The fixture starts the mouse on stage 3, so this click changes nothing and must cause neither
  // a report nor a popup.
  ClickStage(3);
  EXPECT_EQ(SentAfterSettling(kSetDpiStages), 0) << "the current stage chosen again";
  EXPECT_FALSE(window_->DpiPopup()->IsWindowVisible());

  ClickStage(1);
  ASSERT_TRUE(Eventually([&] { return Mouse().dpi_index == 1; }));
  // The wait above shows that the change arrived; counting after a pause also catches a second,
  // redundant report.
  EXPECT_EQ(SentAfterSettling(kSetDpiStages), 1);
  EXPECT_EQ(Stored(1, "dpi_index"), "1");
  EXPECT_EQ(Slider()->GetProgress(), DpiSliderPosition(kSensor, Stages()->GetItemValue(1)));
  EXPECT_TRUE(Eventually([&] { return window_->DpiPopup()->IsWindowVisible(); }));
  EXPECT_EQ(window_->DpiPopup()->LastValue(), Stages()->GetItemValue(1));
}

TEST_F(DpiPages, FewerStagesThanTheCurrentOneMakeTheLastCurrentWithOneSend) {
  OpenDpiTab();
  ClickStage(5);
  ASSERT_TRUE(Eventually([&] { return Mouse().dpi_index == 5; }));
  // The click on stage 5 sends a report of its own. It is given time to finish and then cleared,
  // so the count at the end belongs to the new stage count alone.
  Pump(50);
  sim_.mouse->ClearReceivedReports();

  DUI::testing::ChooseItem(Get<DUI::MComboBox>(kDpiCount), 2);  // "3"
  EXPECT_EQ(Stages()->GetCount(), 3);
  // With three stages the valid indices are 0 to 2, so the selection moves from 5 to 2, the last
  // one left.
  EXPECT_EQ(Stages()->GetCurSel(), 2);
  EXPECT_EQ(Stored(1, "dpi_count"), "3");
  EXPECT_EQ(Stored(1, "dpi_index"), "2");
  ASSERT_TRUE(Eventually([&] { return Mouse().dpi_count == 3 && Mouse().dpi_index == 2; }));
  EXPECT_EQ(SentAfterSettling(kSetDpiStages), 1);
}

TEST_F(DpiPages, ATypedValueIsNormalisedStoredAndReachesTheMouse) {
  OpenDpiTab();
  // Stage 3 is the current one, which is why the slider has to follow the typed value. The mouse
  // holds sensor codes rather than DPI values, so its side is compared through DpiToCode.
  TypeIntoStage(3, "40000");  // above what this sensor may be typed
  EXPECT_EQ(Stored(1, "dpi_group3_value"), "32000");
  EXPECT_EQ(Stages()->GetItemValue(3), 32000);
  EXPECT_EQ(Slider()->GetProgress(), DpiSliderPosition(kSensor, 32000));
  EXPECT_TRUE(Eventually([&] { return Mouse().dpi_x[3] == DpiToCode(kSensor, 32000); }));

  // Only the store is checked for 1200. The next entry follows at once, and the mouse is waited
  // for on that final value.
  TypeIntoStage(3, "1234");
  EXPECT_EQ(Stored(1, "dpi_group3_value"), "1200");
  TypeIntoStage(3, "");  // no digits: the sensor's minimum
  EXPECT_EQ(Stored(1, "dpi_group3_value"), "100");
  EXPECT_TRUE(Eventually([&] { return Mouse().dpi_x[3] == DpiToCode(kSensor, 100); }));
}

TEST_F(DpiPages, ADraggedSliderStoresAsItMovesAndSendsOnceWhenReleased) {
  OpenDpiTab();
  QWidget* w = WidgetOf(Slider());
  // Half the widget's height, but never more than 14 pixels from its top.
  const int y = std::min(w->height() / 2, 14);
  QTest::mousePress(w, Qt::LeftButton, {}, QPoint(SliderX(100), y));
  // The button stays down through these moves, so the slider is still being dragged when the store
  // and the report count are checked.
  for (int value : {150, 200, 250}) QTest::mouseMove(w, QPoint(SliderX(value), y));
  Pump(50);
  EXPECT_EQ(MouseGotCount(kSetDpiStages), 0) << "nothing sent while the thumb moves";
  const int moving = StoredInt("dpi_group3_value");
  // The 2 matches the slider's start offset, which the first test checks: a progress of 248 is
  // looked up as position 250.
  EXPECT_EQ(moving, SliderPositionDpi(kSensor, Slider()->GetProgress() + 2)) << "stored while moving";

  // The release is further along than the last move. The expected DPI is worked out from the
  // progress the slider ends on, so the test does not depend on how pixels round to positions.
  QTest::mouseRelease(w, Qt::LeftButton, {}, QPoint(SliderX(300), y));
  Pump();
  const int dpi = StoredInt("dpi_group3_value");
  EXPECT_EQ(dpi, SliderPositionDpi(kSensor, Slider()->GetProgress() + 2));
  EXPECT_EQ(Stages()->GetItemValue(3), dpi);
  EXPECT_TRUE(Eventually([&] { return Mouse().dpi_x[3] == DpiToCode(kSensor, dpi); }));
  EXPECT_EQ(SentAfterSettling(kSetDpiStages), 1);
}

TEST_F(DpiPages, AStageColourFromThePaletteReachesTheMouseAndCancellingChangesNothing) {
  OpenDpiTab();
  const int before = StoredInt("dpi_group0_rgb");
  picked_colour_ = 0;  // the user closes the palette
  // The click on the dot reaches the fixture's pick_colour, which records the colour it was given
  // in asked_colour_ and returns picked_colour_.
  ClickStage(0, true);
  EXPECT_EQ(asked_colour_, before) << "the palette opens on the stage's colour";
  EXPECT_EQ(StoredInt("dpi_group0_rgb"), before);
  EXPECT_EQ(SentAfterSettling(kSetDpiColours), 0);

  // Colours are packed with red in the low byte, so this is red 0xFF, green 0x80, blue 0x30. The
  // store keeps it as decimal text, "3178751".
  picked_colour_ = 0x3080FF;
  ClickStage(0, true);
  EXPECT_EQ(StoredInt("dpi_group0_rgb"), 0x3080FF);
  EXPECT_EQ(Stages()->GetItemColor(0), 0x3080FF);
  EXPECT_TRUE(Eventually([&] { return Mouse().dpi_colours[0] == 0x3080FFu; }));
  EXPECT_EQ(SentAfterSettling(kSetDpiColours), 1);
}

TEST_F(DpiPages, TheMouseDpiButtonMovesTheSelectionAndTheSlider) {
  OpenDpiTab();
  // The stage the mouse moved to is taken from the call, so the test assumes no particular step.
  const int stage = sim_.mouse->PressDpiButton();
  ASSERT_TRUE(Eventually([&] { return Stages()->GetCurSel() == stage; }));
  EXPECT_TRUE(Eventually(
      [&] { return Slider()->GetProgress() == DpiSliderPosition(kSensor, Stages()->GetItemValue(stage)); }));
  EXPECT_TRUE(Eventually([&] { return window_->DpiPopup()->IsWindowVisible(); }));
  EXPECT_EQ(window_->DpiPopup()->LastValue(), Stages()->GetItemValue(stage));
  // The mouse already holds the new index, so the window only has to show it; sending it back
  // would be counted here.
  EXPECT_EQ(SentAfterSettling(kSetDpiStages), 0) << "the mouse made the change itself";
}

TEST_F(DpiPages, ResetAsksFirstThenRestoresTheModelsStagesOnPageAndMouse) {
  OpenDpiTab();
  DUI::testing::Click(window_->GetControl(kDpiReset));
  EXPECT_EQ(boxes_, 1);
  EXPECT_EQ(SentAfterSettling(kSetDpiStages), 0) << "cancelled";

  // Until now the fixture answered each box with cancel; 1 is the answer that lets the reset go
  // ahead.
  box_answer_ = 1;
  DUI::testing::Click(window_->GetControl(kDpiReset));
  // The model's device file: five stages from 800, the second current.
  ASSERT_TRUE(Eventually([&] { return Stages()->GetCount() == 5 && Stages()->GetCurSel() == 1; }));
  EXPECT_EQ(Stages()->GetItemValue(0), 800);
  // Red sits in the low byte, so #FF0000 is 255 here and not 0xFF0000.
  EXPECT_EQ(Stages()->GetItemColor(0), 255) << "#FF0000";
  EXPECT_EQ(Stored(1, "dpi_count"), "5");
  // Stages and colours travel in separate commands, so both are waited for. The stage codes come
  // with the count, which lets the next check read dpi_x directly.
  EXPECT_TRUE(Eventually([&] { return Mouse().dpi_count == 5 && MouseGot(kSetDpiColours); }));
  EXPECT_EQ(Mouse().dpi_x[0], DpiToCode(kSensor, 800));
}

// ---- the performance half

TEST_F(DpiPages, ChoosingARateAndTheResetReachTheMouse) {
  OpenDpiTab();
  auto* rates = Get<DUI::ReporteCtrl>(kReportRate);
  ASSERT_EQ(rates->GetCount(), 7) << "capability 0x40 offers every rate";
  EXPECT_EQ(rates->GetCurKey(), Mouse().report_rate);
  // Entries run from the slowest rate, so entry 3 is 1000 Hz. The stored number is 1000 divided by
  // the rate up to that point: 1 for 1000 Hz, 4 for 250 Hz, 8 for 125 Hz.
  e2e::ClickRate(rates, 3);
  EXPECT_EQ(rates->GetItemText(rates->GetCurSel()), u"1000Hz");
  EXPECT_EQ(Stored(1, "report_rate"), "1");
  EXPECT_EQ(Stored(1, "report_rate_wireless"), "1");
  EXPECT_TRUE(Eventually([&] { return Mouse().report_rate == 1; }));

  e2e::ClickRate(rates, 0);  // 125 Hz
  // The mouse must really hold 8 before the reset; otherwise the last wait could pass on the 1
  // left from the first choice.
  ASSERT_TRUE(Eventually([&] { return Mouse().report_rate == 8; }));
  DUI::testing::Click(window_->GetControl(kReportRateReset));
  EXPECT_EQ(Stored(1, "report_rate"), "1") << "the device file's default";
  EXPECT_EQ(rates->GetCurKey(), 1);
  EXPECT_EQ(rates->GetCount(), 7) << "the choices are the mouse's, not the default rate's";
  EXPECT_TRUE(Eventually([&] { return Mouse().report_rate == 1; }));
}

TEST_F(DpiPages, SensorLiftOffAndPowerControlsStoreAndSendTheirGroup) {
  OpenDpiTab();
  auto* first = Get<DUI::CCheckButton>(kSensorOption1);
  ASSERT_TRUE(first->GetCheck()) << "the mouse has its first option on";
  ClickBox(kSensorOption1);
  ClickBox(kSensorOption3);
  // The boxes are bits of one number: the first is 4, the second 8, the third 16. Starting from 4,
  // the first click gives 0 and the second gives 16.
  EXPECT_EQ(Stored(1, "sensor_flag"), "16");
  ASSERT_TRUE(Eventually([&] { return Mouse().sensor_option_4 == 0; }));
  EXPECT_EQ(Mouse().sensor_option_8, 0) << "the third option never reaches the mouse";

  ClickBox(kLiftOffHigh);
  EXPECT_EQ(Stored(1, "liftoff_height"), "2");
  EXPECT_TRUE(Eventually([&] { return Mouse().liftoff_height == 2; }));

  auto* response = Get<DUI::NumberEdit>(kResponseTime);
  DUI::testing::TypeAndCommit(response, "3");
  Pump();
  EXPECT_EQ(Stored(1, "button_respondtime"), "4");
  EXPECT_EQ(response->GetTitle(), u"4");
  DUI::testing::TypeAndCommit(response, "25");
  Pump();
  EXPECT_EQ(Stored(1, "button_respondtime"), "20");
  EXPECT_EQ(response->GetTitle(), u"20");
  EXPECT_TRUE(Eventually([&] { return Mouse().button_respondtime == 20; }));

  DUI::testing::ChooseItem(Get<DUI::MComboBox>(kSleepTime), 3);  // 6 minutes
  // The stored unit is ten seconds: 6 minutes are 360 seconds, stored as 36.
  EXPECT_EQ(Stored(1, "sleep_light"), "36");
  // The starting state is read rather than assumed, and the checks below expect its opposite.
  const bool woke = Mouse().move_wakeup != 0;
  ClickBox(kWakeOnMove);
  EXPECT_EQ(Stored(1, "move_wakeup"), woke ? "0" : "1");
  EXPECT_TRUE(Eventually([&] { return Mouse().sleep_light == 36 && (Mouse().move_wakeup != 0) != woke; }));
  EXPECT_EQ(Mouse().liftoff_height, 2) << "the power settings leave the lift-off group alone";
}

// What the refresh shows for stored values that no control offers, and after a language change.
class DpiPagesLevelSix : public DpiPages {
  // Runs before the window is created, so the first settings read already meets the lower
  // capability.
  void AdjustMouse(sim::MouseState& state) override { state.report_rate_capability = 0x20; }
};

TEST_F(DpiPagesLevelSix, RefreshShowsTheStoreWithTheLevelTheMouseReports) {
  OpenDpiTab();
  auto* rates = Get<DUI::ReporteCtrl>(kReportRate);
  EXPECT_EQ(rates->GetCount(), 4) << "level 6 offers the rates up to 1000 Hz";
  // These values go straight into the store, past the pages, so the controls show them only after
  // the reload queued below.
  store_.SetConfig(1, u"report_rate", u"16");
  store_.SetConfig(1, u"liftoff_height", u"02");
  store_.SetConfig(1, u"sensor_flag", u"8");
  store_.SetConfig(1, u"dpi_count", u"9");
  store_.SetConfig(1, u"sleep_light", u"12");
  auto* sleep = Get<DUI::MComboBox>(kSleepTime);
  window_->QueueTask(DeviceTask::ReloadSettings);
  // The refresh reaches the pages in more than one post: wait for the last of them too.
  ASSERT_TRUE(Eventually([&] { return rates->GetCurSel() == -1; })) << "2000 Hz stored, not offered";
  ASSERT_TRUE(Eventually([&] { return sleep->GetCurData() == 12; }));
  EXPECT_EQ(rates->GetCount(), 4);
  EXPECT_TRUE(Get<DUI::CRadioButton>(kLiftOffLow)->GetCheck()) << "\"02\" is not exactly \"2\"";
  // 8 is the second option's bit alone, so the first box must be clear.
  EXPECT_FALSE(Get<DUI::CCheckButton>(kSensorOption1)->GetCheck());
  EXPECT_TRUE(Get<DUI::CCheckButton>(kSensorOption2)->GetCheck());
  EXPECT_EQ(Stages()->GetCount(), 6) << "a damaged count still shows a usable list";

  SetCurrentLanguageId(2052);
  window_->ApplyLanguage();
  EXPECT_EQ(sleep->GetCurData(), 12) << "a language change keeps what the controls show";
  // GetLanText already answers in the new language here, so this proves that the items were given
  // new texts while the selected data stayed 12.
  EXPECT_NE(sleep->GetItemText(sleep->GetCurSel()).find(GetLanText(537)), std::u16string::npos);
  EXPECT_EQ(rates->GetCount(), 4);
  EXPECT_EQ(Stages()->GetCount(), 6);
  // The language is not a setting of this window, so it is put back for whatever runs next.
  SetCurrentLanguageId(kLanguageEnglish);
}

}  // namespace
