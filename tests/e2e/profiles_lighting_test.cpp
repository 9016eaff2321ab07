// Profiles and lighting as a user meets them: the profile popup and the lighting page's real widgets,
// offscreen, over the virtual mouse. What counts is what the store holds and what the mouse received.
#include <QTest>
#include <QTimer>

#include "dui/common_controls.h"
#include "dui/dui_testing_p.h"
#include "dui/light_controls.h"
#include "dui/list_controls.h"
#include "e2e/window_fixture.h"
#include "session/device_settings_io.h"
#include "ui/profile_dlg.h"

namespace {

using namespace page_ids;
using DUI::testing::Click;
using DUI::testing::WidgetOf;

constexpr int kLightingTab = 4;

// Starts each test with the window shown, the device chosen and the button tab open. Tests then
// act on the profile popup or the lighting page and check the store at once and the mouse through
// Eventually, as the worker sends in the background.
class ProfilesAndLighting : public WindowSession {
 protected:
  void SetUp() override {
    WindowSession::SetUp();
    ASSERT_TRUE(Eventually([&] { return Started(); }));
    window_->ShowWindow(DUI::SW_SHOW);
    window_->OnMessage(kDeviceList, DUI::kNotifyClick, kGlide);
    // Choosing the device opens the button tab by itself; waiting for it keeps that switch from
    // landing in the middle of a test.
    ASSERT_TRUE(Eventually([&] { return window_->SelectedTabId() == main_window::kButtonItem; }));
  }
  template <class T = DUI::MControl>
  T* Get(int id) {
    return window_->GetControlAs<T>(id);
  }
  sim::MouseSettings Mouse() { return sim_.mouse->State().settings; }
  // Clicks the profile title and, once the popup runs, acts on its list with these keys.
  void InPopup(std::initializer_list<Qt::Key> keys) {
    // The popup is modal, so Click below returns only after it closes. The keys are therefore
    // queued first and run inside the popup's own loop. Capturing the initializer_list copies no
    // elements, which is fine only because the timer fires before InPopup returns.
    QTimer::singleShot(0, [keys] {
      auto* popup = dynamic_cast<ProfileDlg*>(DUI::MWindow::FindWindow(u"MWindow", ProfileDlg::kTitle));
      ASSERT_NE(popup, nullptr);
      QWidget* list = WidgetOf(popup->GetControl(ProfileDlg::kList));
      ASSERT_NE(list, nullptr);
      for (Qt::Key key : keys) QTest::keyClick(list, key);
    });
    Click(Get(main_window::kProfileButton));
  }
};

TEST_F(ProfilesAndLighting, SwitchingToProfileThreeInThePopupSendsAllOfIt) {
  // Profile 3 differs from profile 1 in every group the mouse keeps.
  ASSERT_EQ(store_.SetConfigs(3, {{u"dpi_count", u"3"}, {u"dpi_group0_value", u"1000"}}), 2);
  KeyAssignment key;
  key.profile = 3;
  key.key_code = 1;
  key.macro_type = 3;  // multimedia: play/pause
  key.macro_value = 2;
  ASSERT_GT(store_.SetKeyAssignment(key), 0);
  // Creates the profile's light records, so that effect 3 can be read, given a new colour and
  // written back.
  AddDefaultLightRecords(store_, 3, {true, true, true, true, true, true});
  LightEffect steady;
  ASSERT_TRUE(store_.GetLight(3, 3, steady));
  steady.color_value1 = 0x00FF00;
  ASSERT_TRUE(store_.UpdateLight(3, steady));
  ASSERT_TRUE(store_.SetActiveLight(3, 3));

  // The list opens on profile 1: two steps down reach profile 3 and Return chooses it.
  InPopup({Qt::Key_Down, Qt::Key_Down, Qt::Key_Return});
  EXPECT_TRUE(Eventually([&] {
    // One snapshot is tested for the DPI, lighting and button groups together, so the wait ends
    // only when all three have arrived. The 0xCD is the HID consumer usage for play/pause, from
    // the assignment stored above.
    const sim::MouseSettings mouse = Mouse();
    return mouse.dpi_count == 3 && mouse.light_mode == 3 && mouse.lights[3].colours[0] == 0x00FF00 &&
           mouse.buttons[1] == sim::SimButtonEntry{0x80, 0xCD, 0x00};
  })) << "the mouse holds profile 3";
  EXPECT_EQ(store_.GetActiveProfile(), 3);
  EXPECT_EQ(window_->session_state_.current_profile.load(), 3);
  EXPECT_EQ(Get(main_window::kProfileButton)->GetTitle(), u"Profile 3");
  EXPECT_EQ(boxes_, 0);
}

TEST_F(ProfilesAndLighting, RenamingInThePopupShowsOnTheTitleAtOnceAndKeepsTheOldNameForAnEmptyOne) {
  std::u16string title_while_open, hint;
  // Capturing by reference is sound because the Click that opens the popup does not return until
  // this has run and ended the dialog.
  QTimer::singleShot(0, [&] {
    auto* popup = dynamic_cast<ProfileDlg*>(DUI::MWindow::FindWindow(u"MWindow", ProfileDlg::kTitle));
    ASSERT_NE(popup, nullptr);
    hint = popup->GetControl(ProfileDlg::kRenameHint)->GetTitle();
    QWidget* list = WidgetOf(popup->GetControl(ProfileDlg::kList));
    QTest::keyClick(list, Qt::Key_F2);  // renames the selected row in place
    DUI::testing::Pump();
    auto* editor = list->findChild<QLineEdit*>();
    ASSERT_NE(editor, nullptr);
    editor->selectAll();
    // 43 characters are typed, and the name keeps the first 32.
    QTest::keyClicks(editor, QStringLiteral("Office at home, the long desk by the window"));
    QTest::keyClick(editor, Qt::Key_Return);
    DUI::testing::Pump();
    // Read while the popup is still open, to show that the title does not wait for it to close.
    title_while_open = Get(main_window::kProfileButton)->GetTitle();
    // The Menu key is the other way into renaming; it brings back the same editor, which is used
    // again here.
    QTest::keyClick(list, Qt::Key_Menu);
    DUI::testing::Pump();
    editor->selectAll();
    QTest::keyClick(editor, Qt::Key_Delete);
    QTest::keyClick(editor, Qt::Key_Return);  // empty: the name stays
    QTest::keyClick(list, Qt::Key_Escape);
    // Ends the modal loop, so that the Click below can return.
    popup->EndDialog(DUI::kDoCancel);
  });
  Click(Get(main_window::kProfileButton));
  const std::u16string cut = u"Office at home, the long desk by";  // 32 characters
  std::u16string name;
  ASSERT_TRUE(store_.GetProfileName(1, name));
  EXPECT_EQ(name, cut);
  EXPECT_EQ(title_while_open, cut) << "the current profile's title follows its rename";
  EXPECT_EQ(hint, u"F2 or right-click: rename (up to 32 characters)");
}

TEST_F(ProfilesAndLighting, WithoutAMouseThePopupOnlyExplains) {
  // The simulation offers the mouse both on its cable and behind its receiver, so both must go
  // before the window counts it as disconnected.
  sim_.api->Unplug(sim_.cable);
  sim_.api->Unplug(sim_.receiver);
  ASSERT_TRUE(Eventually([&] { return !window_->session_state_.device_connected; }));
  // No timer is needed this time: the fixture's message box only records its texts and returns an
  // answer.
  Click(Get(main_window::kProfileButton));
  EXPECT_EQ(DUI::MWindow::FindWindow(u"MWindow", ProfileDlg::kTitle), nullptr);
  EXPECT_EQ(last_box_title_, GetLanText(576));
  EXPECT_EQ(last_box_message_, GetLanText(57));
}

TEST_F(ProfilesAndLighting, BreathingWithGreenInTheSecondSlotReachesTheMouse) {
  window_->OnMessage(main_window::kTabBar, DUI::kNotifyClick, kLightingTab);
  DUI::testing::Pump();
  auto* effects = Get<DUI::MComboBox>(kLightEffect);
  ASSERT_NE(effects, nullptr);
  DUI::testing::ChooseItem(effects, effects->FindData(2));
  Click(Get(kColourSlot0 + 1));
  // Only blue is typed, so the green must already be in the slot. With blue in the high byte,
  // 0x00FF00 becomes 0xFFFF00.
  DUI::testing::TypeAndCommit(Get<DUI::MEdit>(kBlue), QStringLiteral("255"));
  EXPECT_TRUE(
      Eventually([&] { return Mouse().light_mode == 2 && Mouse().lights[2].colours[1] == 0xFFFF00; }));
  // Taking blue out again makes the final green a change of its own, which has to reach the mouse,
  // instead of a default that was there from the start.
  DUI::testing::TypeAndCommit(Get<DUI::MEdit>(kBlue), QStringLiteral("0"));
  EXPECT_TRUE(Eventually([&] { return Mouse().lights[2].colours[1] == 0x00FF00; }));
  LightEffect breathing;
  ASSERT_TRUE(store_.GetLight(1, 2, breathing));
  // The record counts its colours from 1, so color_value2 is the mouse's colours[1].
  EXPECT_EQ(breathing.color_value2, 0x00FF00);
  EXPECT_EQ(store_.GetActiveLightMode(1), 2);
}

}  // namespace
