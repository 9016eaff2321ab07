// The keyboard as a user without a mouse meets it: what each key does on each kind of control, the
// order Tab walks, where focus goes when a dialog ends, and the ring that shows where focus is.
#include <QAccessible>
#include <QContextMenuEvent>
#include <QLineEdit>
#include <QTest>

#include "dui/focus_ring_p.h"
#include "dui/keyboard_p.h"
#include "dui/skin_p.h"
#include "dui_fixture.h"

namespace {

using DUI::testing::Pump;
using DUI::testing::WidgetOf;

// The three radio ids must stay consecutive, because SetUp computes them as kRadio1 + i. The ids
// follow the order of creation, which is not the order Tab walks.
enum : int { kButton = 1, kRadio1, kRadio2, kRadio3, kRate, kList, kPalette, kSlider, kTabs, kLast };

class KeyboardTest : public DuiTest {
 protected:
  void SetUp() override {
    ASSERT_TRUE(dlg_.Create(nullptr, u"Keys", DUI::WS_POPUP | DUI::WS_VISIBLE, 0, DUI::Rect{0, 0, 600, 400}));
    // Made in an order unlike the reading order, as pages are.
    dlg_.CreateControl(u"MButton", kButton, {300, 10, 400, 40}, u"Apply");
    // The buttons stand in one row at x = 10, 120 and 230, each 100 wide, and stand for the
    // choices 1, 2 and 3.
    for (int i = 0; i < 3; ++i) {
      auto* radio = dlg_.CreateControlAs<DUI::CRadioButton>(u"CRadioButton", kRadio1 + i,
                                                            {10 + 110 * i, 60, 110 + 110 * i, 90}, u"Choice");
      radio->SetTitle(u"Choice");
      radio->SetGroup(u"g", i + 1);
    }
    dlg_.GetControlAs<DUI::CRadioButton>(kRadio1)->SetCheck(true);
    auto* rate = dlg_.CreateControlAs<DUI::ReporteCtrl>(u"ReporteCtrl", kRate, {10, 100, 310, 130});
    for (auto text : {u"125", u"500", u"1000"}) rate->AddItem(text, 0);
    rate->SetCurSel(0);
    auto* list = dlg_.CreateControlAs<DUI::DListBox>(u"DListBox", kList, {10, 140, 210, 240});
    for (auto text : {u"one", u"two", u"three"}) list->AddItem(text);
    list->SetCurSel(0);
    dlg_.CreateControlAs<DUI::MPalette>(u"MPalette", kPalette, {220, 140, 420, 240})->SetColor(0x0000FF);
    auto* slider = dlg_.CreateControlAs<DUI::LightSlider>(u"LightSlider", kSlider, {10, 250, 310, 280});
    slider->SetRange(0, 10);
    slider->SetPos(5);
    auto* tabs = dlg_.CreateControlAs<DUI::MTabCtrl>(u"MTabCtrl", kTabs, {10, 290, 310, 330});
    for (int i = 0; i < 3; ++i) tabs->InsertItem(i, u"Tab", {}, nullptr);
    tabs->SetSelectItem(0);
    // Made last but placed at the top left, so a Tab order taken from creation would put it at the
    // end and fail the reading-order test.
    dlg_.CreateControl(u"MButton", kLast, {10, 10, 110, 40}, u"First in reading");
    window_ = WidgetOf(&dlg_);
    window_->show();
    window_->activateWindow();
    // Qt gives keyboard focus only within the active window. If the window does not become active
    // in time, the ASSERT skips the test body instead of letting each key check fail.
    ASSERT_TRUE(QTest::qWaitForWindowActive(window_));
    Pump();
  }
  void TearDown() override {
    dlg_.DestroyWindow();
    DuiTest::TearDown();
  }
  QWidget* W(int id) const { return WidgetOf(dlg_.GetControl(id)); }
  // Focus is set with the Tab reason, as if it came from the keyboard. The list is cleared after
  // that and before the key, so anything reported while gaining focus is not taken for the key's
  // effect.
  void Key(int id, Qt::Key key) {
    W(id)->setFocus(Qt::TabFocusReason);
    dlg_.notifications.clear();
    QTest::keyClick(W(id), key);
    Pump(20);
  }

  RecordingDialog dlg_;
  QWidget* window_ = nullptr;
};

TEST_F(KeyboardTest, EachKindOfControlAnswersItsKeys) {
  struct Case {
    const char* what;
    int id;
    Qt::Key key;
    Notification expected;
    // This differs from the pressed control only for radio buttons, where an arrow key moves the
    // focus together with the choice.
    int focused_after;
  };
  const Case cases[] = {
      {"Return presses a button", kButton, Qt::Key_Return, {kButton, DUI::kNotifyClick, 0}, kButton},
      {"Space presses a button", kButton, Qt::Key_Space, {kButton, DUI::kNotifyClick, 0}, kButton},
      {"Right chooses the next radio of the group",
       kRadio1,
       Qt::Key_Right,
       {kRadio2, DUI::kNotifyClick, 2},
       kRadio2},
      {"Left from the first wraps to the last",
       kRadio1,
       Qt::Key_Left,
       {kRadio3, DUI::kNotifyClick, 3},
       kRadio3},
      {"Right chooses the next report rate", kRate, Qt::Key_Right, {kRate, DUI::kNotifyClick, 1}, kRate},
      {"Down moves a list's selection", kList, Qt::Key_Down, {kList, DUI::kNotifyClick, 1}, kList},
      {"Right moves the slider", kSlider, Qt::Key_Right, {kSlider, DUI::kNotifyChange, 6}, kSlider},
      {"Right picks the next tab", kTabs, Qt::Key_Right, {kTabs, DUI::kNotifyClick, 1}, kTabs},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    // Every round starts from the same state, because the expected values depend on it: the slider
    // reports 6 only from 5, and the list reports 1 only from row 0.
    dlg_.GetControlAs<DUI::CRadioButton>(kRadio1)->SetCheck(true);
    dlg_.GetControlAs<DUI::ReporteCtrl>(kRate)->SetCurSel(0);
    dlg_.GetControlAs<DUI::DListBox>(kList)->SetCurSel(0);
    dlg_.GetControlAs<DUI::LightSlider>(kSlider)->SetPos(5);
    dlg_.GetControlAs<DUI::MTabCtrl>(kTabs)->SetSelectItem(0);
    Pump();
    Key(c.id, c.key);
    ASSERT_FALSE(dlg_.notifications.empty());
    // The first notification is the one compared. A control may report more after it, such as the
    // end of a change.
    EXPECT_EQ(dlg_.notifications.front(), c.expected);
    EXPECT_EQ(QApplication::focusWidget(), W(c.focused_after));
  }
  // The colour field: Right walks the hues and reports a change and its end.
  const int before = dlg_.GetControlAs<DUI::MPalette>(kPalette)->GetColor();
  Key(kPalette, Qt::Key_Right);
  // This must be an ASSERT, since the next lines index both entries.
  ASSERT_EQ(dlg_.notifications.size(), 2u);
  EXPECT_EQ(dlg_.notifications[0].code, DUI::kNotifyChange);
  EXPECT_EQ(dlg_.notifications[1].code, DUI::kNotifyClick);
  EXPECT_NE(dlg_.GetControlAs<DUI::MPalette>(kPalette)->GetColor(), before);
}

TEST_F(KeyboardTest, TabFollowsReadingOrderAndARadioGroupIsOneStop) {
  W(kLast)->setFocus(Qt::OtherFocusReason);
  std::vector<QWidget*> walked{QApplication::focusWidget()};
  // Ten controls make eight stops, because the three radio buttons count as one. Seven presses
  // therefore reach the last stop, and the eighth, further down, wraps round.
  for (int i = 0; i < 7; ++i) {
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab);
    walked.push_back(QApplication::focusWidget());
  }
  // Rows are read from top to bottom and each row from left to right: the list and the palette
  // share y = 140, and the list comes first because it starts at x = 10 and the palette at 220.
  const std::vector<QWidget*> expected{W(kLast), W(kButton),  W(kRadio1), W(kRate),
                                       W(kList), W(kPalette), W(kSlider), W(kTabs)};
  EXPECT_EQ(walked, expected);
  QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab);
  EXPECT_EQ(QApplication::focusWidget(), W(kLast)) << "Tab wraps round";
  QTest::keyClick(QApplication::focusWidget(), Qt::Key_Backtab);
  EXPECT_EQ(QApplication::focusWidget(), W(kTabs));
  // The group's stop is its checked button.
  dlg_.GetControlAs<DUI::CRadioButton>(kRadio3)->SetCheck(true);
  // The walk starts one stop before the group, so a single Tab shows which of its buttons is
  // entered. It is now the third and no longer the first.
  W(kButton)->setFocus(Qt::TabFocusReason);
  QTest::keyClick(W(kButton), Qt::Key_Tab);
  EXPECT_EQ(QApplication::focusWidget(), W(kRadio3));
}

TEST_F(KeyboardTest, OneRingOutsideTheFocusedControlOnlyWhenFocusCameByKeyboard) {
  auto* ring = DUI::internal::FocusRing::Of(window_);
  ASSERT_NE(ring, nullptr);
  // The click gives the button focus with a mouse reason, so focus alone must not bring up the
  // ring.
  QTest::mouseClick(W(kButton), Qt::LeftButton);
  Pump();
  EXPECT_EQ(ring->Target(), nullptr) << "a click shows no ring";
  QTest::keyClick(W(kButton), Qt::Key_Tab);
  Pump();
  QWidget* focused = QApplication::focusWidget();
  ASSERT_EQ(ring->Target(), focused);
  // The focused widget's own geometry is relative to its parent, so it is mapped to the window,
  // where the ring is measured.
  const QRect control(focused->mapTo(window_, QPoint(0, 0)), focused->size());
  // The ring's outer edge lies a gap plus its own width away from the control on every side.
  const int m = DUI::internal::FocusRing::kGap + DUI::internal::FocusRing::kWidth;
  EXPECT_EQ(ring->geometry(), control.adjusted(-m, -m, m, m)) << "drawn outside the control";
  EXPECT_EQ(DUI::internal::FocusRing::kWidth, 2);
  EXPECT_NE(DUI::internal::ToQColor(DUI::internal::Theme::kFocusRing), DUI::internal::Accent());
  // The ring is on top of the image: its pixels are the ring's colour.
  const QImage shot = window_->grab().toImage();
  // The ring's outermost row is control.top() - m. One row further in is still part of the ring,
  // which is 2 wide, and the middle column keeps clear of the corners.
  EXPECT_EQ(QColor(shot.pixel(control.center().x(), control.top() - m + 1)),
            DUI::internal::ToQColor(DUI::internal::Theme::kFocusRing));
}

TEST_F(KeyboardTest, EscapeCancelsAModalDialogAndFocusGoesBackToTheOpener) {
  W(kButton)->setFocus(Qt::TabFocusReason);
  RecordingDialog box;
  ASSERT_TRUE(box.CreateDefault(u"Box", &dlg_));
  box.CreateControl(u"MButton", 1, {10, 10, 110, 40}, u"OK");
  int result = -1;
  // ShowModal returns only when the dialog has ended, so the key press has to be scheduled
  // beforehand and fires inside the modal loop.
  QTimer::singleShot(50, [&] {
    // If no widget has focus at that moment, the key goes to the dialog's own window, so Escape is
    // tested either way.
    QWidget* focus = QApplication::focusWidget();
    QTest::keyClick(focus ? focus : WidgetOf(&box), Qt::Key_Escape);
  });
  result = box.ShowModal(1);
  EXPECT_EQ(result, DUI::kDoCancel);
  Pump(20);
  EXPECT_EQ(QApplication::focusWidget(), W(kButton));
  box.DestroyWindow();
}

// The desktop turns a Menu key press into a context-menu request for the focused field as well, before
// the key event (X11) or after it. When the window takes the key (a key field captures it), the window
// sees the key once and no menu opens; otherwise the field's menu opens as usual.
TEST_F(KeyboardTest, AMenuKeyTheWindowTakesOpensNoContextMenu) {
  RecordingDialog box;
  ASSERT_TRUE(box.CreateDefault(u"Fields"));
  box.CreateControl(u"MEdit", 1, {10, 10, 210, 40});
  QWidget* window = WidgetOf(&box);
  window->show();
  auto* field = qobject_cast<QLineEdit*>(WidgetOf(box.GetControl(1)));
  ASSERT_NE(field, nullptr);
  field->setFocus();
  Pump();
  // The request is sent by hand and delivered at once, which fixes its place before or after the
  // key press in each round.
  auto request = [field] {
    QContextMenuEvent event(QContextMenuEvent::Keyboard, field->rect().center(),
                            field->mapToGlobal(field->rect().center()));
    QApplication::sendEvent(field, &event);
  };
  // Both orders are combined with both answers of the window, four rounds in all, on the same
  // field.
  for (bool request_first : {true, false}) {
    for (bool taken : {true, false}) {
      SCOPED_TRACE(testing::Message() << "request first " << request_first << ", taken " << taken);
      box.consume_keys = taken;
      box.keys.clear();
      if (request_first) request();
      QTest::keyPress(field, Qt::Key_Menu);
      if (!request_first) request();
      // The menu is looked for only after queued events have run, since it need not open during
      // the key press itself.
      Pump();
      QWidget* menu = QApplication::activePopupWidget();
      EXPECT_EQ(menu != nullptr, !taken);
      // An open popup takes over keyboard input, so it is closed before the release is sent and
      // before the next round starts.
      if (menu) menu->close();
      QTest::keyRelease(field, Qt::Key_Menu);
      if (taken) {
        // The context-menu request must not show up as a second press, whichever side of the key
        // it came on.
        ASSERT_EQ(box.keys.size(), 2u) << "the press once, and the release";
        EXPECT_TRUE(box.keys[0].down);
        EXPECT_EQ(box.keys[0].qt_key, Qt::Key_Menu);
        EXPECT_FALSE(box.keys[1].down);
      }
    }
  }
  box.DestroyWindow();
}

}  // namespace
