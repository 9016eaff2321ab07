// The options page through the main window, as the widget library reports the user's actions: the
// application options with a real options file and autostart entry, the pointer settings with the
// recording fake (and once with GSettings itself), task 22 run by the window's own worker.
#include <gtest/gtest.h>

#define G_SETTINGS_ENABLE_BACKEND
#include <gio/gio.h>
#include <gio/gsettingsbackend.h>

#include <chrono>
#include <condition_variable>
#include <filesystem>
#include <memory>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

#include "app/update_facts.h"
#include "base/files.h"
#include "base/text.h"
#include "catalogue/language.h"
#include "dui/common_controls.h"
#include "dui/light_controls.h"
#include "features/options_page.h"
#include "features/page_ids.h"
#include "platform/autostart.h"
#include "platform/option_store.h"
#include "platform/pointer_settings.h"
#include "store/config_store.h"
#include "test_support/temp_dir.h"
#include "ui/ui_test_support.h"

namespace {

using namespace std::chrono_literals;
using namespace main_window;
using namespace page_ids;
using platform::PointerOption;
using Call = platform::RecordingPointerSettings::Call;

// Polls from the test's own thread about once a millisecond for up to five seconds, because tasks
// finish on the window's worker. The condition runs many times, so it must be free of side effects
// and take the mutex itself for whatever the worker writes.
template <typename Condition>
bool Eventually(Condition condition) {
  for (auto end = std::chrono::steady_clock::now() + 5s; std::chrono::steady_clock::now() < end;) {
    if (condition()) return true;
    std::this_thread::sleep_for(1ms);
  }
  // One more look after the deadline, so a change that arrived during the last sleep still counts.
  return condition();
}

// Fixture that owns whatever the window's services point at. Those services are declared before
// window_ and so outlive it. The mutex, the condition variable and the task list come after it and
// would be destroyed first, so TearDown drops the window, whose worker handlers use them, before
// members are destroyed.
class OptionsPageTest : public testing::Test {
 protected:
  void SetUp() override {
    SetLanguageFolder(std::filesystem::path(KORVANE_DATA_DIR) / "language");
    SetCurrentLanguageId(kLanguageEnglish);
    std::filesystem::create_directories(dir_.path() / "db");
    ASSERT_TRUE(store_.OpenForModel(dir_.path().u16string(), u"Glide"));
    ProfileInfo profile;
    profile.name = u"Profile 1";
    // Stored() reads the rows of profile id 1, so the first profile must get exactly that id.
    ASSERT_EQ(store_.AddProfile(profile), 1);  // with its default settings rows
  }
  void TearDown() override {
    // window_ is still null when a test skipped before calling Open.
    if (window_) window_->DestroyWindow();
    window_.reset();
  }

  // The window over an options file with this text; pointer: the desktop (null: the recording fake).
  TestMainDlg& Open(const char* options_text = "", platform::PointerSettings* pointer = nullptr) {
    // The text must be on disk before the OptionStore is built over the file; it is made of
    // key=value lines, and an empty string means no option is set.
    WriteFileAtomic(dir_.path() / "Korvane.conf", options_text);
    options_ = std::make_unique<platform::OptionStore>(dir_.path() / "Korvane.conf");
    DeviceMainDlg::Services services;
    services.options = options_.get();
    services.autostart = &autostart_;
    services.pointer_settings = pointer ? pointer : &pointer_;
    services.store = &store_;
    // The exit code is recorded instead of ending the test process, so a test can check that
    // closing the window would have ended the program.
    services.end_process = [this](int code) { ends_.push_back(code); };
    services.config_file = dir_.path() / "missing-config.xml";
    services.device_session = false;
    services.links = &links_;
    // Answers at once with 1, so no dialog waits for a user.
    services.message_box = [](std::u16string_view, std::u16string_view, int) { return 1; };
    window_ = std::make_unique<TestMainDlg>(std::move(services));
    // Every task but the page's own is recorded; a held task keeps the worker busy until released.
    for (DeviceTask task : kAllDeviceTasks) {
      // Pointer settings keep the window's own handler, so a slider move travels through the real
      // queue and worker to the pointer settings given above.
      if (task == DeviceTask::ApplyPointerSettings) continue;
      window_->Dispatcher().SetHandler(task, [this, task] {
        // Runs on the worker. The task is recorded before the wait, which is how HoldWorker learns
        // that the worker has arrived; the wait gives the mutex up, so the test can still read
        // tasks_ and set release_.
        std::unique_lock lock(mutex_);
        tasks_.push_back(static_cast<int>(task));
        if (task == DeviceTask::ReadLighting) released_.wait(lock, [this] { return release_; });
      });
    }
    // EXPECT rather than ASSERT, since a fatal assertion can stand only in a function returning
    // void and this one returns the window.
    EXPECT_TRUE(window_->CreateOnly());
    EXPECT_TRUE(Eventually([this] { return TaskCount() >= 2; }));  // the two start-up tasks
    // Opening the page is what loads the desktop's pointer state into its controls.
    window_->Click(kOptionsButton);
    return *window_;
  }

  size_t TaskCount() {
    std::lock_guard lock(mutex_);
    return tasks_.size();
  }
  // Returns once the worker is blocked inside ReadLighting, so tasks queued afterwards pile up
  // until ReleaseWorker. That makes tests of waiting tasks independent of timing.
  void HoldWorker() {
    window_->QueueTask(DeviceTask::ReadLighting);
    ASSERT_TRUE(Eventually([this] {
      std::lock_guard lock(mutex_);
      return !tasks_.empty() && tasks_.back() == static_cast<int>(DeviceTask::ReadLighting);
    }));
  }
  void ReleaseWorker() {
    {
      // The flag changes under the mutex, so the worker cannot check it, find it false and then
      // miss the notification before it sleeps.
      std::lock_guard lock(mutex_);
      release_ = true;
    }
    released_.notify_all();
  }
  // The user moves a slider to `position` and lets go.
  void Slide(int id, int position) {
    // SetPos moves the widget, and the two messages then report the move and the letting go. The
    // tests expect one desktop call per slide, not one per message.
    window_->GetControlAs<DUI::LightSlider>(id)->SetPos(position);
    window_->OnMessage(id, 1, position);
    window_->OnMessage(id, DUI::kNotifyClick, position);
  }
  // The user ticks or unticks a check box.
  void Tick(int id, bool checked) {
    // The box is changed before the click is reported, because the click itself carries no state.
    window_->GetControlAs<DUI::CCheckButton>(id)->SetCheck(checked);
    window_->Click(id);
  }
  bool Checked(int id) { return window_->GetControlAs<DUI::CCheckButton>(id)->GetCheck(); }
  bool Enabled(int id) { return window_->GetControl(id)->IsEnabled(); }
  bool Visible(int id) { return window_->GetControl(id)->IsVisible(); }
  std::u16string Title(int id) { return window_->GetControl(id)->GetTitle(); }
  std::string Stored(const char* key) {
    std::u16string value;
    // The result of GetConfig is not looked at, so a key it leaves unfilled reads as empty text.
    store_.GetConfig(1, Utf8ToWide(key), value);
    return WideToUtf8(value);
  }
  // Compares the whole history in order, not the latest call, so expected lists grow through a
  // test: speed 1 first, then speed 1 followed by speed 20.
  bool CallsBecome(const std::vector<Call>& calls) {
    return Eventually([&] { return pointer_.Calls() == calls; });
  }

  TempDir dir_;
  ConfigStore store_;
  std::unique_ptr<platform::OptionStore> options_;
  // The entry lies in the temporary folder, so the user's real session is left alone. It is built
  // from dir_, which must therefore be declared earlier.
  platform::Autostart autostart_{dir_.path() / "autostart" / "Korvane.desktop", "/usr/bin/korvane"};
  platform::RecordingPointerSettings pointer_;
  // A desktop back end a test opens the window over; it outlives the window, whose worker may still
  // be setting it when the test's body ends.
  std::unique_ptr<platform::PointerSettings> desktop_pointer_;
  RecordingLinks links_;
  std::unique_ptr<TestMainDlg> window_;
  std::vector<int> ends_;
  // Guards tasks_ and release_, which the test and the worker both use.
  std::mutex mutex_;
  std::condition_variable released_;
  // Stays true once set, so a test can hold the worker one time.
  bool release_ = false;
  std::vector<int> tasks_;
};

TEST_F(OptionsPageTest, StartupAndCloseOptionsAreReadBackWhenThePageIsBuilt) {
  const struct {
    const char* name;
    bool entry;
    const char* options;
    bool minimised_checked;
    bool to_tray;
  } cases[] = {
      {"nothing set", false, "", false, false},
      {"entry and start minimised", true, "autorun_minimize=1\nexit_mode=1\n", true, true},
      {"start minimised without the entry stays shown, disabled", false, "autorun_minimize=1\n", true, false},
      {"exit_mode other than 1 ends the program", true, "exit_mode=2\n", false, false},
  };
  for (const auto& c : cases) {
    if (c.entry) {
      ASSERT_TRUE(autostart_.Enable());
    } else {
      // autostart_ is shared by the rounds, so the entry made by an earlier case has to be removed
      // here.
      autostart_.Disable();
    }
    TestMainDlg& window = Open(c.options);
    EXPECT_EQ(Checked(kAutorun), c.entry) << c.name;
    EXPECT_EQ(Enabled(kAutorunMinimised), c.entry) << c.name;
    EXPECT_EQ(Checked(kAutorunMinimised), c.minimised_checked) << c.name;
    EXPECT_EQ(window.GetControlAs<DUI::CRadioButton>(kExitToTray)->GetCheck(), c.to_tray) << c.name;
    EXPECT_EQ(window.GetControlAs<DUI::CRadioButton>(kExitProgram)->GetCheck(), !c.to_tray) << c.name;
    // The window must be gone before the next round, because Open replaces options_ while the old
    // window would still point to it.
    window.DestroyWindow();
    window_.reset();
  }
}

TEST_F(OptionsPageTest, TickingStartWithTheSessionWritesTheEntryAndUntickingClearsStartMinimised) {
  Open();
  EXPECT_FALSE(Enabled(kAutorunMinimised));
  Tick(kAutorun, true);
  EXPECT_TRUE(std::filesystem::exists(autostart_.EntryFile()));
  EXPECT_TRUE(Enabled(kAutorunMinimised));
  Tick(kAutorunMinimised, true);
  EXPECT_EQ(options_->ReadOptionInt("autorun_minimize"), 1);

  // Unticking the parent option must undo the dependent one in three places: the tick, the enabled
  // state and the stored value.
  Tick(kAutorun, false);
  EXPECT_FALSE(std::filesystem::exists(autostart_.EntryFile()));
  EXPECT_FALSE(Checked(kAutorunMinimised));
  EXPECT_FALSE(Enabled(kAutorunMinimised));
  EXPECT_EQ(options_->ReadOptionInt("autorun_minimize"), 0);
}

TEST_F(OptionsPageTest, AnEntryThatCannotBeWrittenLeavesTheBoxUnticked) {
  // A plain file in the folder's place makes the write fail even for root, which a missing write
  // permission would not.
  WriteFileAtomic(dir_.path() / "autostart", "a file where the folder should be");
  Open();
  Tick(kAutorun, true);
  // The box was ticked by the user's action, so the page has to take the tick back when the entry
  // could not be made.
  EXPECT_FALSE(Checked(kAutorun));
  EXPECT_FALSE(Enabled(kAutorunMinimised));
}

TEST_F(OptionsPageTest, CloseButtonRadiosStoreTheExitMode) {
  TestMainDlg& window = Open();
  auto* to_tray = window.GetControlAs<DUI::CRadioButton>(kExitToTray);
  auto* exit = window.GetControlAs<DUI::CRadioButton>(kExitProgram);
  to_tray->SetCheck(true);
  window.Click(kExitToTray, 1);
  EXPECT_EQ(options_->ReadOptionInt("exit_mode"), 1);
  exit->SetCheck(true);
  window.Click(kExitProgram, 0);
  EXPECT_EQ(options_->ReadOptionInt("exit_mode"), 0);
  window.Click(kCloseButton);  // exit_mode 0: the program ends
  EXPECT_EQ(ends_, (std::vector<int>{0}));
}

TEST_F(OptionsPageTest, SpeedSliderAtZeroAppliesAndShowsOne) {
  Open();
  // Speeds run one above slider positions: position 0 is speed 1 and position 19 is speed 20.
  Slide(kPointerSpeed, 0);
  EXPECT_EQ(Title(kPointerSpeedValue), u"1");
  // The label is checked at once, but the desktop call comes from the worker and has to be waited
  // for.
  EXPECT_TRUE(CallsBecome({{PointerOption::kSpeed, 1}}));
  EXPECT_EQ(Stored("mouse_speed"), "1");
  Slide(kPointerSpeed, 19);
  EXPECT_TRUE(CallsBecome({{PointerOption::kSpeed, 1}, {PointerOption::kSpeed, 20}}));
  EXPECT_EQ(Stored("mouse_speed"), "20");
}

TEST_F(OptionsPageTest, WheelLinesBoxClampsWhatIsTypedAndAppliesOnCommit) {
  TestMainDlg& window = Open();
  auto* box = window.GetControlAs<DUI::NumberEdit>(kWheelLines);
  // Typed numbers are held to 1 to 20, and text that is no number becomes 1.
  const struct {
    const char16_t* typed;
    const char16_t* shown;
  } cases[] = {{u"0", u"1"}, {u"25", u"20"}, {u"abc", u"1"}, {u"7", u"7"}, {u"-3", u"1"}};
  for (const auto& c : cases) {
    box->SetTitle(c.typed);
    // Reports an edit in the box, as opposed to the commit that Click sends below.
    window.OnMessage(kWheelLines, 1, 0);
    EXPECT_EQ(box->GetTitle(), c.shown) << WideToUtf8(c.typed);
  }
  EXPECT_TRUE(pointer_.Calls().empty());  // typing applies nothing
  // The box still holds "1" from the last row, "-3", so that is what the commit applies. The call
  // is checked without waiting: a commit is expected to be applied by the time Click returns.
  window.Click(kWheelLines);
  EXPECT_EQ(pointer_.Calls(), (std::vector<Call>{{PointerOption::kWheelLines, 1}}));
  EXPECT_EQ(Stored("wheel_scrolllines"), "1");
}

TEST_F(OptionsPageTest, WheelSliderAndLinesBoxShowOneValue) {
  TestMainDlg& window = Open();
  auto* slider = window.GetControlAs<DUI::LightSlider>(kWheelLinesSlider);
  // Unlike the speed slider, position and value are equal here: position 20 is 20 lines.
  Slide(kWheelLinesSlider, 20);
  EXPECT_EQ(Title(kWheelLines), u"20") << "the box follows the slider";
  EXPECT_EQ(Title(kWheelLinesValue), u"20");
  EXPECT_TRUE(CallsBecome({{PointerOption::kWheelLines, 20}}));
  EXPECT_TRUE(Eventually([&] { return Stored("wheel_scrolllines") == "20"; }));

  auto* box = window.GetControlAs<DUI::NumberEdit>(kWheelLines);
  // No edit message is sent this time, so the commit has to correct the 0 by itself.
  box->SetTitle(u"0");
  window.Click(kWheelLines);
  EXPECT_EQ(Title(kWheelLines), u"1");
  EXPECT_EQ(slider->GetPos(), 1) << "the slider follows the box";
  EXPECT_EQ(Title(kWheelLinesValue), u"1");
  EXPECT_EQ(Stored("wheel_scrolllines"), "1");
}

TEST_F(OptionsPageTest, ScreenAtATimeDisablesTheLinesAndStoresZero) {
  Open();
  // The stored flag runs opposite to the tick: "0" while scrolling by screen, "1" while scrolling
  // by lines. Zero lines goes with the former, though typing can never give it.
  Tick(kWheelScreen, true);
  EXPECT_EQ(Title(kWheelLines), u"0");
  EXPECT_FALSE(Enabled(kWheelLines));
  EXPECT_EQ(Stored("wheel_scrollflag"), "0");
  EXPECT_EQ(Stored("wheel_scrolllines"), "0");
  Tick(kWheelScreen, false);
  EXPECT_EQ(Title(kWheelLines), u"3");
  EXPECT_TRUE(Enabled(kWheelLines));
  EXPECT_EQ(Stored("wheel_scrollflag"), "1");
  EXPECT_EQ(Stored("wheel_scrolllines"), "3");
  // The desktop gets kWheelPageScroll for the screen mode, not the 0 that is stored. Unticking
  // then sends the 3 lines shown in the box.
  EXPECT_EQ(pointer_.Calls(), (std::vector<Call>{{PointerOption::kPageScroll, platform::kWheelPageScroll},
                                                 {PointerOption::kWheelLines, 3}}));
}

TEST_F(OptionsPageTest, DoubleClickSliderPositionsGiveTheirTimes) {
  // Higher positions mean shorter times, 70 ms a step down from 900: position 5 gives 900 - 350 =
  // 550. Numbers outside 0 to 10 come back unchanged, as 11 and -1 show.
  const struct {
    int position;
    int milliseconds;
  } cases[] = {{0, 900}, {5, 550}, {10, 200}, {11, 11}, {-1, -1}};
  for (const auto& c : cases) EXPECT_EQ(OptionsPage::DoubleClickFromSlider(c.position), c.milliseconds);
  // Position 7 stands for 410 ms and position 8 for 340, so 400 falls to 7. Times beyond the slow
  // end, such as 5000, stop at position 0.
  EXPECT_EQ(OptionsPage::SliderFromDoubleClick(400), 7);  // GNOME's default: the nearest position
  EXPECT_EQ(OptionsPage::SliderFromDoubleClick(5000), 0);

  Open();
  Slide(kDoubleClick, 5);
  EXPECT_EQ(Title(kDoubleClickValue), u"550");
  EXPECT_TRUE(CallsBecome({{PointerOption::kDoubleClick, 550}}));
  EXPECT_EQ(Stored("doubleclick_time"), "550");
}

TEST_F(OptionsPageTest, TwoQueuedPointerTasksBothApplyTheLastPendingSetting) {
  Open();
  // With the worker held, both slides queue their tasks before either runs. The second slide
  // overwrites the pending speed, so each task finds the double-click time and speed 5 never
  // reaches the desktop.
  HoldWorker();
  Slide(kPointerSpeed, 4);
  Slide(kDoubleClick, 5);
  ReleaseWorker();
  EXPECT_TRUE(CallsBecome({{PointerOption::kDoubleClick, 550}, {PointerOption::kDoubleClick, 550}}));
}

TEST_F(OptionsPageTest, ThePageShowsWhatTheDesktopHasWhenItOpens) {
  TestMainDlg& window = Open();
  window.Click(kOptionsBack);
  // In order: speed, precision, wheel lines and double-click milliseconds. Speed 14 shows at
  // position 13, and 340 ms at position 8, since 900 - 8 * 70 = 340.
  pointer_.SetState({14, false, 6, 340});  // changed in the desktop's own panel meanwhile
  // The window was not rebuilt, so the new values can appear only if the page reads the desktop
  // again on being opened.
  window.Click(kOptionsButton);
  EXPECT_EQ(window.GetControlAs<DUI::LightSlider>(kPointerSpeed)->GetPos(), 13);
  EXPECT_EQ(Title(kPointerSpeedValue), u"14");
  EXPECT_FALSE(Checked(kPrecision));
  EXPECT_EQ(Title(kWheelLines), u"6");
  EXPECT_EQ(window.GetControlAs<DUI::LightSlider>(kWheelLinesSlider)->GetPos(), 6);
  EXPECT_EQ(window.GetControlAs<DUI::LightSlider>(kDoubleClick)->GetPos(), 8);
  EXPECT_EQ(Title(kDoubleClickValue), u"340");
  EXPECT_FALSE(Visible(kOptionsLabels + 9)) << "no word on what the desktop cannot hold";
  EXPECT_TRUE(pointer_.Calls().empty());  // showing changes nothing
}

TEST_F(OptionsPageTest, WhatTheDesktopCannotHoldIsDisabledWithTheReasonAndNeverStored) {
  // This fake holds just the two settings listed; the state below gives nullopt for the other two.
  platform::RecordingPointerSettings gnome_like({PointerOption::kSpeed, PointerOption::kDoubleClick});
  gnome_like.SetState({10, std::nullopt, std::nullopt, 400});
  Open("", &gnome_like);
  const std::u16string reason = GetLanText(627);
  // Without this check, an empty text would let the tooltip comparisons below pass with no reason
  // shown.
  EXPECT_FALSE(reason.empty());
  // Wheel lines and scrolling by screen are one desktop setting to the user, so the slider, the
  // box and the tick are refused together.
  for (int id : {kPrecision, kWheelLinesSlider, kWheelLines, kWheelScreen}) {
    EXPECT_FALSE(Enabled(id)) << id;
    EXPECT_EQ(window_->GetControl(id)->GetTooltip(), reason) << id;
  }
  for (int id : {kPointerSpeed, kDoubleClick}) {
    EXPECT_TRUE(Enabled(id)) << id;
    EXPECT_TRUE(window_->GetControl(id)->GetTooltip().empty()) << id;
  }
  // And in words, under the column; a desktop that holds them all needs none.
  EXPECT_TRUE(Visible(kOptionsLabels + 9));
  EXPECT_EQ(Title(kOptionsLabels + 9), reason);
  // Should an event reach a refused setting anyway, the box goes back to what the desktop has.
  Tick(kPrecision, false);
  EXPECT_TRUE(Checked(kPrecision));
  EXPECT_EQ(Stored("mouse_sensitivity"), "1");  // the default row, untouched
  EXPECT_TRUE(gnome_like.Calls().empty());
}

TEST_F(OptionsPageTest, SoftwareCheckIsQueuedOnlyWhenNotAlreadyWaiting) {
  Open();
  HoldWorker();
  window_->Click(kCheckSoftware);
  window_->Click(kCheckSoftware);
  ReleaseWorker();
  // Two start-up tasks, the held ReadLighting and one software check make four.
  EXPECT_TRUE(Eventually([this] { return TaskCount() >= 4; }));
  // Gives a wrongly queued second check time to be recorded before the count.
  std::this_thread::sleep_for(20ms);
  {
    std::lock_guard lock(mutex_);
    EXPECT_EQ(std::count(tasks_.begin(), tasks_.end(), static_cast<int>(DeviceTask::CheckSoftwareUpdate)), 2)
        << "one at start, one from the two clicks";
  }
  // Clicks wait for the answer; one that found no server says so, and a click asks again.
  window_->Click(kCheckSoftware);
  // The recording handler does no check, so the test delivers the answer itself. Until then the
  // page counts as waiting, and the click just before is expected to queue nothing.
  window_->GetOptionsPage()->ShowSoftwareUpdateState(kUpdateUnreachable, {});
  EXPECT_EQ(Title(OptionsPage::kUpdateStateLabel), GetLanText(671));
  EXPECT_TRUE(Enabled(kCheckSoftware));
  window_->Click(kCheckSoftware);
  // The count goes from two to three with this click, because the answer ended the waiting.
  EXPECT_TRUE(Eventually([this] {
    std::lock_guard lock(mutex_);
    return std::count(tasks_.begin(), tasks_.end(), static_cast<int>(DeviceTask::CheckSoftwareUpdate)) == 3;
  }));
  // A check that had no server to ask (none configured) got no answer either.
  window_->GetOptionsPage()->ShowSoftwareUpdateState(kUpdateAvailable, u"1.0.10");
  window_->Click(kCheckSoftware);
  window_->GetOptionsPage()->ShowSoftwareUpdateState(kUpdateUnknown, {});
  EXPECT_EQ(Title(OptionsPage::kUpdateStateLabel), GetLanText(671));
}

TEST_F(OptionsPageTest, TheMouseSettingsLinkIsHiddenWhenNoPanelIsFound) {
  // Set before Open, since the link's visibility is settled as the window is built; the second
  // half therefore needs a new window.
  links_.has_mouse_settings = false;
  Open();
  EXPECT_FALSE(window_->Visible(kMouseSettingsLink));
  EXPECT_FALSE(window_->Visible(kMouseSettingsHeading)) << "a heading above nothing";
  window_->DestroyWindow();
  window_.reset();
  links_.has_mouse_settings = true;
  Open();
  EXPECT_TRUE(window_->Visible(kMouseSettingsLink));
  EXPECT_TRUE(window_->Visible(kMouseSettingsHeading));
  window_->Click(kMouseSettingsLink);
  EXPECT_EQ(links_.mouse_settings, 1);
}

// The real store GNOME's panel reads, on a private keyfile: moving the slider changes it.
TEST_F(OptionsPageTest, SpeedSliderReachesGSettings) {
  const std::filesystem::path keyfile = dir_.path() / "keyfile";
  desktop_pointer_ = platform::MakeGSettingsPointerSettings(keyfile);
  // A missing schema skips the test instead of failing it, as that depends on the machine and not
  // on the page.
  if (!desktop_pointer_) GTEST_SKIP() << "org.gnome.desktop.peripherals.mouse is not installed";
  Open("", desktop_pointer_.get());
  EXPECT_EQ(Title(kPointerSpeedValue), u"10");  // the schema's default, shown
  // Builds a new backend and settings object for every poll, so the values come from the keyfile
  // as it is now and not from an object that loaded it earlier.
  auto read = [&] {
    GSettingsSchema* schema = g_settings_schema_source_lookup(g_settings_schema_source_get_default(),
                                                              "org.gnome.desktop.peripherals.mouse", TRUE);
    GSettingsBackend* backend = g_keyfile_settings_backend_new(keyfile.c_str(), "/", nullptr);
    GSettings* settings = g_settings_new_full(schema, backend, nullptr);
    std::pair<double, int> values{g_settings_get_double(settings, "speed"),
                                  g_settings_get_int(settings, "double-click")};
    // The lookup and both constructors hand over a reference, so each poll has to release three.
    g_object_unref(settings);
    g_object_unref(backend);
    g_settings_schema_unref(schema);
    return values;
  };
  // One slider at a time: the task's single pending slot would let the second move overtake the first.
  Slide(kPointerSpeed, 14);
  // Position 14 is speed 15, halfway from the middle speed 10 (0.0) to 20 (1.0). The exact
  // comparison holds because 0.5 has an exact binary form.
  EXPECT_TRUE(Eventually([&] { return read().first == 0.5; })) << read().first;
  Slide(kDoubleClick, 10);
  // Position 10 is 200 ms. The speed is compared again, so the second change must leave the first
  // in place.
  EXPECT_TRUE(Eventually([&] {
    return read() == std::pair<double, int>{0.5, 200};
  })) << read().first
      << " " << read().second;
}

}  // namespace
