// The main window with its device session over the virtual mouse on its cable and behind its receiver:
// start-up fills the device list, the store and the pages; choosing, unplugging and the mouse's DPI
// button reach the window as a user would see them.
#include <sqlite3.h>

#include <QTimer>
#include <utility>

#include "e2e/window_fixture.h"

namespace {

class WindowSessionWithoutAccess : public WindowSession {
 protected:
  void SetUp() override {
    refuse_open_ = true;
    WindowSession::SetUp();
  }
  bool Shown(int id) {
    DUI::MControl* control = window_->GetControl(id);
    return control && control->IsVisible();
  }
};

TEST_F(WindowSession, StartFindsTheMouseFillsTheStoreAndChoosingShowsTheButtonPage) {
  ASSERT_TRUE(Eventually([&] { return Started(); }));
  EXPECT_GT(ListItem(kGlide).cable_state, 0) << "the cable wins over the receiver";
  ProfileList profiles;
  EXPECT_EQ(store_.ListProfiles(profiles), 4);
  EXPECT_TRUE(MouseGot(0x10)) << "identity (GetDeviceInfo)";
  EXPECT_TRUE(MouseGot(0x11) && MouseGot(0x13)) << "settings read (begin, DPI stages)";

  window_->OnMessage(page_ids::kDeviceList, DUI::kNotifyClick, kGlide);
  EXPECT_TRUE(Eventually([&] { return window_->SelectedTabId() == main_window::kButtonItem; }));
  EXPECT_TRUE(window_->DeviceActive());
  EXPECT_EQ(boxes_, 0);
}

TEST_F(WindowSession, UnpluggingTheCableLeavesTheReceiverListed) {
  ASSERT_TRUE(Eventually([&] { return Started(); }));
  sim_.api->Unplug(sim_.cable);
  EXPECT_TRUE(Eventually([&] {
    DUI::DeviceListItem item = ListItem(kGlide);
    return item.cable_state == 0 && item.wireless_state > 0;
  }));
}

TEST_F(WindowSession, TheMouseDpiButtonIsStoredAndShownInThePopup) {
  ASSERT_TRUE(Eventually([&] { return Started(); }));
  int stage = sim_.mouse->PressDpiButton();
  EXPECT_TRUE(Eventually([&] { return Stored(1, "dpi_index") == std::to_string(stage); }));
  ASSERT_NE(window_->DpiPopup(), nullptr);
  EXPECT_TRUE(Eventually([&] { return window_->DpiPopup()->IsWindowVisible(); }));
}

TEST_F(WindowSession, TheModelsDeviceFileFillsTheButtonPageAndAnswersTheFirmwareCheck) {
  ASSERT_TRUE(Eventually([&] { return Started() && ButtonsShown(); }));
  auto* list = window_->GetControlAs<DUI::DListBox>(page_ids::kButtonList);
  auto* picture = window_->GetControlAs<DUI::MouseCtrl>(page_ids::kMousePicture);
  ASSERT_EQ(list->GetCount(), 6);
  EXPECT_EQ(list->GetItemText(0), GetLanText(190));
  EXPECT_EQ(list->GetItemText(5), GetLanText(193));
  EXPECT_EQ(list->GetItemDesc(0), GetLanText(106));
  EXPECT_EQ(list->GetCurSel(), 0);
  EXPECT_EQ(picture->GetKeyCount(), 6);
  EXPECT_EQ(picture->GetSelectKey(), 0);
  EXPECT_EQ(picture->GetImage(), u"device\\glide.png");

  // The picture at its natural size (560 x 420), right edge 150 from the window's, top at 120: the
  // control carries the callout margin on each side.
  const int margin = ButtonPage::kCalloutMargin;
  const DUI::Rect page = window_->GetControl(page_ids::kButtonPage)->GetRect();
  const DUI::Rect rect = picture->GetRect();
  EXPECT_EQ(page.left + rect.right - margin, window_->GetClientRect().Width() - 150);
  EXPECT_EQ(page.top + rect.top, 120);
  EXPECT_EQ(rect.Width() - 2 * margin, 560);
  EXPECT_EQ(rect.Height(), 420);
  // Left button: rect 230#40#70, label left of the line's end at x 40.
  DUI::MouseKey left;
  ASSERT_TRUE(picture->GetKey(0, &left));
  EXPECT_EQ(left.rect.right, margin + 40);
  EXPECT_EQ(left.length, 190);
  EXPECT_EQ((left.rect.top + left.rect.bottom) / 2, 70);
  EXPECT_EQ(left.text, GetLanText(190));

  auto* tabs = window_->GetControlAs<DUI::MTabCtrl>(main_window::kTabBar);
  EXPECT_GE(tabs->FindItem(main_window::kLightingItem), 0) << "the Glide has lights";

  // The shipped Glide names no firmware server: the check asks nobody and says so in a box.
  const int boxes_before = boxes_;
  window_->OnMessage(page_ids::kCheckFirmware, DUI::kNotifyClick, 0);
  EXPECT_EQ(boxes_, boxes_before + 1);

  // The names follow the language.
  SetCurrentLanguageId(kLanguageChineseSimplified);
  window_->ApplyLanguage();
  EXPECT_EQ(list->GetItemText(0), GetLanTextIn(kLanguageChineseSimplified, 190));
  ASSERT_TRUE(picture->GetKey(0, &left));
  EXPECT_EQ(left.text, GetLanTextIn(kLanguageChineseSimplified, 190));
  SetCurrentLanguageId(kLanguageEnglish);
}

TEST_F(WindowSession, CableAndReceiverOfTheSameMouseLightBothMarks) {
  ASSERT_TRUE(Eventually([&] { return Started(); }));
  EXPECT_TRUE(Eventually([&] {
    DUI::DeviceListItem item = ListItem(kGlide);
    return item.cable_state > 0 && item.wireless_state > 0;
  }));
  DUI::DeviceListItem glide = ListItem(kGlide);
  EXPECT_TRUE(glide.has_cable && glide.has_wireless);
  EXPECT_EQ(glide.wireless_state, 2) << "the receiver is there, its link not asked for";
  DUI::DeviceListItem scout = ListItem(2);
  EXPECT_TRUE(scout.has_cable);
  EXPECT_FALSE(scout.has_wireless) << "config.xml gives the Scout a cable mode only";
}

class WindowSessionThroughTheReceiver : public WindowSession {
 protected:
  void SetUp() override { Start(sim::Scenario::kReceiver); }
};

TEST_F(WindowSessionThroughTheReceiver, TheMouseLeavingReachShowsTheNoDevicePanelOverTheHomeView) {
  ASSERT_TRUE(Eventually([&] { return Started(); }));
  DUI::MControl* panel = window_->GetControl(page_ids::kNoDevicePanel);
  window_->OnMessage(page_ids::kDeviceList, DUI::kNotifyClick, kGlide);
  ASSERT_TRUE(Eventually([&] { return window_->DeviceActive(); }));
  EXPECT_FALSE(panel->IsVisible());
  ASSERT_TRUE(sim_.receiver->LeaveReach());
  EXPECT_TRUE(Eventually([&] { return panel->IsVisible() && !window_->DeviceActive(); }));
  EXPECT_EQ(window_->SelectedTabId(), main_window::kHomeItem);
}

// The same installation, but the Glide's device file says it has no lights.
class WindowSessionWithoutLights : public WindowSession {
 protected:
  std::filesystem::path ConfigFile() override {
    const std::filesystem::path data = KORVANE_DATA_DIR;
    std::filesystem::create_directories(dir_.path() / "install" / "device");
    std::filesystem::copy_file(data / "config.xml", dir_.path() / "install" / "config.xml");
    std::string glide;
    EXPECT_TRUE(ReadFileBytes(data / "device" / "glide.xml", glide));
    glide.replace(glide.find("light=\"1\""), 9, "light=\"0\"");
    EXPECT_TRUE(WriteFileAtomic(dir_.path() / "install" / "device" / "glide.xml", glide));
    return dir_.path() / "install" / "config.xml";
  }
};

TEST_F(WindowSessionWithoutLights, AModelWithoutLightsLosesItsLightingTab) {
  ASSERT_TRUE(Eventually([&] { return Started() && ButtonsShown(); }));
  auto* tabs = window_->GetControlAs<DUI::MTabCtrl>(main_window::kTabBar);
  EXPECT_TRUE(Eventually([&] { return tabs->FindItem(main_window::kLightingItem) < 0; }));
  EXPECT_EQ(tabs->GetItemCount(), 5);
  EXPECT_FALSE(window_->GetControl(page_ids::kLightingPage)->IsVisible());
  // The other tabs still open their own pages.
  window_->OnMessage(page_ids::kDeviceList, DUI::kNotifyClick, kGlide);
  ASSERT_TRUE(Eventually([&] { return window_->SelectedTabId() == main_window::kButtonItem; }));
  window_->OnMessage(main_window::kTabBar, DUI::kNotifyClick, tabs->FindItem(main_window::kDeviceItem));
  EXPECT_EQ(window_->SelectedTabId(), main_window::kDeviceItem);
  EXPECT_TRUE(window_->GetControl(page_ids::kDevicePage)->IsVisible());
  // A language change labels the remaining tabs by their own texts.
  window_->ApplyLanguage();
  EXPECT_EQ(tabs->GetItemText(tabs->FindItem(main_window::kDeviceItem)), GetLanText(76));
}

class WindowSessionWithoutDevices : public WindowSession {
 protected:
  void SetUp() override { Start(sim::Scenario::kNone); }
};

TEST_F(WindowSessionWithoutDevices, TheHomeViewExplainsAndListsTheModels) {
  DUI::MControl* panel = window_->GetControl(page_ids::kNoDevicePanel);
  // Once the first search has ended, the panel no longer says that it looks.
  ASSERT_TRUE(
      Eventually([&] { return panel->IsVisible() && panel->GetTitle().rfind(GetLanText(56), 0) == 0; }));
  const std::u16string text = panel->GetTitle();
  EXPECT_EQ(text.substr(0, GetLanText(56).size()), GetLanText(56));
  EXPECT_NE(text.find(u"Korvane Glide"), std::u16string::npos);
  EXPECT_NE(text.find(u"Korvane Scout"), std::u16string::npos);
  EXPECT_FALSE(window_->GetControl(page_ids::kPreviousDevice)->IsVisible());
  EXPECT_FALSE(window_->DeviceActive());
}

class WindowSessionReceiverAway : public WindowSession {
 protected:
  void SetUp() override { Start(sim::Scenario::kReceiverAway); }
};

// A receiver whose mouse is away keeps the first search busy for seconds: the home view says from the
// start that it looks and what to plug in, not an empty list between two arrows.
TEST_F(WindowSessionReceiverAway, TheHomeViewSaysAtOnceThatItLooksForTheMouse) {
  DUI::MControl* panel = window_->GetControl(page_ids::kNoDevicePanel);
  const std::u16string looking = GetLanText(672) + u"\n\n" + GetLanText(56);
  EXPECT_TRUE(panel->IsVisible());
  EXPECT_EQ(panel->GetTitle().substr(0, looking.size()), looking);
  EXPECT_FALSE(window_->GetControl(page_ids::kPreviousDevice)->IsVisible());
  EXPECT_FALSE(window_->GetControl(page_ids::kNextDevice)->IsVisible());
  ASSERT_TRUE(Eventually([&] { return panel->GetTitle().rfind(GetLanText(56), 0) == 0; }));
  EXPECT_TRUE(panel->IsVisible());
  EXPECT_FALSE(window_->DeviceActive());
}

// The mouse is plugged in but its nodes may not be opened: the home view says so with the command that
// gives access, not "no device"; once access is there and the mouse is plugged in again, it is found.
TEST_F(WindowSessionWithoutAccess, HomeViewShowsTheCommandUntilTheMouseOpens) {
  ASSERT_TRUE(Eventually([&] { return Shown(page_ids::kAccessRefusedPanel); }));
  EXPECT_TRUE(Shown(page_ids::kAccessCommand));
  EXPECT_FALSE(Shown(page_ids::kNoDevicePanel));
  std::string command = WideToUtf8(window_->GetControl(page_ids::kAccessCommand)->GetTitle());
  EXPECT_EQ(command.rfind("sudo install -m 644 '", 0), 0u) << command;
  EXPECT_NE(command.find("/udev/70-korvane.rules' /etc/udev/rules.d/"), std::string::npos) << command;
  EXPECT_FALSE(window_->DeviceActive());

  sim_.api->SetOpenRefused(false);
  sim_.api->Unplug(sim_.cable);
  sim_.api->Plug(sim_.cable);
  ASSERT_TRUE(Eventually([&] { return Started(); }));
  EXPECT_TRUE(Eventually([&] { return !Shown(page_ids::kAccessRefusedPanel); }));
  EXPECT_FALSE(Shown(page_ids::kAccessCommand));
}

TEST_F(WindowSession, AChangeTheStoreCannotKeepIsToldOnceWithTheFileAndTheReason) {
  ASSERT_TRUE(Eventually([&] { return Started(); }));
  sqlite3* other = nullptr;
  ASSERT_EQ(sqlite3_open(store_.Path().c_str(), &other), SQLITE_OK);
  ASSERT_EQ(sqlite3_exec(other, "BEGIN EXCLUSIVE", nullptr, nullptr, nullptr), SQLITE_OK);
  // While the box is open, a write finds room and the next does not (a disk at its last pages): the
  // store tells again, and the window must not stack a second box over the first.
  bool armed = true;
  while_box_open_ = [&] {
    if (!std::exchange(armed, false)) return;
    sqlite3_exec(other, "ROLLBACK", nullptr, nullptr, nullptr);
    EXPECT_TRUE(store_.SetConfig(1, u"report_rate", u"2"));
    sqlite3_exec(other, "BEGIN EXCLUSIVE", nullptr, nullptr, nullptr);
    EXPECT_FALSE(store_.SetConfig(1, u"report_rate", u"8"));
    for (int i = 0; i < 50; ++i) QCoreApplication::processEvents();
  };
  EXPECT_FALSE(store_.SetConfig(1, u"report_rate", u"4"));
  EXPECT_FALSE(store_.SetConfig(1, u"report_rate", u"8"));
  EXPECT_TRUE(Eventually([&] { return boxes_ > 0; }));
  for (int i = 0; i < 50; ++i) QCoreApplication::processEvents();
  EXPECT_EQ(boxes_, 1);
  EXPECT_EQ(WideToUtf8(last_box_title_), "Settings not saved");
  EXPECT_EQ(WideToUtf8(last_box_message_)
                .rfind("Changes cannot be saved to " + store_.Path() + " (database is locked)", 0),
            0u)
      << WideToUtf8(last_box_message_);
  sqlite3_exec(other, "ROLLBACK", nullptr, nullptr, nullptr);
  sqlite3_close(other);
}

// The start's device list closes the transient windows; the store's notice, shown just before it on a
// first start that cannot write, went with them unread.
TEST_F(WindowSession, TheStoreNoticeStaysOpenWhenTheDeviceListCloseThePopups) {
  ASSERT_TRUE(Eventually([&] { return Started(); }));
  real_boxes_ = true;
  bool stayed = false;
  bool armed = true;
  while_box_open_ = [&] {
    if (!std::exchange(armed, false)) return;
    QTimer::singleShot(0, [&] { sim_.api->Unplug(sim_.receiver); });
    QTimer::singleShot(1500, [&] {
      DUI::MWindow* box = DUI::MWindow::FindWindow(u"MWindow", CUIMessageBox::kTitle);
      stayed = box != nullptr && box->IsWindowVisible();
      if (box) box->PostMessage(DUI::WM_CLOSE, DUI::kDoCancel);
    });
  };
  sqlite3* other = nullptr;
  ASSERT_EQ(sqlite3_open(store_.Path().c_str(), &other), SQLITE_OK);
  ASSERT_EQ(sqlite3_exec(other, "BEGIN EXCLUSIVE", nullptr, nullptr, nullptr), SQLITE_OK);
  EXPECT_FALSE(store_.SetConfig(1, u"report_rate", u"4"));
  sqlite3_exec(other, "ROLLBACK", nullptr, nullptr, nullptr);
  sqlite3_close(other);
  EXPECT_TRUE(Eventually([&] { return stayed; }));
  EXPECT_EQ(boxes_, 1);
}

// A folder in place of the options file used to turn the device session off ("no model of type 0"):
// it is set aside, the user is told once, and the mouse is found as on any start.
class WindowSessionWithDamagedOptions : public WindowSession {
 protected:
  void PrepareOptionsFile(const std::filesystem::path& file) override { CreateDirectoryTree(file); }
};

TEST_F(WindowSessionWithDamagedOptions, TheFileIsSetAsideTheUserToldOnceAndTheSessionRuns) {
  ASSERT_TRUE(Eventually([&] { return Started(); }));
  EXPECT_TRUE(Eventually([&] { return boxes_ > 0; }));
  for (int i = 0; i < 50; ++i) QCoreApplication::processEvents();
  EXPECT_EQ(boxes_, 1);
  EXPECT_EQ(WideToUtf8(last_box_title_), "Options reset");
  EXPECT_NE(WideToUtf8(last_box_message_).find("Korvane.conf.damaged-"), std::string::npos)
      << WideToUtf8(last_box_message_);
  EXPECT_TRUE(std::filesystem::is_regular_file(dir_.path() / "Korvane.conf"));
  window_->OnMessage(page_ids::kDeviceList, DUI::kNotifyClick, kGlide);
  EXPECT_TRUE(Eventually([&] { return window_->DeviceActive() && ButtonsShown(); }));
}

// Without config.xml no mouse is recognised: the home view said "connect the mouse" with one plugged in.
class WindowSessionWithoutConfig : public WindowSession {
 protected:
  std::filesystem::path ConfigFile() override { return dir_.path() / "missing" / "config.xml"; }
};

TEST_F(WindowSessionWithoutConfig, TheHomeViewSaysTheInstallationIsDamaged) {
  DUI::MControl* panel = window_->GetControl(page_ids::kNoDevicePanel);
  ASSERT_NE(panel, nullptr);
  EXPECT_TRUE(Eventually([&] { return panel->IsVisible(); }));
  const std::string text = WideToUtf8(panel->GetTitle());
  EXPECT_NE(text.find("installation is damaged"), std::string::npos) << text;
  EXPECT_NE(text.find((dir_.path() / "missing" / "config.xml").string()), std::string::npos) << text;
}

}  // namespace
