// The feature pages' controls: lists with in-place rename and the event list, the mouse picture with its
// callouts, lighting controls, and the menu.
#include <QAccessible>
#include <QLineEdit>
#include <thread>

#include "dui_fixture.h"

using namespace DUI;
using DUI::testing::Pump;
using DUI::testing::WidgetOf;

namespace {

// Fixture for tests that need a visible dialog to host controls. Controls are driven by Qt mouse
// and key events sent straight to their widgets, and results are read from what dlg_ recorded or
// from the control's getters.
class PageControlsTest : public DuiTest {
 protected:
  void SetUp() override {
    ASSERT_TRUE(dlg_.CreateDefault());
    dlg_.ShowWindow(SW_SHOWNORMAL);
  }
  void TearDown() override {
    dlg_.DestroyWindow();
    DuiTest::TearDown();
  }
  void ClickAt(const MControl* c, QPoint at, Qt::MouseButton button = Qt::LeftButton) {
    QTest::mouseClick(WidgetOf(c), button, {}, at);
  }
  void DoubleClickAt(const MControl* c, QPoint at) {
    QTest::mouseDClick(WidgetOf(c), Qt::LeftButton, {}, at);
  }
  // Row i of a list is 30 high from y = 2.
  static QPoint Row(int i) { return QPoint(60, 2 + i * 30 + 15); }
  // Keeps notifications as {control id, code, value}. They pile up over a test, so a test either
  // compares the whole history or clears it first.
  RecordingDialog dlg_;
};

TEST_F(PageControlsTest, ListRowsKeepDataAndSelectionThroughEdits) {
  auto* list = dlg_.CreateControlAs<DListBox>(u"DListBox", 68, Rect{0, 0, 200, 100});
  ASSERT_NE(list, nullptr);
  list->AddItem(u"Left", 0);
  list->AddItem(u"Right", 1);
  list->AddItem(u"Middle", 2);
  EXPECT_TRUE(list->SetCurSel(1));
  // The rows become Wheel, Left, Right, Middle. The selection follows the row rather than its
  // index: Right moves from 1 to 2 and its data is still 1.
  EXPECT_EQ(list->InsertItem(0, u"Wheel", 9), 0);
  EXPECT_EQ(list->GetCurData(), 1) << "inserting before keeps the selected row";
  // Right goes from index 2 to the front and takes the selection with it. Deleting it then leaves
  // no selection instead of passing it to a neighbour.
  EXPECT_TRUE(list->MoveItem(2, 0));
  EXPECT_EQ(list->GetCurSel(), 0);
  EXPECT_EQ(list->GetItemText(0), u"Right");
  EXPECT_TRUE(list->DeleteItem(0));
  EXPECT_EQ(list->GetCurSel(), -1);
  EXPECT_FALSE(list->SetCurSel(3));
  EXPECT_FALSE(list->SetItemDesc(3, u"x"));
  EXPECT_TRUE(list->SetItemDesc(0, u"Back"));
  EXPECT_EQ(list->GetItemDesc(0), u"Back");
  EXPECT_EQ(list->FindData(2), 2);
  EXPECT_EQ(list->GetItemData(7), -1);

  ClickAt(list, Row(1));
  DoubleClickAt(list, Row(2));
  ClickAt(list, Row(1), Qt::RightButton);
  // The three rows end at 2 + 3 * 30 = 92, so y = 95 is blank space inside the 100 px list. It is
  // reported as index -1 and leaves row 1 selected.
  ClickAt(list, QPoint(60, 95), Qt::RightButton);  // below the rows
  // The whole history is compared, which also proves that the SetCurSel, MoveItem and DeleteItem
  // calls above sent nothing. A double click yields a click first and then the activation.
  EXPECT_EQ(dlg_.notifications, (std::vector<Notification>{{68, kNotifyClick, 1},
                                                           {68, kNotifyClick, 2},
                                                           {68, DListBox::kNotifyActivate, 2},
                                                           {68, DListBox::kNotifyContextMenu, 1},
                                                           {68, DListBox::kNotifyContextMenu, -1}}));
  EXPECT_EQ(list->GetCurSel(), 1) << "a right click selects its row";
}

// Rows that do not fit scroll with the bar at the right edge (the list of 255 macros): the thumb dragged
// to the end shows the last row, a press on the track above the thumb goes back a page, and the keys
// move the selection by a page or to either end.
TEST_F(PageControlsTest, AListThatOverflowsScrollsWithItsBar) {
  auto* list = dlg_.CreateControlAs<DListBox>(u"DListBox", 68, Rect{0, 0, 200, 100});
  ASSERT_NE(list, nullptr);
  for (int i = 0; i < 40; ++i) list->AddItem(u"Macro", i);
  Pump();
  QWidget* widget = WidgetOf(list);
  const int bar = widget->width() - 6;
  // The press at y = 10 lands on the thumb, which is at the top of its track while the list is
  // unscrolled; y = 99 is the last pixel row, so the drag reaches the end.
  QTest::mousePress(widget, Qt::LeftButton, {}, QPoint(bar, 10));
  QTest::mouseMove(widget, QPoint(bar, 99));
  QTest::mouseRelease(widget, Qt::LeftButton, {}, QPoint(bar, 99));
  ClickAt(list, QPoint(60, 85));
  EXPECT_EQ(list->GetCurSel(), 39);
  // A page is 100 - 30 = 70 px, or two and a third rows, so the same point at y = 85 falls from
  // row 39 to row 37. By keys a page is whole rows: Page Down goes from 0 to 2.
  ClickAt(list, QPoint(bar, 5));
  ClickAt(list, QPoint(60, 85));
  EXPECT_EQ(list->GetCurSel(), 37) << "a page is the list's height less one row";
  EXPECT_TRUE(dlg_.notifications.size() == 2u) << "presses on the bar select nothing";

  QTest::keyClick(widget, Qt::Key_Home);
  EXPECT_EQ(list->GetCurSel(), 0);
  QTest::keyClick(widget, Qt::Key_PageDown);
  EXPECT_EQ(list->GetCurSel(), 2);
  QTest::keyClick(widget, Qt::Key_End);
  EXPECT_EQ(list->GetCurSel(), 39);
  Pump();
  ClickAt(list, QPoint(60, 85));
  EXPECT_EQ(list->GetCurSel(), 39) << "the selected row is scrolled into view";
}

TEST_F(PageControlsTest, MacroListRenamesInPlaceAndKeepsTheNameForBlankText) {
  auto* macros = dlg_.CreateControlAs<MacroList>(u"MacroList", 156, Rect{0, 0, 200, 120});
  ASSERT_NE(macros, nullptr);
  EXPECT_TRUE(macros->IsEditable());
  macros->AddItem(u"Macro 1", 11);
  macros->AddItem(u"Macro 2", 12);
  struct Case {
    const char* typed;
    Qt::Key end;
    std::u16string name;
    bool reported;
  } cases[] = {{"Jump", Qt::Key_Return, u"Jump", true},
               {"   ", Qt::Key_Return, u"Jump", false},
               {"Other", Qt::Key_Escape, u"Jump", false}};
  // The cases build on each other: the first renames Macro 2 to Jump, and the other two expect
  // Jump to survive blank text and Escape. Changing their order changes the expected names.
  for (const Case& c : cases) {
    SCOPED_TRACE(c.typed);
    dlg_.notifications.clear();
    DoubleClickAt(macros, Row(1));
    ASSERT_TRUE(macros->IsEditing());
    auto* editor = WidgetOf(macros)->findChild<QLineEdit*>();
    ASSERT_NE(editor, nullptr);
    editor->selectAll();
    QTest::keyClicks(editor, QString::fromLatin1(c.typed));
    QTest::keyClick(editor, c.end);
    EXPECT_FALSE(macros->IsEditing());
    EXPECT_EQ(macros->GetItemText(1), c.name);
    const bool reported = !dlg_.notifications.empty() &&
                          dlg_.notifications.back() == Notification{156, DListBox::kNotifyRename, 1};
    EXPECT_EQ(reported, c.reported);
  }
  EXPECT_EQ(macros->GetItemData(1), 12) << "renaming keeps the macro number";
  EXPECT_FALSE(macros->EditItem(5));
  // join() blocks the UI thread, so EditItem must hand the work over and return; waiting for the
  // UI thread would deadlock. The editor is expected only once Pump has run.
  std::thread([&] { macros->EditItem(0); }).join();
  Pump();
  EXPECT_TRUE(macros->IsEditing()) << "a rename can be started from any thread";
}

TEST_F(PageControlsTest, RecordListKeepsEventsInOrder) {
  auto* events = dlg_.CreateControlAs<CRecordList>(u"CRecordList", 166, Rect{0, 0, 240, 200});
  ASSERT_NE(events, nullptr);
  events->AddEvent({u"\u2193  A", 2, 65, 0});
  events->AddEvent({u"\u2191  A", 3, 65, 2});
  // The delay goes between press and release, which pushes the release to index 2, where SetEvent
  // replaces it below. Index 3 equals the count and is refused.
  EXPECT_EQ(events->InsertEvent(1, {u"120 ms", 1, 120, 1}), 1);
  RecordEvent e;
  ASSERT_TRUE(events->GetEvent(1, &e));
  EXPECT_EQ(e.text, u"120 ms");
  EXPECT_EQ(e.type, 1);
  EXPECT_EQ(e.value, 120);
  EXPECT_TRUE(events->SetEvent(2, {u"\u2191  LB", 5, 1, 2}));
  EXPECT_FALSE(events->SetEvent(3, {}));
  const std::vector<RecordEvent> all = events->GetEvents();
  ASSERT_EQ(all.size(), 3u);
  EXPECT_EQ(all[0].value, 65);
  EXPECT_EQ(all[2].type, 5);
  EXPECT_FALSE(events->IsEditable()) << "events are changed through the menu, not typed";
}

// Given the kinds' names, a row reads as a table (kind, value without the arrow); what is stored stays.
TEST_F(PageControlsTest, RecordListShowsEachEventsKindAndValue) {
  auto* events = dlg_.CreateControlAs<CRecordList>(u"CRecordList", 166, Rect{0, 0, 400, 200});
  ASSERT_NE(events, nullptr);
  events->AddEvent({u"\u2193  A", 2, 65, 0});
  events->AddEvent({u"120 ms", 1, 120, 1});
  events->AddEvent({u"Scroll Up", 6, 3, 2});
  // Reads the rows through the accessibility interface. Rows have no QObject behind them, so the
  // loop stops at the first child that has one. Without an interface the result is empty and the
  // comparison fails instead of crashing.
  auto item_names = [&] {
    std::vector<std::string> names;
    QAccessibleInterface* list = QAccessible::queryAccessibleInterface(WidgetOf(events));
    for (int i = 0; list && i < list->childCount() && list->child(i)->object() == nullptr; ++i)
      names.push_back(list->child(i)->text(QAccessible::Name).toStdString());
    return names;
  };
  EXPECT_EQ(item_names(), (std::vector<std::string>{"1. \u2193  A", "2. 120 ms", "3. Scroll Up"}));
  // The vector is indexed by event type: the first event has type 2 and gets kinds[2]. Its arrow
  // and spaces are dropped from the shown value, giving "1. Key press: A".
  std::vector<std::u16string> kinds(8);
  kinds[1] = u"Delay";
  kinds[2] = u"Key press";
  kinds[6] = u"Scroll wheel";
  events->SetKindNames(kinds, 250);
  EXPECT_EQ(item_names(),
            (std::vector<std::string>{"1. Key press: A", "2. Delay: 120 ms", "3. Scroll wheel: Scroll Up"}));
  EXPECT_EQ(events->GetEvents()[0].text, u"\u2193  A");
}

// A name and its function that do not fit side by side go on two lines, every row of the list with
// them; a click still selects the row under it.
TEST_F(PageControlsTest, ListRowsThatDoNotFitGoOnTwoLines) {
  auto* list = dlg_.CreateControlAs<DListBox>(u"DListBox", 100, Rect{0, 0, 160, 200});
  ASSERT_NE(list, nullptr);
  for (int i = 0; i < 3; ++i) {
    list->AddItem(i == 0 ? u"Button 1" : i == 1 ? u"Button 2" : u"Button 3");
    list->SetItemDesc(i, u"short");
  }
  Pump();
  ClickAt(list, Row(2));
  EXPECT_EQ(list->GetCurSel(), 2) << "rows that fit are one line high";
  // One long description raises the height of each row to 46 px: row 1 then spans 48 to 94, and y
  // = 2 + 60 + 15 = 77 hits it instead of row 2.
  list->SetItemDesc(1, u"A function with a long name");
  ClickAt(list, Row(2));  // 75 px down: the second of the two-line rows (46 px each)
  EXPECT_EQ(list->GetCurSel(), 1);
}

TEST_F(PageControlsTest, MouseCalloutsSelectTheirKey) {
  auto* mouse = dlg_.CreateControlAs<MouseCtrl>(u"MouseCtrl", 108, Rect{0, 0, 400, 300});
  ASSERT_NE(mouse, nullptr);
  EXPECT_TRUE(mouse->AddKey({0, u"Left", Rect{10, 20, 110, 44}, kCalloutRight, 60, false}));
  EXPECT_TRUE(mouse->AddKey({4, u"Forward", Rect{290, 120, 390, 144}, kCalloutLeft, 60, true}));
  EXPECT_FALSE(mouse->AddKey({5, u"Empty", Rect{}, kCalloutLeft, 40, false}));
  EXPECT_TRUE(mouse->AddKey({0, u"Left button", Rect{10, 20, 110, 44}, kCalloutRight, 60, false}));
  EXPECT_EQ(mouse->GetKeyCount(), 2) << "same id replaces";
  EXPECT_TRUE(mouse->SetKeyText(4, u"Back"));
  EXPECT_FALSE(mouse->SetKeyText(9, u"x"));
  MouseKey key;
  ASSERT_TRUE(mouse->GetKey(4, &key));
  EXPECT_EQ(key.text, u"Back");
  EXPECT_TRUE(key.dashed);
  ClickAt(mouse, QPoint(340, 130));
  ClickAt(mouse, QPoint(200, 280));  // not on a label
  EXPECT_EQ(dlg_.notifications, (std::vector<Notification>{{108, kNotifyClick, 4}}));
  EXPECT_EQ(mouse->GetSelectKey(), 4);
  // An unknown id fails and also clears the selection, rather than leaving key 4 selected.
  EXPECT_FALSE(mouse->SetSelectKey(9));
  EXPECT_EQ(mouse->GetSelectKey(), -1);
  EXPECT_TRUE(mouse->RemoveKey(0));

  auto* single = dlg_.CreateControlAs<MouseKeyCtrl>(u"MouseKeyCtrl", 90, Rect{0, 0, 160, 30}, u"DPI");
  ASSERT_NE(single, nullptr);
  single->SetDirection(kCalloutLeft, 50);
  single->SetDashed(true);
  // With direction left and length 50 the line takes the left 50 px, so x = 20 misses the box and
  // x = 100 hits it. The expected total of 2 is this hit plus the one from the MouseCtrl.
  ClickAt(single, QPoint(20, 15));  // on the line, not the box
  ClickAt(single, QPoint(100, 15));
  EXPECT_EQ(dlg_.notifications.back(), (Notification{90, kNotifyClick, 0}));
  EXPECT_EQ(dlg_.notifications.size(), 2u);
}

TEST_F(PageControlsTest, ColourControlsReportTheColourTheUserPicked) {
  auto* swatch = dlg_.CreateControlAs<CColorButton>(u"CColorButton", 40, Rect{0, 0, 26, 26});
  auto* palette = dlg_.CreateControlAs<MPalette>(u"MPalette", 32, Rect{30, 0, 200, 160});
  auto* brightness = dlg_.CreateControlAs<LightSlider>(u"LightSlider", 204, Rect{0, 170, 200, 200});
  ASSERT_TRUE(swatch && palette && brightness);
  // Red is the low byte of a colour: 255 is red and 16711680 (0xFF0000) is blue. Here 0x7FFF0000
  // is cut to its low 24 bits, 0xFF0000.
  swatch->SetColor(0x7F000000 | 16711680);  // bits above the colour are dropped
  EXPECT_EQ(swatch->GetColor(), 16711680);
  ClickAt(swatch, QPoint(13, 13));
  EXPECT_EQ(dlg_.notifications.back(), (Notification{40, kNotifyClick, 16711680}));

  dlg_.notifications.clear();
  QWidget* w = WidgetOf(palette);
  QTest::mousePress(w, Qt::LeftButton, {}, QPoint(2, 2));  // hue 0, full saturation: red
  QTest::mouseRelease(w, Qt::LeftButton, {}, QPoint(2, 2));
  ASSERT_EQ(dlg_.notifications.size(), 2u);
  EXPECT_EQ(dlg_.notifications[0], (Notification{32, kNotifyChange, 255}));
  EXPECT_EQ(dlg_.notifications[1], (Notification{32, kNotifyClick, 255}));
  EXPECT_EQ(palette->GetColor(), 255);
  QTest::mouseClick(w, Qt::LeftButton, {}, QPoint(100, 157));  // bottom row: no saturation, white
  EXPECT_EQ(palette->GetColor(), 0xFFFFFF);

  brightness->SetRange(0, 4);
  brightness->SetPos(7);
  EXPECT_EQ(brightness->GetPos(), 4);
}

TEST_F(PageControlsTest, MenuPostsTheChosenEntryFromASubmenuToo) {
  MenuWnd menu;
  ASSERT_TRUE(menu.Create(&dlg_, 1711));
  menu.AddMenu(1, u"Insert delay");
  menu.BeginSubMenu(u"Change to");
  menu.AddMenu(2, u"LB", true, true);
  menu.EndSubMenu();
  // The extra call must leave the menu at its top level, so that Delete becomes the third
  // top-level entry and not part of another submenu.
  menu.EndSubMenu();  // unmatched: ignored
  menu.AddMenu(3, u"Delete");
  ASSERT_TRUE(menu.PopupAt({10, 10}));
  QMenu* shown = DUI::testing::LastMenu();
  ASSERT_NE(shown, nullptr);
  ASSERT_EQ(shown->actions().size(), 3);
  QMenu* sub = shown->actions()[1]->menu();
  ASSERT_NE(sub, nullptr);
  ASSERT_EQ(sub->actions().size(), 1);
  EXPECT_TRUE(sub->actions()[0]->isChecked());
  // trigger() activates the entry without a mouse, so the menu stays open and CloseOpenMenu below
  // still finds one to close. The choice arrives as a posted message, hence the Pump before it is
  // read.
  sub->actions()[0]->trigger();
  Pump();
  EXPECT_EQ(dlg_.messages.back(), (PostedMessage{1711, 2, 0}));
  EXPECT_TRUE(MenuWnd::CloseOpenMenu());
  Pump();
  EXPECT_FALSE(MenuWnd::CloseOpenMenu());
}

}  // namespace
