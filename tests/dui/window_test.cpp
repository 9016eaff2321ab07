/*
 * Drives real windows through RecordingDialog, which records the calls and messages it gets, and
 * checks how a window lives, answers and goes away. Posted messages and window operations from a
 * worker take effect when the UI thread runs its events, so the tests call Pump or PumpUntil
 * before they look at the result. ShowModal blocks, so whatever must happen during the loop is
 * queued before it with a zero QTimer::singleShot. Worker threads are joined before the windows
 * they use go out of scope.
 */
#include <QTimer>
#include <thread>

#include "base/app_paths.h"
#include "dui_fixture.h"

using namespace DUI;
using DUI::testing::Pump;
using DUI::testing::PumpUntil;

namespace {

class WindowTest : public DuiTest {};

TEST_F(WindowTest, CreateRunsInitOnceAndStartsHidden) {
  RecordingDialog dlg;
  ASSERT_TRUE(dlg.CreateDefault());
  EXPECT_EQ(dlg.init_calls, 1);
  EXPECT_TRUE(dlg.IsWindow());
  EXPECT_FALSE(dlg.IsWindowVisible());
  EXPECT_FALSE(dlg.CreateDefault()) << "a second Create on a live window";
  EXPECT_EQ(dlg.GetClientRect(), (Rect{0, 0, 400, 300}));
  dlg.ShowWindow(SW_SHOWNORMAL);
  EXPECT_TRUE(dlg.IsWindowVisible());
  EXPECT_TRUE(dlg.ShowWindow(SW_HIDE)) << "returns the previous visibility";
  EXPECT_FALSE(dlg.IsWindowVisible());
  dlg.DestroyWindow();
  EXPECT_EQ(dlg.destroy_calls, 1);
  EXPECT_FALSE(dlg.IsWindow());
}

TEST_F(WindowTest, ShowModalReturnsTheButtonThatEndedIt) {
  struct Case {
    const char* name;
    int ok_button;  // the control whose click ends the dialog
    int expected;
  } cases[] = {{"first button gives DoOK", 33, kDoOK}, {"second button gives DoCancel", 34, kDoCancel}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    RecordingDialog dlg;
    ASSERT_TRUE(dlg.CreateDefault(u"MessageBox"));
    MControl* ok = dlg.CreateControl(u"MButton", 33, Rect{10, 10, 110, 40}, u"OK");
    MControl* cancel = dlg.CreateControl(u"MButton", 34, Rect{120, 10, 220, 40}, u"Cancel");
    // The handler gets the id of the clicked control: 33 leads to DoOK, anything else to DoCancel.
    // ShowModal then returns the matching code.
    dlg.on_message = [&dlg](int id) { id == 33 ? dlg.DoOK() : dlg.DoCancel(); };
    MControl* target = c.ok_button == 33 ? ok : cancel;
    // Queued before ShowModal blocks and run inside its loop, which is why IsModal is already true
    // here. The captured references stay valid because the loop runs within this same iteration.
    QTimer::singleShot(0, [&] {
      EXPECT_TRUE(dlg.IsModal());
      DUI::testing::Click(target);
    });
    EXPECT_EQ(dlg.ShowModal(1), c.expected);
    EXPECT_FALSE(dlg.IsModal());
    EXPECT_FALSE(dlg.IsWindowVisible()) << "the window is hidden when the loop ends";
    dlg.DestroyWindow();
  }
}

TEST_F(WindowTest, ClosingByTitleFromAnotherThreadEndsModalLoopWithCancel) {
  RecordingDialog owner;
  ASSERT_TRUE(owner.CreateDefault(u"Owner"));
  RecordingDialog box;
  ASSERT_TRUE(box.CreateDefault(u"MessageBox", &owner));
  // Declared outside the timer callback so that it outlives it: destroying a std::thread that is
  // still joinable terminates the program.
  std::thread closer;
  QTimer::singleShot(0, [&] {
    // The return value tells whether a window with this title was found: 1 here, 0 for a title no
    // live window has. The owner is called "Owner", so the message goes to the box alone.
    closer = std::thread([] { EXPECT_EQ(MWindow::PostMessageTo(u"MessageBox", WM_CLOSE), 1); });
  });
  EXPECT_EQ(box.ShowModal(1), kDoCancel);
  closer.join();
}

TEST_F(WindowTest, ShowModalHiddenAndEndedFromWorker) {
  RecordingDialog dlg;
  ASSERT_TRUE(dlg.CreateDefault());
  std::thread worker;
  QTimer::singleShot(0, [&] {
    EXPECT_FALSE(dlg.IsWindowVisible()) << "show = 0 starts hidden";
    // EndDialog is called off the UI thread, yet the code it passes must still come back from
    // ShowModal below.
    worker = std::thread([&] { dlg.EndDialog(kDoOK); });
  });
  EXPECT_EQ(dlg.ShowModal(0), kDoOK);
  worker.join();
}

TEST_F(WindowTest, DestroyingTheWindowEndsItsModalLoop) {
  RecordingDialog dlg;
  ASSERT_TRUE(dlg.CreateDefault());
  QTimer::singleShot(0, [&] { dlg.DestroyWindow(); });
  EXPECT_EQ(dlg.ShowModal(1), kDoCancel);
  // A loop ended by the window's destruction gives kDoCancel, while a loop that can't start gives
  // -1, so a caller can tell the two apart.
  EXPECT_EQ(dlg.ShowModal(1), -1) << "no window any more";
}

TEST_F(WindowTest, PostedMessagesArriveInOrderAndStopWithTheWindow) {
  RecordingDialog dlg;
  ASSERT_TRUE(dlg.CreateDefault());
  // Message i carries WM_APP + i, i and -i, so number 49 is {WM_APP + 49, 49, -49} and a swap or a
  // loss shows at once. The cast comes before the minus because i is unsigned and would wrap if
  // negated first.
  for (unsigned i = 0; i < 50; ++i) ASSERT_TRUE(dlg.PostMessage(WM_APP + i, i, -static_cast<LParam>(i)));
  EXPECT_TRUE(dlg.messages.empty()) << "posting never delivers at once";
  Pump();
  ASSERT_EQ(dlg.messages.size(), 50u);
  for (unsigned i = 0; i < 50; ++i)
    EXPECT_EQ(dlg.messages[i], (PostedMessage{WM_APP + i, i, -static_cast<LParam>(i)}));

  dlg.PostMessage(WM_APP, 1, 2);  // still queued when the window goes
  dlg.DestroyWindow();
  EXPECT_FALSE(dlg.PostMessage(WM_APP, 3, 4));
  Pump();
  // Still 50: neither the message queued before the destruction nor the one refused after it was
  // delivered.
  EXPECT_EQ(dlg.messages.size(), 50u);
}

TEST_F(WindowTest, TimersTickUntilKilledAndCanBeStartedFromAnotherThread) {
  RecordingDialog dlg;
  ASSERT_TRUE(dlg.CreateDefault());
  // An interval of 0 is refused, and SetTimer reports it by returning false.
  EXPECT_FALSE(dlg.SetTimer(1, 0));
  std::thread([&] { EXPECT_TRUE(dlg.SetTimer(7, 5)); }).join();
  ASSERT_TRUE(PumpUntil([&] { return dlg.timer_ticks.size() >= 3; }));
  for (int id : dlg.timer_ticks) EXPECT_EQ(id, 7);
  EXPECT_TRUE(dlg.KillTimer(7));
  // Lets a tick that was already queued when the timer was killed arrive before the count is
  // taken, so that the later comparison can't fail on it.
  Pump();
  const size_t ticks = dlg.timer_ticks.size();
  Pump(40);
  EXPECT_EQ(dlg.timer_ticks.size(), ticks);

  dlg.SetTimer(8, 5);
  dlg.DestroyWindow();
  Pump(30);
  EXPECT_EQ(dlg.timer_ticks.size(), ticks) << "timers stop with the window";
}

TEST_F(WindowTest, FindWindowByClassAndTitle) {
  RecordingDialog a, b;
  ASSERT_TRUE(a.CreateDefault(u"DPIMsgDlg"));
  ASSERT_TRUE(b.CreateDefault(u"SaveWaitDlg"));
  // The class name to look for is "MWindow" even though the object is a RecordingDialog.
  EXPECT_EQ(MWindow::FindWindow(u"MWindow", u"DPIMsgDlg"), &a);
  EXPECT_EQ(MWindow::FindWindow(u"MWindow", u"SaveWaitDlg"), &b);
  EXPECT_EQ(MWindow::FindWindow(u"OtherClass", u"DPIMsgDlg"), nullptr);
  // Titles are compared with their case.
  EXPECT_EQ(MWindow::FindWindow(u"MWindow", u"dpimsgdlg"), nullptr);
  // The new title can be looked up at once, without a Pump in between.
  b.SetTitle(u"Renamed");
  EXPECT_EQ(MWindow::FindWindow(u"MWindow", u"Renamed"), &b);
  a.DestroyWindow();
  EXPECT_EQ(MWindow::FindWindow(u"MWindow", u"DPIMsgDlg"), nullptr);
  EXPECT_EQ(MWindow::PostMessageTo(u"DPIMsgDlg", WM_APP), 0);
}

TEST_F(WindowTest, WindowOperationsFromAWorkerApplyOnTheUiThread) {
  RecordingDialog dlg;
  ASSERT_TRUE(dlg.CreateDefault());
  std::thread([&] {
    // Position 30, 40 and size 300 x 130, not a right and bottom edge: the client rectangle
    // becomes {0, 0, 300, 130}.
    dlg.SetWindowPos(HWND_TOPMOST, 30, 40, 300, 130, SWP_SHOWWINDOW | SWP_NOACTIVATE);
  }).join();
  EXPECT_FALSE(dlg.IsWindowVisible()) << "nothing happens until the UI thread runs";
  Pump();
  EXPECT_TRUE(dlg.IsWindowVisible());
  EXPECT_EQ(dlg.GetClientRect(), (Rect{0, 0, 300, 130}));
  EXPECT_TRUE(DUI::testing::WidgetOf(&dlg)->windowFlags().testFlag(Qt::WindowStaysOnTopHint));
  dlg.SetForegroundWindow();
  EXPECT_TRUE(dlg.IsWindowVisible());
}

TEST_F(WindowTest, TrayClicksAndMenuChoicesArriveAsWindowMessages) {
  RecordingDialog dlg;
  ASSERT_TRUE(dlg.CreateDefault());
  TrayIcon tray;
  ASSERT_TRUE(tray.Add(&dlg, 109, u"Korvane", u"missing.ico", 1690));
  EXPECT_TRUE(tray.IsAdded());
  DUI::testing::ActivateTray(&tray, QSystemTrayIcon::Trigger);
  DUI::testing::ActivateTray(&tray, QSystemTrayIcon::DoubleClick);
  DUI::testing::ActivateTray(&tray, QSystemTrayIcon::Context);
  Pump();
  // The message number is the one given to Add, wparam is the icon's id and lparam the mouse
  // message. A context request arrives as the release of the right button.
  const std::vector<PostedMessage> expected = {
      {1690, 109, WM_LBUTTONDOWN}, {1690, 109, WM_LBUTTONDBLCLK}, {1690, 109, WM_RBUTTONUP}};
  EXPECT_EQ(dlg.messages, expected);
  tray.Remove();
  EXPECT_FALSE(tray.IsAdded());

  // Emptied so that the last comparison sees the menu's command and none of the tray's messages.
  dlg.messages.clear();
  {
    MenuWnd menu;
    ASSERT_TRUE(menu.Create(&dlg));
    menu.AddMenu(100, u"Exit");
    menu.AddSeparator();
    menu.AddMenu(102, u"About");
    ASSERT_TRUE(menu.PopupAt(Point{10, 10}));
  }  // the open menu outlives its builder
  QMenu* open = DUI::testing::LastMenu();
  ASSERT_NE(open, nullptr);
  QList<QAction*> actions = open->actions();
  // The separator counts as an action: Exit is 0, the separator 1, and About with id 102 is 2.
  ASSERT_EQ(actions.size(), 3);
  actions[2]->trigger();
  open->close();
  Pump();
  EXPECT_EQ(dlg.messages, (std::vector<PostedMessage>{{WM_COMMAND, 102, 0}}));
}

TEST_F(WindowTest, DeviceNameIsTheApplicationName) {
  Manager::SetDeviceName(u"Gaming Mouse \u00e9");
  // The name is UTF-16 on one side and UTF-8 on the other: U+00E9 becomes the two bytes C3 A9. The
  // lines below check the way back, where a name set by the application is read as the device
  // name.
  EXPECT_EQ(ApplicationName(), "Gaming Mouse \xc3\xa9");
  SetApplicationName("Korvane");
  EXPECT_EQ(Manager::GetDeviceName(), u"Korvane");
  EXPECT_EQ(Manager::GetTheme(), u"default");
}

}  // namespace

namespace {

TEST_F(WindowTest, FramelessWindowMovesByItsCaptionOnly) {
  RecordingDialog dlg;
  ASSERT_TRUE(dlg.Create(nullptr, u"Popup", WS_POPUP, 0, Rect{100, 100, 500, 400}));
  dlg.SetCaptionHeight(50);
  dlg.ShowWindow(SW_SHOWNORMAL);
  QWidget* w = DUI::testing::WidgetOf(&dlg);
  ASSERT_TRUE(w->windowFlags().testFlag(Qt::FramelessWindowHint));
  auto drag = [w](QPoint from, QPoint by) {
    QTest::mousePress(w, Qt::LeftButton, {}, from);
    // The move names no button as its cause but the left one as held, which is how Qt describes a
    // drag. The global position is worked out from where the window is at that moment.
    QMouseEvent move(QEvent::MouseMove, QPointF(from + by), w->mapToGlobal(QPointF(from + by)), Qt::NoButton,
                     Qt::LeftButton, Qt::NoModifier);
    QApplication::sendEvent(w, &move);
    QTest::mouseRelease(w, Qt::LeftButton, {}, from + by);
  };
  drag(QPoint(200, 60), QPoint(30, 20));  // below the caption: stays
  EXPECT_EQ(dlg.GetWindowRect().left, 100);
  // y = 20 lies within the 50 pixel caption, so the window follows the mouse from 100, 100 to 130,
  // 120.
  drag(QPoint(200, 20), QPoint(30, 20));
  EXPECT_EQ(dlg.GetWindowRect().left, 130);
  EXPECT_EQ(dlg.GetWindowRect().top, 120);
  dlg.DestroyWindow();
}

}  // namespace

namespace {

TEST_F(WindowTest, KeysPassTheWindowOnceBeforeTheFocusedControl) {
  RecordingDialog dlg;
  ASSERT_TRUE(dlg.CreateDefault());
  auto* edit = dlg.CreateControlAs<MEdit>(u"MEdit", 93, Rect{10, 10, 200, 34});
  dlg.ShowWindow(SW_SHOWNORMAL);
  QWidget* line = DUI::testing::WidgetOf(edit);
  line->setFocus();
  QTest::keyClick(line, Qt::Key_A);
  ASSERT_EQ(dlg.keys.size(), 2u) << "one press and one release";
  EXPECT_TRUE(dlg.keys[0].down);
  EXPECT_EQ(dlg.keys[0].qt_key, Qt::Key_A);
  EXPECT_FALSE(dlg.keys[1].down);
  EXPECT_EQ(edit->GetTitle(), u"a");

  dlg.consume_keys = true;
  QTest::keyClick(line, Qt::Key_F5);  // ignored by the edit, so it travels on to the window
  QTest::keyClick(line, Qt::Key_B);
  // The first click left 2 records, and F5 and B add a press and a release each: 2 + 2 + 2 = 6.
  // Had the window seen F5 both before the edit and again after it, there would be 8.
  EXPECT_EQ(dlg.keys.size(), 6u);
  EXPECT_EQ(edit->GetTitle(), u"a") << "a consumed key never reaches the control";
  dlg.DestroyWindow();
}

}  // namespace
