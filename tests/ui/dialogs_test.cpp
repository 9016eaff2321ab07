// The secondary windows: message box results, the saving notice and the DPI popup on a hand-driven
// clock, late progress reports, and the about window's version line.
#include <gtest/gtest.h>

#include <QAccessible>
#include <QTest>

#include <QImage>
#include <QKeyEvent>
#include <QPixmap>
#include <QTimer>
#include <QWidget>
#include <thread>

#include "catalogue/language.h"
#include "dui/common_controls.h"
#include "dui/dui_fixture.h"
#include "dui/dui_testing_p.h"
#include "dui/light_controls.h"
#include "dui/manager.h"
#include "features/default_names.h"
#include "ui/about_dlg.h"
#include "ui/dpi_msg_dlg.h"
#include "ui/message_box.h"
#include "ui/mouse_palette_dlg.h"
#include "ui/record_edit_dlg.h"
#include "ui/save_wait_dlg.h"
#include "ui/ui_test_support.h"
#include "ui/update_dialogs.h"

namespace {

using DUI::testing::Pump;

class Dialogs : public testing::Test {
 protected:
  void SetUp() override {
    SetLanguageFolder(std::filesystem::path(KORVANE_DATA_DIR) / "language");
    SetCurrentLanguageId(kLanguageEnglish);
  }
};

// Runs `act` on the open box once the modal loop runs.
int RunBox(int buttons, const std::function<void(CUIMessageBox*)>& act) {
  QTimer::singleShot(0, [act] {
    auto* box = dynamic_cast<CUIMessageBox*>(DUI::MWindow::FindWindow(u"MWindow", CUIMessageBox::kTitle));
    act(box);
  });
  return ShowMessageBox(nullptr, u"Title", u"Message", buttons);
}

// A question starts on its safe answer: Return alone never confirms; Escape cancels; the box reads its
// own title to a screen reader, not the key other windows find it by.
TEST_F(Dialogs, AQuestionStartsOnItsSecondButtonAndTheKeysAnswerIt) {
  auto press = [](Qt::Key key, bool first_focused) {
    return [key, first_focused](CUIMessageBox* box) {
      ASSERT_NE(box, nullptr);
      QWidget* window = DUI::testing::WidgetOf(box);
      QWidget* start = DUI::testing::WidgetOf(
          box->GetControl(first_focused ? CUIMessageBox::kFirstButton : CUIMessageBox::kSecondButton));
      EXPECT_EQ(window->focusWidget(), start);
      EXPECT_EQ(QAccessible::queryAccessibleInterface(window)->text(QAccessible::Name),
                QStringLiteral("Title"));
      QTest::keyClick(window->focusWidget() ? window->focusWidget() : window, key);
    };
  };
  EXPECT_EQ(RunBox(CUIMessageBox::kTwoButtons, press(Qt::Key_Return, false)), 2);
  EXPECT_EQ(RunBox(CUIMessageBox::kTwoButtons, press(Qt::Key_Escape, false)), 2);
  EXPECT_EQ(RunBox(CUIMessageBox::kOneButton, press(Qt::Key_Return, true)), 1);
}

TEST_F(Dialogs, MessageBoxReturnsOneForTheFirstButtonAndTwoForTheSecond) {
  auto click = [](int id) {
    return [id](CUIMessageBox* box) {
      ASSERT_NE(box, nullptr);
      DUI::testing::Click(box->GetControl(id));
    };
  };
  EXPECT_EQ(RunBox(CUIMessageBox::kTwoButtons, click(CUIMessageBox::kFirstButton)), 1);
  EXPECT_EQ(RunBox(CUIMessageBox::kTwoButtons, click(CUIMessageBox::kSecondButton)), 2);
  EXPECT_EQ(RunBox(CUIMessageBox::kOneButton, click(CUIMessageBox::kFirstButton)), 1);
  EXPECT_EQ(DUI::MWindow::FindWindow(u"MWindow", CUIMessageBox::kTitle), nullptr) << "destroyed on return";

  // Buttons, texts and size as the box is shown.
  EXPECT_EQ(RunBox(CUIMessageBox::kTwoButtons,
                   [](CUIMessageBox* box) {
                     ASSERT_NE(box, nullptr);
                     EXPECT_EQ(box->GetClientRect(), (DUI::Rect{0, 0, 430, 230}));
                     EXPECT_EQ(box->GetControl(CUIMessageBox::kTitleText)->GetTitle(), u"Title");
                     EXPECT_EQ(box->GetControl(CUIMessageBox::kMessageText)->GetTitle(), u"Message");
                     EXPECT_EQ(box->GetControl(CUIMessageBox::kFirstButton)->GetTitle(), GetLanText(23));
                     EXPECT_EQ(box->GetControl(CUIMessageBox::kSecondButton)->GetTitle(), GetLanText(25));
                     EXPECT_EQ(box->GetControl(CUIMessageBox::kFirstButton)->GetRect(),
                               (DUI::Rect{95, 180, 195, 216}));
                     EXPECT_EQ(box->GetControl(CUIMessageBox::kSecondButton)->GetRect(),
                               (DUI::Rect{235, 180, 335, 216}));
                     box->EndDialog(1);
                   }),
            1);
}

TEST_F(Dialogs, ClosePopupsEndsAnOpenBoxWithTheSecondButton) {
  DeviceMainDlg::Services services;
  services.device_session = false;
  TestMainDlg window(std::move(services));
  ASSERT_TRUE(window.CreateOnly());
  QTimer::singleShot(0, [&window] { window.ClosePopups(); });
  EXPECT_EQ(ShowMessageBox(&window, u"Question", u"Go on?", CUIMessageBox::kTwoButtons), 2);
  // From another thread it is posted to the window and still reaches the box.
  QTimer::singleShot(0, [&window] { std::thread([&window] { window.ClosePopups(); }).join(); });
  EXPECT_EQ(ShowMessageBox(&window, u"Question", u"Go on?", CUIMessageBox::kTwoButtons), 2);
  window.DestroyWindow();
}

TEST_F(Dialogs, SavingNoticeStaysUpTwoSecondsAfterTheLastCall) {
  ManualTimers clock;
  DUI::MDialog owner;
  SaveWaitDlg notice(nullptr, clock);
  notice.ShowNotice();
  ASSERT_TRUE(notice.IsWindow());
  EXPECT_EQ(notice.GetTitle(), SaveWaitDlg::kTitle);
  EXPECT_EQ(notice.GetClientRect(), (DUI::Rect{0, 0, 500, 200}));
  EXPECT_EQ(notice.GetControl(SaveWaitDlg::kText)->GetTitle(), GetLanText(630));
  auto* bar = notice.GetControlAs<DUI::MProgress>(SaveWaitDlg::kProgress);
  ASSERT_NE(bar, nullptr);
  EXPECT_TRUE(bar->IsRunning());
  EXPECT_TRUE(notice.IsWindowVisible());

  clock.Advance(1000);
  notice.ShowNotice();  // a second change one second later
  clock.Advance(1999);
  EXPECT_TRUE(notice.IsWindowVisible()) << "2 s after the second change, not the first";
  clock.Advance(1);
  EXPECT_FALSE(notice.IsWindowVisible());
  EXPECT_FALSE(bar->IsRunning());
  EXPECT_FALSE(clock.IsRunning(notice, SaveWaitDlg::kHideTimer));

  notice.ShowNotice();  // reused, not made again
  EXPECT_TRUE(notice.IsWindowVisible());
  notice.HideNotice();
  EXPECT_FALSE(notice.IsWindowVisible());
}

TEST_F(Dialogs, DpiPopupSitsInTheCornerOfTheWorkAreaAndHidesTwoSecondsAfterTheLastShow) {
  EXPECT_EQ(DPIMsgDlg::CornerRect({0, 0, 1920, 1040}), (DUI::Rect{1618, 908, 1918, 1038}));
  ManualTimers clock;
  DPIMsgDlg popup(clock);
  ASSERT_TRUE(popup.CreatePopup(nullptr));
  EXPECT_FALSE(popup.IsWindowVisible());
  EXPECT_EQ(popup.GetControl(DPIMsgDlg::kValueText), nullptr) << "the first Show builds the controls";
  EXPECT_TRUE(DUI::testing::WidgetOf(&popup)->windowFlags().testFlag(Qt::WindowStaysOnTopHint));
  popup.Show(3200);
  EXPECT_TRUE(popup.IsWindowVisible());
  ASSERT_NE(popup.GetControl(DPIMsgDlg::kValueText), nullptr);
  EXPECT_EQ(popup.GetControl(DPIMsgDlg::kValueText)->GetTitle(), u"3200");
  EXPECT_EQ(popup.GetControlAs<DUI::MProgress>(DPIMsgDlg::kBar)->GetPos(), 3200);
  DUI::Rect work = DUI::Manager::GetWorkArea();
  if (work.Width() > 0) {
    EXPECT_EQ(popup.GetWindowRect(), DPIMsgDlg::CornerRect(work));
  }
  clock.Advance(1500);
  popup.Show(800);
  clock.Advance(1999);
  EXPECT_TRUE(popup.IsWindowVisible());
  EXPECT_EQ(popup.LastValue(), 800);
  clock.Advance(1);
  EXPECT_FALSE(popup.IsWindowVisible());

  popup.Show(1600);  // its close button hides it at once
  DUI::testing::Click(popup.GetControl(DPIMsgDlg::kCloseButton));
  EXPECT_FALSE(popup.IsWindowVisible());
  EXPECT_FALSE(clock.IsRunning(popup, DPIMsgDlg::kHideTimer));
  popup.DestroyWindow();
}

// The worker shows a stage the mouse changed; the popup's first Show may come from there, before any
// control exists.
TEST_F(Dialogs, DpiPopupShownFirstFromAnotherThreadBuildsItselfOnTheUiThread) {
  ManualTimers clock;
  DPIMsgDlg popup(clock);
  ASSERT_TRUE(popup.CreatePopup(nullptr));
  std::thread([&popup] { popup.Show(2400); }).join();
  ASSERT_TRUE(DUI::testing::PumpUntil([&] { return popup.IsWindowVisible(); }));
  ASSERT_NE(popup.GetControl(DPIMsgDlg::kValueText), nullptr);
  EXPECT_EQ(popup.GetControl(DPIMsgDlg::kValueText)->GetTitle(), u"2400");
  EXPECT_EQ(popup.GetControlAs<DUI::MProgress>(DPIMsgDlg::kBar)->GetPos(), 2400);
  EXPECT_TRUE(clock.IsRunning(popup, DPIMsgDlg::kHideTimer));
  popup.DestroyWindow();
}

TEST_F(Dialogs, DpiPopupNeverTakesTheFocusFromTheWindowTheUserIsIn) {
  RecordingDialog game;  // stands for the program the user is in
  ASSERT_TRUE(game.CreateDefault(u"Game"));
  game.ShowWindow(DUI::SW_SHOWNORMAL);
  QWidget* game_widget = DUI::testing::WidgetOf(&game);
  game_widget->activateWindow();
  ASSERT_TRUE(DUI::testing::PumpUntil([&] { return QApplication::activeWindow() == game_widget; }));

  ManualTimers clock;
  DPIMsgDlg popup(clock);
  ASSERT_TRUE(popup.CreatePopup(&game));
  popup.Show(1600);
  Pump(20);
  EXPECT_TRUE(popup.IsWindowVisible());
  // What the desktop is told: never give it the focus, not even when shown.
  QWidget* popup_widget = DUI::testing::WidgetOf(&popup);
  EXPECT_TRUE(popup_widget->windowFlags().testFlag(Qt::WindowDoesNotAcceptFocus));
  EXPECT_TRUE(popup_widget->testAttribute(Qt::WA_ShowWithoutActivating));
  // The offscreen platform activates every window it shows, whatever it is told; a desktop does not.
  if (QGuiApplication::platformName() != u"offscreen") {
    EXPECT_EQ(QApplication::activeWindow(), game_widget);
  }
  EXPECT_EQ(popup.GetWindowRect(), DPIMsgDlg::CornerRect(game.GetScreenWorkArea()));
  popup.DestroyWindow();
  game.DestroyWindow();
}

// Runs `act` on the open palette once its modal loop runs; returns what PickColour returned.
int RunPalette(int start, const std::function<void(MousePaletteDlg*)>& act) {
  QTimer::singleShot(0, [act] {
    auto* palette =
        dynamic_cast<MousePaletteDlg*>(DUI::MWindow::FindWindow(u"MWindow", MousePaletteDlg::kTitle));
    ASSERT_NE(palette, nullptr);
    act(palette);
  });
  return MousePaletteDlg::PickColour(nullptr, start);
}

TEST_F(Dialogs, PaletteReturnsTheChosenColourAndZeroWhenClosed) {
  auto click = [](int id) {
    return [id](MousePaletteDlg* palette) { DUI::testing::Click(palette->GetControl(id)); };
  };
  EXPECT_EQ(RunPalette(0x123456,
                       [](MousePaletteDlg* palette) {
                         EXPECT_EQ(palette->GetClientRect(), (DUI::Rect{0, 0, 330, 320}));
                         EXPECT_EQ(palette->GetControl(MousePaletteDlg::kRedField)->GetTitle(), u"86");
                         EXPECT_EQ(palette->GetControl(MousePaletteDlg::kRedField + 2)->GetTitle(), u"18");
                         DUI::testing::Click(palette->GetControl(MousePaletteDlg::kOkButton));
                       }),
            0x123456)
      << "OK without a change keeps the starting colour";
  EXPECT_EQ(RunPalette(0x123456, click(MousePaletteDlg::kCloseButton)), 0);
  // The device goes while the palette is open: ClosePopups hides it, which must end it too.
  EXPECT_EQ(
      RunPalette(0x123456,
                 [](MousePaletteDlg*) {
                   DUI::MWindow::FindWindow(u"MWindow", MousePaletteDlg::kTitle)->ShowWindow(DUI::SW_HIDE);
                 }),
      0);
  EXPECT_EQ(DUI::MWindow::FindWindow(u"MWindow", MousePaletteDlg::kTitle), nullptr) << "gone on return";

  // A colour button (the third is green), then a typed red beyond 255.
  EXPECT_EQ(
      RunPalette(255,
                 [](MousePaletteDlg* palette) {
                   DUI::testing::Click(palette->GetControl(MousePaletteDlg::kFirstColourButton + 2));
                   EXPECT_EQ(palette->Result(), 65280);
                   EXPECT_EQ(
                       palette->GetControlAs<DUI::MPalette>(MousePaletteDlg::kPalette)->GetColor() & 0x00FF00,
                       0x00FF00);
                   auto* red = palette->GetControlAs<DUI::MEdit>(MousePaletteDlg::kRedField);
                   DUI::testing::TypeAndCommit(red, "300");
                   EXPECT_EQ(red->GetTitle(), u"255");
                   DUI::testing::Click(palette->GetControl(MousePaletteDlg::kOkButton));
                 }),
      65280 + 255);
}

TEST_F(Dialogs, ProgressAfterTheDialogIsGoneChangesNothing) {
  UpdateTipDlg tip;
  ASSERT_TRUE(tip.CreateOver(nullptr));
  EXPECT_EQ(tip.GetClientRect(), (DUI::Rect{0, 0, 391, 166}));
  tip.ShowProgress(40, u"Updating");
  auto* bar = tip.GetControlAs<DUI::MProgress>(UpdateTipDlg::kBar);
  ASSERT_NE(bar, nullptr);
  EXPECT_EQ(bar->GetPos(), 40);
  tip.DestroyWindow();
  EXPECT_FALSE(tip.HasControls());
  std::thread([&tip] { tip.ShowProgress(90, u"Late"); }).join();  // as the worker would
  EXPECT_EQ(bar->GetPos(), 40);

  UpdateProcessDlg download;
  ASSERT_TRUE(download.CreateOver(nullptr));
  download.SetPercent(25);
  EXPECT_EQ(download.GetControl(UpdateProcessDlg::kText)->GetTitle(), GetLanText(590) + u": 25%");
  download.DestroyWindow();
  download.SetPercent(80);
  EXPECT_FALSE(download.HasControls());
}

// Cancel ends a progress window's modal run with kDoCancel, by its button or by Escape; once taken back
// (a flash has begun) the button is gone and neither ends it. The window's key hook hears the keys.
TEST_F(Dialogs, ProgressWindowsCancelUntilCancelIsTakenBack) {
  for (bool firmware : {false, true}) {
    SCOPED_TRACE(firmware ? "firmware" : "software");
    std::unique_ptr<UpdateProgressBase> dialog;
    if (firmware) {
      dialog = std::make_unique<UpdateTipDlg>();
    } else {
      dialog = std::make_unique<UpdateProcessDlg>();
    }
    ASSERT_TRUE(dialog->CreateOver(nullptr));
    DUI::MControl* cancel = dialog->GetControl(UpdateProgressBase::kCancelButton);
    ASSERT_NE(cancel, nullptr);
    EXPECT_EQ(cancel->GetTitle(), GetLanText(25));
    UpdateProgressBase* shown = dialog.get();
    QTimer::singleShot(
        0, [shown] { DUI::testing::Click(shown->GetControl(UpdateProgressBase::kCancelButton)); });
    EXPECT_EQ(dialog->ShowModal(1), DUI::kDoCancel);

    // The window's --simulate keys reach their hook while the progress window is modal.
    std::vector<int> keys;
    dialog->SetKeyHook([&keys](int key, unsigned modifiers) {
      keys.push_back(key);
      return modifiers == (Qt::ControlModifier | Qt::AltModifier);
    });
    dialog->SetCancelAllowed(false);
    EXPECT_FALSE(cancel->IsVisible());
    QTimer::singleShot(0, [shown] {
      QWidget* window = DUI::testing::WidgetOf(shown);
      QWidget* typed_into = window->focusWidget() ? window->focusWidget() : window;
      QTest::keyClick(typed_into, Qt::Key_V, Qt::ControlModifier | Qt::AltModifier);
      QTest::keyClick(typed_into, Qt::Key_Escape);
      shown->DoCancel();
      EXPECT_TRUE(shown->IsModal()) << "still running";
      shown->EndDialog(DUI::kDoOK);  // as the update's end does
    });
    EXPECT_EQ(dialog->ShowModal(1), DUI::kDoOK);
    EXPECT_NE(std::find(keys.begin(), keys.end(), Qt::Key_V), keys.end());
    dialog->DestroyWindow();
  }
}

// The colour of a pixel of a window as it is drawn.
QRgb PixelOf(const DUI::MWindow& window, int x, int y) {
  QWidget* widget = DUI::testing::WidgetOf(&window);
  return widget ? widget->grab().toImage().pixel(x, y) : 0;
}

TEST_F(Dialogs, BoxesOverTheWindowStandOutFromThePageBehindThem) {
  // The skin of the tests has no box images: the boxes' own colour and edge must carry them.
  static constexpr QRgb page = 0xFF1B1C20u;
  ManualTimers clock;
  SaveWaitDlg notice(nullptr, clock);
  notice.ShowNotice();
  Pump(10);
  EXPECT_NE(PixelOf(notice, 0, 100), page) << "edge";
  EXPECT_NE(PixelOf(notice, 250, 180), page) << "inside";
  EXPECT_NE(PixelOf(notice, 0, 100), PixelOf(notice, 250, 180)) << "the edge is a frame, not more fill";
  EXPECT_EQ(notice.GetControl(SaveWaitDlg::kLogo)->GetTitle(), DUI::Manager::GetDeviceName())
      << "the name stands in for the missing logo";
  notice.HideNotice();

  EXPECT_EQ(RunBox(CUIMessageBox::kOneButton,
                   [](CUIMessageBox* box) {
                     ASSERT_NE(box, nullptr);
                     Pump(10);
                     EXPECT_NE(PixelOf(*box, 0, 115), page);
                     EXPECT_NE(PixelOf(*box, 215, 100), page);
                     EXPECT_NE(PixelOf(*box, 0, 115), PixelOf(*box, 215, 100));
                     DUI::testing::Click(box->GetControl(CUIMessageBox::kFirstButton));
                   }),
            1);
}

TEST_F(Dialogs, AboutWindowShowsTheCableVersionAndClosesWithItsButton) {
  const struct {
    int release;
    const char16_t* shown;
  } kCases[] = {{0x102, u"v1.02"}, {0, u"v0.0"}, {0x1a5, u"v1.a5"}, {0x5, u"v5.5"}};
  for (const auto& c : kCases) EXPECT_EQ(AboutDlg::VersionLine(c.release), GetLanText(16) + u": " + c.shown);

  AboutDlg about(0x105, u"1.2.3");
  QTimer::singleShot(0, [&about] {
    EXPECT_EQ(about.GetControl(AboutDlg::kVersionLine)->GetTitle(), GetLanText(16) + u": v1.05");
    EXPECT_EQ(about.GetControl(AboutDlg::kBottomText)->GetTitle(), GetLanText(2));
    EXPECT_EQ(about.GetClientRect(), (DUI::Rect{0, 0, 500, 300}));
    EXPECT_EQ(about.GetControl(AboutDlg::kLogo)->GetTitle(), DUI::Manager::GetDeviceName())
        << "without a logo image the top half shows the name";
    DUI::testing::Click(about.GetControl(AboutDlg::kCloseButton));
  });
  EXPECT_EQ(about.Run(nullptr), 1);
  EXPECT_EQ(DUI::MWindow::FindWindow(u"MWindow", AboutDlg::kTitle), nullptr);
}

TEST(DefaultNames, ProfileAndMacroNamesFollowTheLanguage) {
  EXPECT_EQ(ProfileDisplayName(u"Profile 2", u"配置"), u"配置 2");
  EXPECT_EQ(ProfileDisplayName(u"配置   3", u"Profile"), u"Profile 3");
  EXPECT_EQ(ProfileDisplayName(u"Work", u"Profile"), u"Work");
  EXPECT_EQ(MacroDisplayName(u"Custom 3", u"自定义", u"复制"), u"自定义 3");
  EXPECT_EQ(MacroDisplayName(u"Macro1 Copy", u"Custom", u"复制"), u"Macro1 复制");
  // Back and forth never adds blanks.
  std::u16string name = u"Macro1   Copy";
  for (int i = 0; i < 3; ++i) {
    name = MacroDisplayName(name, u"自定义", u"复制");
    name = MacroDisplayName(name, u"Custom", u"Copy");
  }
  EXPECT_EQ(name, u"Macro1 Copy");
}

// Runs the event editor with `act` on it once its modal loop runs.
bool RunEditor(KeyEvent& key, const std::function<void(RecordEditDlg*)>& act) {
  QTimer::singleShot(0, [act] {
    act(dynamic_cast<RecordEditDlg*>(DUI::MWindow::FindWindow(u"MWindow", RecordEditDlg::kTitle)));
  });
  return RecordEditDlg::AskKey(nullptr, key);
}

// A key on the editor's focused box, as X11 delivers it (X keycode, keysym).
void SendKeyToFocus(int qt_key, quint32 scan_code, quint32 keysym, bool down) {
  QWidget* target = QApplication::focusWidget();
  ASSERT_NE(target, nullptr);
  QKeyEvent event(down ? QEvent::KeyPress : QEvent::KeyRelease, qt_key, {}, scan_code, keysym, 0);
  QApplication::sendEvent(target, &event);
}

TEST_F(Dialogs, EventEditorCapturesOneKeyOnceArmedAndGivesItOnOk) {
  KeyEvent key;
  EXPECT_TRUE(RunEditor(key, [](RecordEditDlg* editor) {
    ASSERT_NE(editor, nullptr);
    EXPECT_EQ(editor->GetClientRect(), (DUI::Rect{0, 0, RecordEditDlg::kWidth, RecordEditDlg::kHeight}));
    DUI::MControl* box = editor->GetControl(RecordEditDlg::kKeyBox);
    QWidget* field = DUI::testing::WidgetOf(box);
    field->activateWindow();
    field->setFocus();
    DUI::testing::Pump();
    SendKeyToFocus(Qt::Key_A, 38, 'a', true);
    EXPECT_EQ(box->GetTitle(), u"") << "a field that is not armed takes no key";
    QTest::keyClick(field, Qt::Key_Space);
    SendKeyToFocus(Qt::Key_Control, 105, 0xffe4, true);  // right Ctrl
    SendKeyToFocus(Qt::Key_Control, 105, 0xffe4, false);
    EXPECT_EQ(box->GetTitle(), u"RCtrl");
    // A press on the field arms it again; the Menu key is a key like any other.
    QTest::mouseClick(field, Qt::LeftButton);
    SendKeyToFocus(Qt::Key_Menu, 135, 0xff67, true);
    SendKeyToFocus(Qt::Key_Menu, 135, 0xff67, false);
    EXPECT_EQ(box->GetTitle(), u"Application");
    DUI::testing::Click(editor->GetControl(RecordEditDlg::kOkButton));
  }));
  EXPECT_EQ(key.key_code, 93u);
  EXPECT_EQ(key.name, u"Application");

  // Armed or not, Tab moves on and Escape cancels: the editor never holds the keyboard.
  KeyEvent left;
  EXPECT_FALSE(RunEditor(left, [](RecordEditDlg* editor) {
    ASSERT_NE(editor, nullptr);
    DUI::MControl* box = editor->GetControl(RecordEditDlg::kKeyBox);
    QWidget* field = DUI::testing::WidgetOf(box);
    field->activateWindow();
    field->setFocus();
    DUI::testing::Pump();
    QTest::keyClick(field, Qt::Key_Space);
    SendKeyToFocus(Qt::Key_Tab, 23, 0xff09, true);
    SendKeyToFocus(Qt::Key_Tab, 23, 0xff09, false);
    EXPECT_FALSE(box->HasFocus()) << "Tab left the armed field";
    EXPECT_EQ(box->GetTitle(), u"");
    field->setFocus();
    QTest::keyClick(field, Qt::Key_Space);
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_Escape);
  }));
  EXPECT_EQ(left.key_code, 0u);

  // Cancel, or OK without a key, gives nothing.
  KeyEvent none;
  EXPECT_FALSE(RunEditor(none, [](RecordEditDlg* editor) {
    ASSERT_NE(editor, nullptr);
    DUI::testing::Click(editor->GetControl(RecordEditDlg::kOkButton));
  }));
  EXPECT_FALSE(RunEditor(none, [](RecordEditDlg* editor) {
    ASSERT_NE(editor, nullptr);
    DUI::testing::Click(editor->GetControl(RecordEditDlg::kCancelButton));
  }));
  EXPECT_EQ(none.key_code, 0u);
}

}  // namespace
