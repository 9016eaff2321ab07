// The main window's structure, routing and navigation, driven through its routing functions as the
// widget library calls them.
#include <gtest/gtest.h>

#include <QAction>
#include <QApplication>
#include <QMenu>
#include <QTest>
#include <QTimer>

#include <atomic>
#include <chrono>
#include <memory>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

#include "base/files.h"
#include "catalogue/language.h"
#include "catalogue/text_ids.h"
#include "dui/common_controls.h"
#include "dui/device_controls.h"
#include "dui/dui_testing_p.h"
#include "dui/tab_ctrl.h"
#include "dui/window_messages.h"
#include "features/device_page.h"
#include "features/options_page.h"
#include "features/page_ids.h"
#include "platform/option_store.h"
#include "test_support/temp_dir.h"
#include "ui/about_dlg.h"
#include "ui/main_window/device_side.h"
#include "ui/save_wait_dlg.h"
#include "ui/ui_test_support.h"
#include "ui/update_dialogs.h"

namespace {

using namespace std::chrono_literals;
using namespace main_window;
using namespace page_ids;

// One model, type 1, with a single cable mode. Open replaces %WEBSITE%; the version reappears in
// the labels as v1.2.3, and the qa address is a file: one so that the link test has something to
// be refused. The text starts right after the opening bracket because an XML declaration must
// stand at the very beginning.
constexpr char kConfig[] = R"(<?xml version="1.0" encoding="UTF-8"?>
<config>
  <device>
    <mouse name="Glide" device_type="1" device_attr="glide" image="glide.png">
      <mode value="0" desc="cable" vid="1209" pid="0001" dev_id="M001"/>
    </mouse>
  </device>
  <software caption="Korvane" version="1.2.3">
    <website url="%WEBSITE%"/>
    <feedback url="https://example.com/feedback"/>
    <qa url="file:///etc/passwd"/>
  </software>
</config>
)";

// One call of the message box service. The strings are copies, since the service is handed views
// that need not outlive the call.
struct Box {
  std::u16string title;
  std::u16string message;
  int buttons;
};

// Keeps a created window whose outside effects are replaced: links, timers and message boxes go to
// recorders, exits to ends_, and each device task only appends its number to tasks_. A test calls
// Open, clicks through the routing functions and compares the recorded lists.
class MainWindowNavigation : public testing::Test {
 protected:
  // The current language is shared by the whole process, so it is set here and again in TearDown;
  // a test that stops halfway in another language leaves the next one unaffected.
  void SetUp() override {
    SetLanguageFolder(std::filesystem::path(KORVANE_DATA_DIR) / "language");
    SetCurrentLanguageId(kLanguageEnglish);
  }
  void TearDown() override {
    // The window has to go before the members it uses. links_, timers_ and mutex_ are declared
    // after window_ and would otherwise be destroyed before it. The pointer is null when a test
    // never called Open.
    if (window_) window_->DestroyWindow();
    window_.reset();
    SetCurrentLanguageId(kLanguageEnglish);
  }

  // The order matters: both files are written before the window is built, and the handlers are set
  // before it is created, because creation starts the worker. The customise callback comes after
  // the defaults and so can replace any of them.
  TestMainDlg& Open(const char* options_text = "", std::string website = "https://example.com/",
                    const std::function<void(DeviceMainDlg::Services&)>& customise = {}) {
    WriteFileAtomic(dir_.path() / "Korvane.conf", options_text);
    options_ = std::make_unique<platform::OptionStore>(dir_.path() / "Korvane.conf");
    std::string config = kConfig;
    // The placeholder is 9 characters long. An empty website leaves url="" in the file.
    config.replace(config.find("%WEBSITE%"), 9, website);
    WriteFileAtomic(dir_.path() / "config.xml", config);
    DeviceMainDlg::Services services;
    services.options = options_.get();
    services.end_process = [this](int code) { ends_.push_back(code); };
    services.config_file = dir_.path() / "config.xml";
    services.device_session = false;  // the recording handlers below stand in for the device tasks
    services.links = &links_;
    services.timers = &timers_;
    services.message_box = [this](std::u16string_view title, std::u16string_view message, int buttons) {
      boxes_.push_back({std::u16string(title), std::u16string(message), buttons});
      // Read at the time of the call, so a test chooses the user's answer just before the click
      // that asks.
      return answer_;
    };
    if (customise) customise(services);
    window_ = std::make_unique<TestMainDlg>(std::move(services));
    for (DeviceTask task : kAllDeviceTasks) {
      window_->Dispatcher().SetHandler(task, [this, task] {
        std::lock_guard lock(mutex_);
        tasks_.push_back(static_cast<int>(task));
      });
    }
    // EXPECT and not ASSERT, because the ASSERT macros need a function that returns void and this
    // one returns a reference.
    EXPECT_TRUE(window_->CreateOnly());
    // The two start-up tasks run first; the tests look at what comes after them.
    EXPECT_TRUE(WaitForTasks(2));
    std::lock_guard lock(mutex_);
    // From here on the list holds just what a test caused, so the tests can compare it as a whole.
    tasks_.clear();
    return *window_;
  }

  bool WaitForTasks(size_t count) {
    for (auto end = std::chrono::steady_clock::now() + 5s; std::chrono::steady_clock::now() < end;) {
      {
        // The lock is held for the check only and released before the sleep, so the worker can
        // append in between.
        std::lock_guard lock(mutex_);
        if (tasks_.size() >= count) return true;
      }
      std::this_thread::sleep_for(1ms);
    }
    return false;
  }
  // Returns a copy, since the worker may append at any time. Reading does not clear the list: a
  // later call returns the earlier tasks as well.
  std::vector<int> Tasks() {
    std::this_thread::sleep_for(20ms);  // long enough for a queued task to have run
    std::lock_guard lock(mutex_);
    return tasks_;
  }

  // Lists the model; mode 0 cable or 1 receiver online, -1 offline.
  void ListDevice(int type, int online_mode) {
    auto* list = window_->GetControlAs<DUI::CDeviceList>(kDeviceList);
    ASSERT_NE(list, nullptr);
    list->AddDevice(u"Glide", type, u"glide.png");
    if (online_mode >= 0) list->SetDeviceState(type, online_mode, 1);
  }
  // Frame controls that belong to the feature pages.
  bool FeatureFrameShown() {
    return window_->Visible(kTabBar) && window_->Visible(kTabBackground) && window_->Visible(kFramePicture) &&
           window_->Visible(kProfileButton) && window_->Visible(kResetButton);
  }
  int SelectedTab() { return window_->SelectedTabId(); }

  TempDir dir_;
  std::unique_ptr<platform::OptionStore> options_;
  std::unique_ptr<TestMainDlg> window_;
  RecordingLinks links_;
  ManualTimers timers_;
  std::vector<int> ends_;
  std::vector<Box> boxes_;
  // What the message box service returns next; accepting is the default.
  int answer_ = DUI::kDoOK;
  // Guards tasks_, which the worker writes while the test reads it.
  std::mutex mutex_;
  std::vector<int> tasks_;
};

TEST_F(MainWindowNavigation, EveryControlExistsWithItsClassInsideItsRegion) {
  TestMainDlg& window = Open();
  // The parent is the direct one, so nesting shows: the key box 93 sits in the round area 51,
  // which itself sits in page 50.
  const struct {
    int id;
    const char16_t* cls;
    int parent;  // 0: on the window
  } kControls[] = {
      {30, u"MPicture", 0},       {31, u"MPicture", 0},       {32, u"MPicture", 0},
      {33, u"MPicture", 0},       {34, u"MPicture", 0},       {35, u"MText", 0},
      {36, u"MText", 0},          {37, u"CTextButton", 0},    {38, u"CImageButton", 0},
      {39, u"CImageButton", 0},   {40, u"CImageButton", 0},   {41, u"CImageButton", 0},
      {43, u"BatteryCtrl", 0},    {44, u"CDeviceState", 0},   {45, u"MButton", 0},
      {46, u"MButton3", 0},       {47, u"MPicture", 0},       {48, u"MTabCtrl", 0},
      {49, u"MTabLayout", 0},     {50, u"MTabLayout", 0},     {51, u"CRoundArea", 50},
      {52, u"MTabLayout", 0},     {53, u"MTabLayout", 0},     {54, u"MTabLayout", 0},
      {55, u"MTabLayout", 0},     {56, u"CArea", 0},          {57, u"CDeviceList", 49},
      {60, u"CImageButton", 49},  {61, u"CImageButton", 49},  {68, u"DListBox", 50},
      {73, u"MComboBox2", 50},    {79, u"CRadioButton", 50},  {87, u"CRadioButton", 50},
      {93, u"KeyEdit", 51},       {94, u"CCheckButton", 51},  {102, u"NumberEdit", 51},
      {105, u"NumberEdit", 51},   {108, u"MouseCtrl", 50},    {115, u"MComboBox", 52},
      {116, u"DPIControl", 52},   {117, u"DPISlider", 52},    {125, u"ReporteCtrl", 52},
      {129, u"CRadioButton", 52}, {130, u"CRadioButton", 52}, {134, u"CCheckButton", 52},
      {135, u"CCheckButton", 52}, {136, u"CCheckButton", 52}, {139, u"MComboBox", 52},
      {140, u"CCheckButton", 52}, {141, u"CCheckButton", 52}, {149, u"CTextButton", 52},
      {156, u"MacroList", 53},    {166, u"CRecordList", 53},  {178, u"MComboBox", 53},
      {184, u"NumberEdit", 53},   {187, u"KeyEdit", 53},      {197, u"MComboBox", 54},
      {204, u"LightSlider", 54},  {207, u"LightSlider", 54},  {209, u"CColorButton", 54},
      {215, u"CColorButton", 54}, {226, u"MPalette", 54},     {231, u"NumberEdit", 54},
      {232, u"NumberEdit", 54},   {233, u"NumberEdit", 54},   {248, u"MButton3", 55},
      {249, u"MButton3", 55},     {250, u"MButton3", 55},     {255, u"LightSlider", 56},
      {259, u"CCheckButton", 56}, {261, u"LightSlider", 56},  {264, u"NumberEdit", 56},
      {265, u"CCheckButton", 56}, {268, u"LightSlider", 56},  {273, u"MButton3", 56},
      {276, u"MButton3", 56},     {277, u"MButton3", 56},     {279, u"MComboBox", 56},
      {281, u"CCheckButton", 56}, {282, u"CCheckButton", 56}, {286, u"CRadioButton", 56},
      {287, u"CRadioButton", 56}, {289, u"CTextButton", 56},  {290, u"CTextButton", 56},
      {291, u"CTextButton", 56},
  };
  for (const auto& c : kControls) {
    DUI::MControl* control = window.GetControl(c.id);
    ASSERT_NE(control, nullptr) << c.id;
    EXPECT_EQ(control->GetClassName(), c.cls) << c.id;
    DUI::MControl* parent = control->GetParentControl();
    if (c.parent == 0) {
      EXPECT_EQ(parent, nullptr) << c.id;
    } else {
      ASSERT_NE(parent, nullptr) << c.id;
      EXPECT_EQ(parent->GetID(), c.parent) << c.id;
    }
  }
  // Every control of a page lies inside its page and has a size.
  window.ForEachControl([](DUI::MControl* control) {
    DUI::MControl* parent = control->GetParentControl();
    if (!parent) return;
    DUI::Rect r = control->GetRect();
    DUI::Rect p = parent->GetRect();
    EXPECT_GT(r.Width(), 0) << control->GetID();
    EXPECT_GT(r.Height(), 0) << control->GetID();
    EXPECT_GE(r.left, 0) << control->GetID();
    EXPECT_GE(r.top, 0) << control->GetID();
    EXPECT_LE(r.right, p.Width()) << control->GetID();
    EXPECT_LE(r.bottom, p.Height()) << control->GetID();
  });
  // Regions of the frame.
  EXPECT_EQ(window.GetControl(kBatteryIndicator)->GetRect(), (DUI::Rect{1170, 50, 1265, 80}));
  // The tab bar ends at 191 and the feature pages begin at 200. The home and options pages reach
  // further left, to 20 and 0, because the tab bar is hidden while they show.
  EXPECT_EQ(window.GetControl(kTabBar)->GetRect(), (DUI::Rect{1, 120, 191, 480}));
  EXPECT_EQ(window.GetControl(kDpiPage)->GetRect(), (DUI::Rect{200, 80, 1300, 738}));
  EXPECT_EQ(window.GetControl(kHomePage)->GetRect(), (DUI::Rect{20, 80, 1300, 738}));
  EXPECT_EQ(window.GetControl(kOptionsPage)->GetRect(), (DUI::Rect{0, 50, 1300, 738}));
  EXPECT_EQ(window.GetControl(kDeviceList)->GetRect(), (DUI::Rect{200, 200, 1080, 558}));
  EXPECT_EQ(window.GetControl(kWebsiteButton)->GetRect().Width(), 800);
  auto* tabs = window.GetControlAs<DUI::MTabCtrl>(kTabBar);
  ASSERT_NE(tabs, nullptr);
  // A tab's index is not its item id: index 0 holds item 1, and index 5 holds item 7. Code that
  // gets an index from the tab bar has to ask for the id.
  ASSERT_EQ(tabs->GetItemCount(), 6);
  for (auto [index, item] : {std::pair{0, 1}, {1, 2}, {2, 3}, {3, 4}, {4, 5}, {5, 7}})
    EXPECT_EQ(tabs->GetItemID(index), item);
}

TEST_F(MainWindowNavigation, StartsOnTheHomeViewAndAChosenDeviceOpensTheButtonPage) {
  TestMainDlg& window = Open();
  EXPECT_EQ(SelectedTab(), kHomeItem);
  EXPECT_TRUE(window.Visible(kHomePage));
  EXPECT_FALSE(window.Visible(kTabBar));
  EXPECT_FALSE(window.Visible(kFramePicture));
  EXPECT_FALSE(window.Visible(kResetButton));
  EXPECT_FALSE(window.Visible(kBatteryIndicator));
  EXPECT_FALSE(window.DeviceActive());

  ListDevice(1, 0);
  // The second argument is the device type, as the list reports it for the chosen card.
  EXPECT_NE(window.Click(kDeviceList, 1), 0);
  EXPECT_TRUE(window.DeviceActive());
  EXPECT_EQ(SelectedTab(), kButtonItem);
  EXPECT_TRUE(window.Visible(kButtonPage));
  EXPECT_FALSE(window.Visible(kHomePage));
  EXPECT_TRUE(FeatureFrameShown());
  EXPECT_TRUE(window.Visible(kConnectionText));
  EXPECT_EQ(window.GetControl(kConnectionText)->GetTitle(), GetLanText(text_id::kCable));
  // The state goes with the text: 1 for cable, 2 for the receiver, and 0 while no device was
  // shown.
  EXPECT_EQ(window.GetControlAs<DUI::CDeviceState>(kConnectionText)->GetState(), 1);
  EXPECT_EQ(options_->ReadSavedDeviceType(), 1);
  EXPECT_TRUE(Tasks().empty()) << "a device by cable needs no reload";
  EXPECT_TRUE(boxes_.empty());

  // The home tab hides the tab bar and what belongs to the feature pages.
  window.OnMessage(kTabBar, DUI::kNotifyClick, 0);
  EXPECT_TRUE(window.Visible(kHomePage));
  for (int id : {kTabBar, kTabBackground, kFramePicture, kConnectionText, kProfileButton, kResetButton,
                 kBatteryIndicator})
    EXPECT_FALSE(window.Visible(id)) << id;
  // The home view is remembered like any other page.
  EXPECT_EQ(window.LastPageId(), kHomeItem);
}

TEST_F(MainWindowNavigation, AfterTheNotReadyBoxTheActiveModelKeepsTheHighlight) {
  TestMainDlg& window = Open();
  ListDevice(1, 0);
  auto* list = window.GetControlAs<DUI::CDeviceList>(kDeviceList);
  // Added without a state, so this second model is offline.
  list->AddDevice(u"Scout", 2, u"scout.png");
  window.Click(kDeviceList, 1);
  // The user's click on the offline card selects it before the window hears of it.
  list->SetSelectDevice(2);
  window.Click(kDeviceList, 2);
  ASSERT_EQ(boxes_.size(), 1u);
  // The refused choice must be taken back in the list, because the window still works with model
  // 1.
  EXPECT_EQ(list->GetSelectDevice(), 1);
  EXPECT_TRUE(window.DeviceActive());
}

TEST_F(MainWindowNavigation, ChoosingALanguageInTheOptionsBoxRelabelsAndSavesIt) {
  // The list of supported languages belongs to the process, so it is kept here and put back at the
  // end.
  const std::vector<int> supported = SupportedLanguages();
  SetSupportedLanguages({kLanguageEnglish, kLanguageChineseSimplified});
  TestMainDlg& window = Open();
  window.Click(kOptionsButton);
  auto* languages = window.GetControlAs<DUI::MComboBox>(kLanguageList);
  ASSERT_NE(languages, nullptr);
  // Looks the entry up by its language id, since its position depends on the supported list. It
  // stays -1 if the entry is missing, and the assertion then stops the test before an invalid
  // index is chosen.
  int chinese = -1;
  for (int i = 0; i < languages->GetCount(); ++i)
    if (languages->GetItemData(i) == kLanguageChineseSimplified) chinese = i;
  ASSERT_GE(chinese, 0);
  DUI::testing::ChooseItem(languages, chinese);
  // Lets messages posted by the choice run before the labels are read.
  DUI::testing::Pump(10);
  EXPECT_EQ(CurrentLanguageId(), kLanguageChineseSimplified);
  EXPECT_EQ(options_->ReadSavedLanguage(), kLanguageChineseSimplified);
  auto* tabs = window.GetControlAs<DUI::MTabCtrl>(kTabBar);
  EXPECT_EQ(tabs->GetItemText(1), GetLanTextIn(kLanguageChineseSimplified, 72));
  EXPECT_EQ(window.GetControl(kOptionsBack)->GetTitle(), GetLanTextIn(kLanguageChineseSimplified, 611));
  // Guards the check above: if both languages had the same text here, a label that never changed
  // would pass too.
  EXPECT_NE(GetLanTextIn(kLanguageChineseSimplified, 611), GetLanTextIn(kLanguageEnglish, 611));

  DUI::testing::ChooseItem(languages, languages->FindData(kLanguageEnglish));
  DUI::testing::Pump(10);
  EXPECT_EQ(options_->ReadSavedLanguage(), kLanguageEnglish);
  EXPECT_EQ(tabs->GetItemText(1), GetLanTextIn(kLanguageEnglish, 72));
  SetSupportedLanguages(supported);
}

TEST_F(MainWindowNavigation, ADeviceThroughTheReceiverIsReloadedAndAnUnavailableOneOnlyExplains) {
  TestMainDlg& window = Open();
  ListDevice(1, -1);
  window.Click(kDeviceList, 1);
  ASSERT_EQ(boxes_.size(), 1u);
  EXPECT_EQ(boxes_[0].title, GetLanText(57));
  EXPECT_EQ(boxes_[0].message, GetLanText(56));
  // An offline model explains itself in one box and changes nothing else: no active device, no
  // page change, no tab bar.
  EXPECT_FALSE(window.DeviceActive());
  EXPECT_EQ(SelectedTab(), kHomeItem) << "the pages stay as they were";
  EXPECT_FALSE(window.Visible(kTabBar));

  // The same model now comes online in mode 1, the receiver.
  window.GetControlAs<DUI::CDeviceList>(kDeviceList)->SetDeviceState(1, 1, 1);
  window.Click(kDeviceList, 1);
  EXPECT_EQ(window.GetControl(kConnectionText)->GetTitle(), GetLanText(text_id::kReceiver));
  EXPECT_EQ(window.GetControlAs<DUI::CDeviceState>(kConnectionText)->GetState(), 2);
  // Exactly one reload, in contrast to the cable case, which queues none. The list also covers the
  // first click, so the refused choice queued nothing either.
  EXPECT_EQ(Tasks(), (std::vector<int>{static_cast<int>(DeviceTask::ReloadSettings)}));
  EXPECT_EQ(SelectedTab(), kButtonItem);
}

TEST_F(MainWindowNavigation, OptionsPageReturnsToWhereTheUserWas) {
  TestMainDlg& window = Open();
  // Without a device: back to the home view.
  window.Click(kOptionsButton);
  EXPECT_TRUE(window.OptionsShowing());
  // The frame's options and maximise buttons are hidden while the options page shows, and the way
  // back has to restore both.
  EXPECT_FALSE(window.Visible(kOptionsButton));
  EXPECT_FALSE(window.Visible(kMaximiseButton));
  window.Click(kOptionsBack);
  EXPECT_FALSE(window.OptionsShowing());
  EXPECT_TRUE(window.Visible(kOptionsButton));
  EXPECT_TRUE(window.Visible(kMaximiseButton));
  EXPECT_EQ(SelectedTab(), kHomeItem);
  EXPECT_FALSE(window.Visible(kTabBar));

  // From the macro page: back to the macro page with the frame.
  ListDevice(1, 0);
  window.Click(kDeviceList, 1);
  // Index 3 is the macro page, which is neither the home view nor the first feature page, so a
  // return to a fixed page would be noticed.
  window.Click(kTabBar, 3);
  ASSERT_EQ(SelectedTab(), kMacroItem);
  window.Click(kOptionsButton);
  for (int id : {kTabBar, kTabBackground, kFramePicture, kBatteryIndicator})
    EXPECT_FALSE(window.Visible(id)) << id;
  EXPECT_TRUE(window.Visible(kOptionsPage));
  // The way back has to restore the page together with the frame parts that were hidden for the
  // options.
  window.Click(kOptionsBack);
  EXPECT_EQ(SelectedTab(), kMacroItem);
  EXPECT_TRUE(window.Visible(kMacroPage));
  for (int id : {kTabBar, kTabBackground, kFramePicture, kBatteryIndicator})
    EXPECT_TRUE(window.Visible(id)) << id;

  // From the home view with a device: the home view again.
  window.Click(kTabBar, 0);
  window.Click(kOptionsButton);
  window.Click(kOptionsBack);
  EXPECT_EQ(SelectedTab(), kHomeItem);
  EXPECT_FALSE(window.Visible(kTabBar));
}

// The window runs modally; Escape must not end that run (only the close button, the tray menu and the
// end message do). It closes the key panel, leaves the options page, and otherwise does nothing.
TEST_F(MainWindowNavigation, EscapeClosesWhatIsOpenAndNeverEndsTheWindow) {
  TestMainDlg& window = Open();
  ListDevice(1, 0);
  window.Click(kDeviceList, 1);
  // Sends the key to the widget with the focus, as a real keyboard would, because a focused
  // control may treat Escape in its own way. Without a focus it goes to the main window.
  auto escape = [&window] {
    QWidget* focus = QApplication::focusWidget();
    QTest::keyClick(focus ? focus : static_cast<QWidget*>(window.GetSafeHwnd()), Qt::Key_Escape);
  };
  std::vector<int> ended_on;
  bool options_left = false;
  bool panel_closed = false;
  // Runs inside the modal loop that ShowModal starts below; only there can a wrongly handled
  // Escape end anything.
  QTimer::singleShot(0, [&] {
    for (int tab = 0; tab < 6; ++tab) {
      window.Click(kTabBar, tab);
      escape();
      // Collects the tab instead of failing at once, so the final comparison names every page on
      // which Escape ended the window.
      if (!window.IsModal()) ended_on.push_back(tab);
    }
    window.Click(kTabBar, 3);
    window.Click(kOptionsButton);
    escape();
    options_left = !window.OptionsShowing() && SelectedTab() == kMacroItem;
    window.Click(kTabBar, 1);
    window.Click(kChoiceKeyboard);
    escape();
    panel_closed = !window.Visible(kKeyPanel);
    // The first Escape closed the key panel; with nothing open any more, this one must do nothing.
    // The entry -1 marks this step.
    escape();
    if (!window.IsModal()) ended_on.push_back(-1);
    // A loop an Escape ended returns at its next turn, before this: ShowModal then says cancel. (Ended
    // here, within the same turn, the last end's result would hide the earlier one.)
    QTimer::singleShot(0, static_cast<QWidget*>(window.GetSafeHwnd()),
                       [&window] { window.EndDialog(DUI::kDoOK); });
  });
  // The result is kDoOK only if the last timer ended the loop. An Escape that ended it earlier
  // would give the cancel result.
  EXPECT_EQ(window.ShowModal(1), DUI::kDoOK);
  EXPECT_EQ(ended_on, std::vector<int>{});
  EXPECT_TRUE(options_left);
  EXPECT_TRUE(panel_closed);
  EXPECT_EQ(ends_, std::vector<int>{});
}

// The about window opens from the options page's button and from the tray menu's entry (WM_COMMAND 102).
TEST_F(MainWindowNavigation, TheAboutWindowOpensFromTheOptionsPageAndTheTrayMenu) {
  TestMainDlg& window = Open();
  std::vector<std::u16string> seen;
  // Polls for the about window (a posted command opens it later) and closes it; a window that never
  // comes ends the wait after two seconds.
  QTimer poll;
  int polls = 0;
  QObject::connect(&poll, &QTimer::timeout, [&] {
    auto* about = dynamic_cast<AboutDlg*>(DUI::MWindow::FindWindow(u"MWindow", AboutDlg::kTitle));
    // The object can be found before its loop runs. EndDialog is meant for a running loop, so the
    // poll waits until the window is modal.
    if (about && about->IsModal()) {
      // Read before the window is closed; the checks run after the click has returned.
      seen.push_back(about->GetControl(AboutDlg::kSecondLine)->GetTitle());
      about->EndDialog(DUI::kDoOK);
      poll.stop();
    } else if (++polls > 400) {
      poll.stop();
    }
  });
  // Has to come before the click, which does not return until the about window closes. The count
  // starts again so that the second wait gets its full time.
  auto close_about_soon = [&] {
    polls = 0;
    poll.start(5);
  };
  window.Click(kOptionsButton);
  EXPECT_TRUE(window.Visible(kAboutButton));
  EXPECT_EQ(window.GetControl(kAboutButton)->GetTitle(), GetLanText(text_id::kAbout));
  close_about_soon();
  window.Click(kAboutButton);
  EXPECT_EQ(seen, (std::vector<std::u16string>{GetLanText(text_id::kSoftwareVersion) + u": v1.2.3"}));

  window.OnWindowMessage(kTrayMessage, kTrayIconId, DUI::WM_RBUTTONUP);
  // The menu is a popup of its own, so it is found through the application and not among the
  // window's controls.
  auto* menu = qobject_cast<QMenu*>(QApplication::activePopupWidget());
  ASSERT_NE(menu, nullptr);
  QStringList entries;
  for (QAction* action : menu->actions()) entries << action->text();
  // The order is checked as well, since the test triggers the first entry to reach the about
  // window.
  EXPECT_EQ(entries, (QStringList{QString::fromStdU16String(GetLanText(text_id::kAbout)),
                                  QString::fromStdU16String(GetLanText(text_id::kTrayExit))}));
  close_about_soon();
  menu->actions().front()->trigger();
  // The menu command is posted, so the about window comes only while events are pumped. The loop
  // stops early once its text has been seen.
  for (int i = 0; i < 50 && seen.size() < 2; ++i) DUI::testing::Pump(10);
  EXPECT_EQ(seen.size(), 2u);
  EXPECT_EQ(ends_, std::vector<int>{});
}

TEST_F(MainWindowNavigation, LinksOpenOnlyWebAddressesOfTheConfiguration) {
  TestMainDlg& window = Open();
  window.Click(kWebsiteButton);
  window.Click(kWebsiteLink);
  window.Click(kFeedbackLink);
  window.Click(kQaLink);  // a file: address is refused
  // Two controls lead to the website, so its address appears twice. The refused qa link leaves no
  // entry.
  EXPECT_EQ(links_.urls, (std::vector<std::u16string>{u"https://example.com/", u"https://example.com/",
                                                      u"https://example.com/feedback"}));
  // Goes to the desktop's mouse settings and is counted apart from the web addresses.
  window.Click(kMouseSettingsLink);
  EXPECT_EQ(links_.mouse_settings, 1);
  EXPECT_EQ(window.OnMessage(kWebsiteButton, DUI::kNotifyChange, 0), 0) << "links act on a click only";
}

TEST(DesktopLinks, OnlyHttpAndHttpsAddressesWithAHostCount) {
  // The scheme is compared without regard to case, and path and query are allowed.
  EXPECT_TRUE(IsWebAddress(u"https://example.com/a?b=c"));
  EXPECT_TRUE(IsWebAddress(u"HTTP://example.com"));
  // Refused are an empty text, an address without a scheme, schemes other than http and https, and
  // a scheme without a host. The message narrows the characters one by one, which is enough for
  // these plain ASCII texts.
  for (const char16_t* url : {u"", u"example.com", u"file:///etc/passwd", u"javascript:alert(1)", u"https://",
                              u"ftp://example.com/", u"x-scheme-handler://run"})
    EXPECT_FALSE(IsWebAddress(url)) << std::string(url, url + std::char_traits<char16_t>::length(url));
}

TEST_F(MainWindowNavigation, AnEmptyWebsiteOpensNothing) {
  // The configuration then holds an empty url. Both controls still take the click, but no address
  // may reach the links service.
  TestMainDlg& window = Open("", "");
  window.Click(kWebsiteButton);
  window.Click(kWebsiteLink);
  EXPECT_TRUE(links_.urls.empty());
}

TEST_F(MainWindowNavigation, FactoryResetAsksFirstAndShowsTheSavingNotice) {
  TestMainDlg& window = Open();
  // Without a device there is nothing to reset: the notice appears, no question is asked and no
  // task is queued.
  window.Click(kResetButton);
  ASSERT_EQ(boxes_.size(), 1u);
  EXPECT_EQ(boxes_[0].title, GetLanText(576)) << "without a device only a notice";
  EXPECT_TRUE(Tasks().empty());

  ListDevice(1, 0);
  window.Click(kDeviceList, 1);
  answer_ = DUI::kDoCancel;
  // The frame, the device page and the options page each have a reset button. The test uses all
  // three, one after the other, and they share the same question.
  window.Click(kDeviceReset);
  ASSERT_EQ(boxes_.size(), 2u);
  EXPECT_EQ(boxes_[1].title, GetLanText(570));
  EXPECT_EQ(boxes_[1].message, GetLanText(571));
  // The button value of a question that can be cancelled; the update prompts use the same one.
  EXPECT_EQ(boxes_[1].buttons, 4);
  EXPECT_TRUE(Tasks().empty());
  // The saving notice does not exist until a reset has been accepted.
  EXPECT_EQ(window.SavingNotice(), nullptr);

  answer_ = DUI::kDoOK;
  window.Click(kOptionsReset);
  EXPECT_EQ(Tasks(), (std::vector<int>{static_cast<int>(DeviceTask::FactoryReset)}));
  ASSERT_NE(window.SavingNotice(), nullptr);
  EXPECT_TRUE(window.SavingNotice()->IsWindowVisible());
}

TEST_F(MainWindowNavigation, DevicePageButtonsCheckFirmwareOrExplain) {
  TestMainDlg& window = Open();
  window.Click(kCheckFirmware);
  window.Click(kCheckReceiverFirmware);
  ASSERT_EQ(boxes_.size(), 2u);
  EXPECT_EQ(boxes_[0].title, GetLanText(551));
  // Text 580 is the line for being up to date, which is the answer when there is no firmware
  // address to ask.
  EXPECT_EQ(boxes_[0].message, GetLanText(580));
  EXPECT_EQ(boxes_[1].title, GetLanText(552));
  // With the model's firmware address (from its device file) the check is queued: WindowSession.
  EXPECT_TRUE(Tasks().empty());
}

TEST_F(MainWindowNavigation, MaximiseButtonShowsTheImageOfWhatItWouldDoNext) {
  TestMainDlg& window = Open();
  window.ShowWindow(DUI::SW_SHOW);
  window.Click(kMaximiseButton);
  EXPECT_TRUE(window.IsZoomed());
  EXPECT_EQ(window.GetControl(kMaximiseButton)->GetImage(), u"sysbtn_restore.png");
  // The frame follows the new size.
  DUI::testing::PumpUntil([&] { return window.GetClientRect().Width() != kWindowWidth; }, 1000);
  int width = window.GetClientRect().Width();
  // The close button keeps its distance from the right edge, while the page grows up to that edge.
  EXPECT_EQ(window.GetControl(kCloseButton)->GetRect().left, width - kCloseFromRight);
  EXPECT_EQ(window.GetControl(kDpiPage)->GetRect().right, width);
  window.Click(kMaximiseButton);
  EXPECT_FALSE(window.IsZoomed());
  EXPECT_EQ(window.GetControl(kMaximiseButton)->GetImage(), u"sysbtn_maximize.png");
}

TEST_F(MainWindowNavigation, PageIdsReachTheirPagesAndUnlistedIdsAreNotHandled) {
  TestMainDlg& window = Open();
  // A non-zero result means handled. Ids 94 and 220 count as handled although no action belongs to
  // them.
  for (int id : {67, 93, 116, 125, 156, 197, 255, 94, 220}) EXPECT_NE(window.Click(id), 0) << id;
  // The key box acts on every code, the response time on a click only, so the same change code
  // gives opposite results.
  EXPECT_NE(window.OnMessage(kKeyBox, DUI::kNotifyChange, 0), 0);
  EXPECT_EQ(window.OnMessage(kResponseTime, DUI::kNotifyChange, 0), 0);
  // Zero tells the caller that the window did not handle the notification.
  for (int id : {42, 109, 150, 240, 1200}) EXPECT_EQ(window.Click(id), 0) << id;
}

// Before any device was shown the caption strip says "no device", and says it in the new language too.
TEST_F(MainWindowNavigation, TheNoDeviceTextFollowsTheLanguageBeforeAnyConnection) {
  TestMainDlg& window = Open();
  EXPECT_EQ(window.GetControl(kConnectionText)->GetTitle(), GetLanText(text_id::kNoDevice));
  SetCurrentLanguageId(kLanguageChineseSimplified);
  // Setting the language does not touch the labels by itself; the window relabels when it gets
  // this message.
  window.OnWindowMessage(kLanguageChangedMessage, 0, 0);
  EXPECT_EQ(window.GetControl(kConnectionText)->GetTitle(),
            GetLanTextIn(kLanguageChineseSimplified, text_id::kNoDevice));
  EXPECT_EQ(window.GetControlAs<DUI::CDeviceState>(kConnectionText)->GetState(), 0);
}

TEST_F(MainWindowNavigation, ApplyLanguageRelabelsEveryControlFromTheLanguageFile) {
  TestMainDlg& window = Open();
  ListDevice(1, 1);
  window.Click(kDeviceList, 1);
  // Reads the text from the slot the table row names, so the check covers whatever rows the table
  // has. A control that is missing or has no items gives a marker that matches no language text,
  // and the failure then names the control.
  auto text_of = [&](const LabelTable::Row& row) -> std::u16string {
    DUI::MControl* control = window.GetControl(row.control_id);
    if (!control) return u"<missing>";
    switch (row.slot) {
      case LabelTable::Slot::kTitle:
        return control->GetTitle();
      case LabelTable::Slot::kTooltip:
        return control->GetTooltip();
      case LabelTable::Slot::kAccessibleName:
        return control->GetAccessibleName();
      case LabelTable::Slot::kItem:
        if (auto* combo = dynamic_cast<DUI::MComboBox*>(control)) return combo->GetItemText(row.item);
        if (auto* tabs = dynamic_cast<DUI::MTabCtrl*>(control)) return tabs->GetItemText(row.item);
        return u"<no items>";
    }
    return {};
  };
  auto expect_language = [&](int language) {
    // Keeps an empty or shortened table from passing, because the loop below would then check
    // little or nothing.
    ASSERT_GT(window.Labels().Rows().size(), 150u);
    for (const LabelTable::Row& row : window.Labels().Rows()) {
      EXPECT_EQ(text_of(row), GetLanTextIn(language, row.text_id))
          << "control " << row.control_id << " text " << row.text_id << " language " << language;
    }
    // These labels are put together from a text and a value, so they are checked apart from the
    // table's plain rows. The values 1.2.3, profile 1 and 5 have to survive the change of
    // language.
    std::u16string version = GetLanTextIn(language, 17) + u": v1.2.3";
    EXPECT_EQ(window.GetControl(kVersionText)->GetTitle(), version);
    EXPECT_EQ(window.GetControl(kOptionsVersion)->GetTitle(), version);
    EXPECT_EQ(window.GetControl(kConnectionText)->GetTitle(), GetLanTextIn(language, text_id::kReceiver));
    EXPECT_EQ(window.GetControl(kProfileButton)->GetTitle(), GetLanTextIn(language, 61) + u" 1");
    EXPECT_EQ(window.GetControlAs<DUI::MComboBox>(kSleepTime)->GetItemText(2),
              u"5 " + GetLanTextIn(language, 537));
    std::u16string help = window.GetControl(kSensorHelp)->GetTooltip();
    // The length is one more than the heading's, to take in the line break after it: a heading of
    // 10 characters compares the first 11. What follows the heading is left open.
    EXPECT_EQ(help.substr(0, GetLanTextIn(language, 503).size() + 1), GetLanTextIn(language, 503) + u"\n");
  };
  expect_language(kLanguageEnglish);
  SetCurrentLanguageId(kLanguageChineseSimplified);
  window.OnWindowMessage(kLanguageChangedMessage, 0, 0);
  expect_language(kLanguageChineseSimplified);
  EXPECT_NE(GetLanTextIn(kLanguageChineseSimplified, 72), GetLanTextIn(kLanguageEnglish, 72));
}

TEST_F(MainWindowNavigation, UpdatePromptsQueueOnlyWhenAccepted) {
  TestMainDlg& window = Open();
  // The software version is shown as given. The firmware version is bare digits and gets a dot
  // after the first one: 105 becomes 1.05.
  window.SetAvailableUpdates(u"1.3.0", u"105");
  answer_ = DUI::kDoCancel;
  // The first parameter tells which update was found: 1 for the software, 2 for the firmware.
  window.OnWindowMessage(kUpdateFoundMessage, 1, 1);
  window.OnWindowMessage(kUpdateFoundMessage, 2, 1);
  ASSERT_EQ(boxes_.size(), 2u);
  EXPECT_EQ(boxes_[0].title, GetLanText(581));
  EXPECT_EQ(boxes_[0].message, GetLanText(582) + u":V1.3.0, " + GetLanText(583));
  EXPECT_EQ(boxes_[0].buttons, 4);
  EXPECT_EQ(boxes_[1].title, GetLanText(551));
  EXPECT_EQ(boxes_[1].message, GetLanText(582) + u":V1.05, " + GetLanText(583));
  EXPECT_TRUE(Tasks().empty());
  // A refused prompt must not create a progress dialog either, since no task would ever finish it.
  EXPECT_EQ(window.SoftwareProgress(), nullptr);
  EXPECT_EQ(window.FirmwareProgress(), nullptr);
  window.OnWindowMessage(kDownloadProgressMessage, 0, 50);  // no dialog: nothing happens

  // A version too short for the pattern is shown as far as it goes.
  window.SetAvailableUpdates(u"", u"7");
  window.OnWindowMessage(kUpdateFoundMessage, 2, 1);
  EXPECT_EQ(boxes_.back().message, GetLanText(582) + u":V7., " + GetLanText(583));
}

TEST_F(MainWindowNavigation, AcceptedUpdatesQueueTheirTaskAndShowTheirProgress) {
  TestMainDlg& window = Open();
  window.SetAvailableUpdates(u"1.3.0", u"105");
  answer_ = DUI::kDoOK;
  // The test ends the software dialog's modal loop once it has looked.
  QTimer::singleShot(0, [&window] {
    window.OnWindowMessage(kDownloadProgressMessage, 0, 30);
    UpdateProcessDlg* progress = window.SoftwareProgress();
    ASSERT_NE(progress, nullptr);
    EXPECT_TRUE(progress->IsModal());
    EXPECT_EQ(progress->GetControl(UpdateProcessDlg::kText)->GetTitle(), GetLanText(590) + u": 30%");
    progress->EndDialog(DUI::kDoOK);
  });
  window.OnWindowMessage(kUpdateFoundMessage, 1, 1);
  EXPECT_EQ(Tasks(), (std::vector<int>{static_cast<int>(DeviceTask::DownloadSoftwareUpdate)}));

  // The firmware task reports through the window's progress dialog and confirms it when done.
  QTimer::singleShot(0, [&window] {
    ASSERT_NE(window.progress_dialog_, nullptr);
    EXPECT_EQ(window.progress_dialog_, window.FirmwareProgress());
    // Stands in for the worker, which reports from its own thread. The join blocks the window's
    // thread, so neither call may wait for that thread; if one did, the test would hang here.
    std::thread([&window] {
      window.FirmwareProgress()->ShowProgress(10, u"Updating");
      window.progress_dialog_->EndDialog(DUI::kDoOK);
    }).join();
  });
  window.OnWindowMessage(kUpdateFoundMessage, 2, 1);
  // The list still holds the software task from the first half; just one entry was added.
  EXPECT_EQ(Tasks(), (std::vector<int>{static_cast<int>(DeviceTask::DownloadSoftwareUpdate),
                                       static_cast<int>(DeviceTask::DownloadAndFlashFirmware)}));
  ASSERT_NE(window.FirmwareProgress(), nullptr);
  // The dialog object outlives its modal loop, so the position reported from the other thread can
  // still be read.
  EXPECT_EQ(window.FirmwareProgress()->GetControlAs<DUI::MProgress>(UpdateTipDlg::kBar)->GetPos(), 10);
}

// What a check found shows on its page: the newer version and an update button to take it, or the
// latest-version line and no button; the options page's button asks the server again.
TEST_F(MainWindowNavigation, UpdateChecksShowOnTheirPages) {
  TestMainDlg& window = Open();
  DUI::MControl* software_line = window.GetControl(OptionsPage::kUpdateStateLabel);
  DUI::MControl* firmware_line = window.GetControl(DevicePage::kUpdateStateLabel);
  ASSERT_NE(software_line, nullptr);
  ASSERT_NE(firmware_line, nullptr);
  // Nothing is claimed before a check answered, in any language.
  EXPECT_EQ(software_line->GetTitle(), u"");
  EXPECT_EQ(firmware_line->GetTitle(), u"");
  // Changes the language there and back, because relabelling must not put a text into a line that
  // has no result yet.
  SetCurrentLanguageId(kLanguageChineseSimplified);
  window.OnWindowMessage(kLanguageChangedMessage, 0, 0);
  SetCurrentLanguageId(kLanguageEnglish);
  window.OnWindowMessage(kLanguageChangedMessage, 0, 0);
  EXPECT_EQ(software_line->GetTitle(), u"");
  EXPECT_EQ(firmware_line->GetTitle(), u"");

  // State 1 means a newer version was found, state 2 that the installed one is the latest.
  window.GetOptionsPage()->ShowSoftwareUpdateState(1, u"1.0.10");
  window.GetDevicePage()->ShowFirmwareUpdateState(1, u"106");
  EXPECT_EQ(software_line->GetTitle(), GetLanText(582) + u": v1.0.10");
  // The firmware's digits get their dot here too: 106 is shown as V1.06.
  EXPECT_EQ(firmware_line->GetTitle(), GetLanText(582) + u": V1.06");
  EXPECT_TRUE(window.GetControl(kCheckSoftware)->IsEnabled());
  EXPECT_TRUE(window.GetControl(kCheckFirmware)->IsEnabled());
  window.Click(kCheckSoftware);
  // The button queues a new check, not the download; a download needs an accepted prompt.
  EXPECT_EQ(Tasks(), (std::vector<int>{static_cast<int>(DeviceTask::CheckSoftwareUpdate)}));

  window.GetOptionsPage()->ShowSoftwareUpdateState(2, u"1.0.10");
  window.GetDevicePage()->ShowFirmwareUpdateState(2, u"106");
  EXPECT_EQ(software_line->GetTitle(), GetLanText(580));
  EXPECT_EQ(firmware_line->GetTitle(), GetLanText(580));
  // Without a newer version there is nothing to take, so both buttons are disabled.
  EXPECT_FALSE(window.GetControl(kCheckSoftware)->IsEnabled());
  EXPECT_FALSE(window.GetControl(kCheckFirmware)->IsEnabled());

  // A language change keeps what was found.
  window.GetOptionsPage()->ShowSoftwareUpdateState(1, u"1.0.10");
  SetCurrentLanguageId(kLanguageChineseSimplified);
  window.OnWindowMessage(kLanguageChangedMessage, 0, 0);
  EXPECT_EQ(software_line->GetTitle(), GetLanTextIn(kLanguageChineseSimplified, 582) + u": v1.0.10");
  SetCurrentLanguageId(kLanguageEnglish);
}

TEST_F(MainWindowNavigation, MessagesForLaterWorkReachTheirHooks) {
  // Writes each call into one list, so the test checks the order and the arguments together. The
  // two methods that return a value answer as if nothing were connected.
  struct RecordingSide : DeviceSide {
    std::vector<std::string> seen;
    void SelectDevice(int device_type) override { seen.push_back("select " + std::to_string(device_type)); }
    Connection GetConnection() override { return Connection::kNone; }
    void OnDeviceChange(DUI::WParam event, DUI::LParam) override {
      seen.push_back("device " + std::to_string(event));
    }
    void OnProfileMessage(DUI::WParam kind, DUI::LParam profile) override {
      seen.push_back("profile " + std::to_string(kind) + " " + std::to_string(profile));
    }
    void OpenProfileList() override { seen.push_back("profile list"); }
    int CableReleaseNumber() override { return 0; }
  } side;  // outlives every call: the window only asks from its handlers
  std::vector<std::string>& seen = side.seen;
  TestMainDlg& window = Open("", "https://example.com/",
                             [&](DeviceMainDlg::Services& services) { services.device_side = &side; });
  // The event value is passed on unchanged: 0x8000 is the 32768 in the expected list.
  window.OnWindowMessage(DUI::WM_DEVICECHANGE, 0x8000, 0);
  window.OnWindowMessage(kProfileMessage, 0, 3);
  window.Click(kProfileButton);
  // The menu messages are answered with 0 and must not reach the device side, which the exact list
  // below confirms.
  for (unsigned message :
       {page_ids::kMacroListMenuMessage, page_ids::kMacroInsertMenuMessage, page_ids::kRecordListMenuMessage})
    EXPECT_EQ(window.OnWindowMessage(message, 1, 0), 0);
  EXPECT_EQ(seen, (std::vector<std::string>{"device 32768", "profile 0 3", "profile list"}));
  EXPECT_TRUE(ends_.empty());
}

}  // namespace
