// Buttons and macros as a user meets them: the real widgets of the button and macro pages, offscreen,
// over the virtual mouse. What counts is what the store holds and what the mouse received.
#include <map>

#include <QApplication>
#include <QKeyEvent>
#include <QTest>

#include "dui/common_controls.h"
#include "dui/dui_testing_p.h"
#include "dui/list_controls.h"
#include "e2e/window_fixture.h"
#include "exchange/file_result.h"
#include "exchange/macro_file.h"
#include "features/button_page.h"
#include "features/macro_page.h"

namespace {

using namespace page_ids;
using DUI::testing::Click;
using DUI::testing::WidgetOf;
using Entry = std::array<uint8_t, 3>;

// A key as X11 delivers it: the X keycode (evdev + 8) and the keysym.
struct X11Key {
  // Qt gives the left and right key of a pair the same code, as with Key_Shift and Key_Meta, so
  // the two native codes below are what tells them apart.
  int qt_key;
  // For example, A is 30 in evdev, hence 38 here.
  quint32 scan_code;
  quint32 keysym;
};
constexpr X11Key kKeyA{Qt::Key_A, 38, 'a'};
constexpr X11Key kKeyB{Qt::Key_B, 56, 'b'};
constexpr X11Key kLeftShift{Qt::Key_Shift, 50, 0xffe1};
constexpr X11Key kRightLogo{Qt::Key_Meta, 134, 0xffec};
constexpr X11Key kLeftCtrl{Qt::Key_Control, 37, 0xffe3};
constexpr X11Key kMenu{Qt::Key_Menu, 135, 0xff67};
constexpr X11Key kTab{Qt::Key_Tab, 23, 0xff09};
constexpr X11Key kSpace{Qt::Key_Space, 65, ' '};
constexpr X11Key kEscape{Qt::Key_Escape, 9, 0xff1b};

// Starts each test on the button page of a connected device with its buttons listed. The helpers
// act on the page as a user would, then read the result from the store with Row and from the
// virtual mouse with Slot.
class ButtonsAndMacros : public WindowSession {
 protected:
  // Each wait guards the next step: the session must have started before a device is picked, and
  // the button page must be showing before its list is read. A fatal failure here keeps the test
  // body from running.
  void SetUp() override {
    WindowSession::SetUp();
    ASSERT_TRUE(Eventually([&] { return Started(); }));
    window_->ShowWindow(DUI::SW_SHOW);
    window_->OnMessage(kDeviceList, DUI::kNotifyClick, kGlide);
    ASSERT_TRUE(Eventually([&] { return window_->SelectedTabId() == main_window::kButtonItem; }));
    ASSERT_TRUE(Eventually([&] { return ButtonList()->GetCount() > 3; })) << "the model's buttons are listed";
    // The macro page reads the time from now_ms_, so the delays it records are exactly those a
    // test adds and don't depend on how fast the test runs.
    window_->GetMacroPage()->SetClock([this] { return now_ms_; });
  }

  DUI::DListBox* ButtonList() { return window_->GetControlAs<DUI::DListBox>(kButtonList); }
  template <class T = DUI::MControl>
  T* Get(int id) {
    return window_->GetControlAs<T>(id);
  }
  // The user picks the button in the list (its row's click).
  void PickButton(int key_code) {
    // Rows and key codes are different numbers: the click message carries the row, so the key code
    // is looked up first.
    const int row = ButtonList()->FindData(key_code);
    ASSERT_GE(row, 0);
    window_->OnMessage(kButtonList, DUI::kNotifyClick, row);
    ASSERT_EQ(window_->GetButtonPage()->SelectedButton(), key_code);
  }
  // As used here, index 1 is the button page and index 3 the macro page.
  void ShowTab(int index) {
    window_->OnMessage(main_window::kTabBar, DUI::kNotifyClick, index);
    DUI::testing::Pump();
  }
  // A key pressed or released on the focused control, with the native codes of X11.
  void SendKey(const X11Key& key, bool down, Qt::KeyboardModifiers modifiers = {}) {
    // The target is looked up for each event, so when a press moves the focus, as Tab does, the
    // release goes to the newly focused control. Modifiers come from the caller: sending a Ctrl
    // press doesn't add Ctrl to the events after it.
    QWidget* target = QApplication::focusWidget();
    ASSERT_NE(target, nullptr) << "a control has the focus";
    QKeyEvent event(down ? QEvent::KeyPress : QEvent::KeyRelease, key.qt_key, modifiers, key.scan_code,
                    key.keysym, 0);
    QApplication::sendEvent(target, &event);
  }
  void TypeKey(const X11Key& key) {
    SendKey(key, true);
    SendKey(key, false);
  }
  // The key box focused and armed, as a press on it does.
  void FocusKeyBox() {
    QWidget* box = WidgetOf(Get(kKeyBox));
    ASSERT_NE(box, nullptr);
    // A widget gets the keyboard focus only in the active window, so the window is activated
    // before the click that focuses and arms the box.
    box->activateWindow();
    QTest::mouseClick(box, Qt::LeftButton);
    DUI::testing::Pump();
    ASSERT_TRUE(Get(kKeyBox)->HasFocus());
    ASSERT_TRUE(Get<DUI::KeyEdit>(kKeyBox)->IsArmed());
  }
  // Tab (Shift+Tab going back) until the control has the focus; false when it never comes.
  bool TabTo(int id, bool back = false) {
    // Returns at once if the control already has the focus, otherwise gives up after 40 presses,
    // so an unreachable control fails the test instead of hanging it.
    for (int i = 0; i < 40 && !Get(id)->HasFocus(); ++i) {
      if (back) {
        SendKey(kTab, true, Qt::ShiftModifier);
      } else {
        SendKey(kTab, true);
      }
      SendKey(kTab, false);
      DUI::testing::Pump();
    }
    return Get(id)->HasFocus();
  }
  void Check(int id) { Click(Get(id)); }

  // The mouse's button table slot, once the write reached it.
  Entry Slot(int slot) { return sim_.mouse->State().settings.buttons[static_cast<size_t>(slot)]; }
  // Polls, because the store is updated at once while the table reaches the mouse some time later.
  bool SlotBecomes(int slot, Entry entry) {
    return Eventually([&] { return Slot(slot) == entry; });
  }
  // Reads from profile 1. Callers that expect no row set their flag to true beforehand, so their
  // check passes only if this call cleared it.
  KeyAssignment Row(int key_code, bool* found = nullptr) {
    KeyAssignment row;
    const bool got = store_.GetKeyAssignment(1, key_code, row);
    if (found) *found = got;
    return row;
  }

  // In milliseconds. It moves only when a test adds to it.
  std::int64_t now_ms_ = 1000;
};

TEST_F(ButtonsAndMacros, KeyBoxAssignmentsAreStoredAndReachTheMouse) {
  // A with Shift and Ctrl on button 3.
  PickButton(3);
  Check(kChoiceKeyboard);
  EXPECT_TRUE(Get(kKeyPanel)->IsVisible());
  FocusKeyBox();
  SendKey(kKeyA, true);
  EXPECT_EQ(Get(kKeyBox)->GetTitle(), u"A") << "the name, not typed text";
  SendKey(kKeyA, false);
  Check(kModifierShift);
  Check(kModifierCtrl);
  Check(kKeyConfirm);
  KeyAssignment row = Row(3);
  // Type 2 is a key assignment: the value is the HID usage of the key, 0x04 for A, and the second
  // value holds the modifier bits, Ctrl 0x01 plus Shift 0x02 = 0x03. The table entry checked below
  // carries the same two numbers after 0x70, modifiers first.
  EXPECT_EQ(row.macro_type, 2);
  EXPECT_EQ(row.macro_value, 0x04);
  EXPECT_EQ(row.macro_value2, 0x03);
  EXPECT_EQ(row.macro_desc, u"Shift+ Ctrl + A");
  EXPECT_EQ(ButtonList()->GetItemDesc(ButtonList()->FindData(3)), u"Shift+ Ctrl + A");
  EXPECT_TRUE(SlotBecomes(3, {0x70, 0x03, 0x04}));
  EXPECT_FALSE(Get(kKeyPanel)->IsVisible());

  // The right logo key alone on button 4.
  PickButton(4);
  Check(kChoiceKeyboard);
  FocusKeyBox();
  TypeKey(kRightLogo);
  EXPECT_EQ(Get(kKeyBox)->GetTitle(), u"RWindows");
  Check(kKeyConfirm);
  // The right logo key is itself a modifier, bit 0x80 in HID, so the entry has that bit and no key
  // usage.
  EXPECT_TRUE(SlotBecomes(4, {0x70, 0x80, 0x00}));

  // Left Shift is left to its box: capturing it gives nothing to store.
  PickButton(5);
  Check(kChoiceKeyboard);
  FocusKeyBox();
  TypeKey(kLeftShift);
  EXPECT_EQ(Get(kKeyBox)->GetTitle(), u"");
  // Confirming an empty box stores no row and, as boxes_ shows, opens no message box either.
  Check(kKeyConfirm);
  bool found = true;
  Row(5, &found);
  EXPECT_FALSE(found);
  EXPECT_EQ(boxes_, 0);
}

// The key panel by keyboard alone: Tab reaches every box and OK, Space arms the key box, which then
// takes the Menu key (Ctrl held), and Escape closes the panel without assigning anything.
TEST_F(ButtonsAndMacros, AKeyboardUserAssignsCtrlMenuAndLeavesThePanel) {
  PickButton(3);
  Check(kChoiceKeyboard);
  DUI::testing::Pump();
  ASSERT_TRUE(Get(kKeyBox)->HasFocus()) << "the panel opens on its key box";
  EXPECT_FALSE(Get<DUI::KeyEdit>(kKeyBox)->IsArmed());
  ASSERT_TRUE(TabTo(kKeyConfirm)) << "Tab leaves a box that is not armed";
  ASSERT_TRUE(TabTo(kKeyBox, true));
  TypeKey(kSpace);
  ASSERT_TRUE(Get<DUI::KeyEdit>(kKeyBox)->IsArmed());
  SendKey(kLeftCtrl, true);
  // The held Ctrl isn't taken over into the panel's own box: the Space sent to kModifierCtrl below
  // turns that box on, so it was still off after the capture.
  SendKey(kMenu, true, Qt::ControlModifier);
  SendKey(kMenu, false, Qt::ControlModifier);
  SendKey(kLeftCtrl, false);
  EXPECT_EQ(Get(kKeyBox)->GetTitle(), u"Application");
  EXPECT_FALSE(Get<DUI::KeyEdit>(kKeyBox)->IsArmed()) << "one key per arming";
  ASSERT_TRUE(TabTo(kModifierCtrl));
  TypeKey(kSpace);
  EXPECT_TRUE(Get<DUI::CCheckButton>(kModifierCtrl)->GetCheck());
  ASSERT_TRUE(TabTo(kKeyConfirm));
  TypeKey(kSpace);
  KeyAssignment row = Row(3);
  EXPECT_EQ(row.macro_type, 2);
  // 0x65 is the HID usage of the Application key, and the modifier value is Ctrl alone, 0x01.
  EXPECT_EQ(row.macro_value, 0x65);
  EXPECT_EQ(row.macro_value2, 0x01);
  EXPECT_TRUE(SlotBecomes(3, {0x70, 0x01, 0x65}));
  EXPECT_FALSE(Get(kKeyPanel)->IsVisible());
  DUI::testing::Pump();
  EXPECT_TRUE(Get(kChoiceKeyboard)->HasFocus()) << "the keyboard goes on from the choice that opened it";

  // Escape, armed or not, closes the panel and assigns nothing; the window stays.
  for (bool armed : {false, true}) {
    // Button 4 has no row yet, unlike button 3 above, so a missing row afterwards proves that
    // Escape assigned nothing.
    PickButton(4);
    Check(kChoiceKeyboard);
    DUI::testing::Pump();
    ASSERT_TRUE(Get(kKeyBox)->HasFocus());
    if (armed) TypeKey(kSpace);
    TypeKey(kEscape);
    EXPECT_FALSE(Get(kKeyPanel)->IsVisible()) << armed;
    DUI::testing::Pump();
    EXPECT_TRUE(Get(kChoiceKeyboard)->HasFocus()) << armed;
    bool found = true;
    Row(4, &found);
    EXPECT_FALSE(found) << armed;
    EXPECT_TRUE(window_->IsWindow());
  }
}

TEST_F(ButtonsAndMacros, ListFunctionsRestoreAndResetReachTheMouse) {
  // Desktop function 9 (copy) on button 2.
  PickButton(2);
  Check(kChoiceWindows);
  auto* windows = Get<DUI::MComboBox>(kWindowsFunctionList);
  // ChooseItem takes a row, so function 9 is first turned into the row that holds it. It reaches
  // the mouse as Ctrl + C: modifier 0x01 and HID usage 0x06.
  DUI::testing::ChooseItem(windows, windows->FindData(9));
  EXPECT_TRUE(SlotBecomes(2, {0x70, 0x01, 0x06}));
  EXPECT_EQ(Row(2).macro_type, 8);

  // Disabled on the DPI button; a stored row for slot 7, which the model does not list (as an imported
  // profile may hold), goes out with the same table.
  KeyAssignment beyond;
  beyond.profile = 1;
  beyond.key_code = 7;
  beyond.macro_type = 9;
  beyond.macro_value = 1;
  ASSERT_GT(store_.SetKeyAssignment(beyond), 0);
  PickButton(5);
  Check(kChoiceDisabled);
  EXPECT_TRUE(SlotBecomes(5, {0x60, 0x00, 0x00}));
  EXPECT_TRUE(SlotBecomes(7, {0x60, 0x00, 0x00}));
  EXPECT_EQ(ButtonList()->GetItemDesc(ButtonList()->FindData(5)), GetLanText(139));

  // Restoring asks first; a no keeps the assignment.
  PickButton(2);
  // This is what the next message box will answer. It has to be set before the click, which asks
  // within the same call.
  box_answer_ = DUI::kDoCancel;
  Check(kRestoreButton);
  EXPECT_EQ(Row(2).macro_type, 8);
  box_answer_ = DUI::kDoOK;
  Check(kRestoreButton);
  bool found = true;
  Row(2, &found);
  EXPECT_FALSE(found);
  EXPECT_TRUE(SlotBecomes(2, {0x10, 0x04, 0x00})) << "the default entry of slot 2";

  // Reset all: the defaults again, and zeros beyond them.
  Check(kResetAllButtons);
  EXPECT_TRUE(SlotBecomes(5, {0x40, 0x01, 0x00}));
  EXPECT_TRUE(SlotBecomes(7, {0x00, 0x00, 0x00}));
  EXPECT_EQ(ButtonList()->GetItemDesc(ButtonList()->FindData(5)), GetLanText(142));
  KeyAssignmentList rows;
  EXPECT_EQ(store_.ListKeyAssignments(1, rows), 0);
  // A reset also moves the selection back to button 0.
  EXPECT_EQ(window_->GetButtonPage()->SelectedButton(), 0);
}

TEST_F(ButtonsAndMacros, RepeatedClickClampsItsNumbersWhenTheBoxesAreLeft) {
  PickButton(1);
  Check(kChoiceRepeatedClick);
  EXPECT_TRUE(Get(kRepeatInterval)->IsVisible());
  EXPECT_FALSE(Get(kKeyBox)->IsVisible());
  // 300 is above the highest interval, so leaving the box turns it into 255, which is sent as
  // 0xFF. The count of 0 below is within its range and stays 0.
  DUI::testing::TypeAndCommit(Get<DUI::NumberEdit>(kRepeatInterval), QStringLiteral("300"));
  EXPECT_EQ(Get(kRepeatInterval)->GetTitle(), u"255");
  DUI::testing::TypeAndCommit(Get<DUI::NumberEdit>(kRepeatCount), QStringLiteral("0"));
  Check(kRepeatConfirm);
  KeyAssignment row = Row(1);
  EXPECT_EQ(row.macro_type, 7);
  EXPECT_EQ(row.macro_value, 255);
  EXPECT_EQ(row.macro_value2, 0);
  // The stored description and the text in the button list come from different strings: the list
  // names the kind of assignment instead of showing what the row holds.
  EXPECT_EQ(row.macro_desc, GetLanText(182));
  EXPECT_TRUE(SlotBecomes(1, {0x30, 0xFF, 0x00}));
  EXPECT_EQ(ButtonList()->GetItemDesc(ButtonList()->FindData(1)), GetLanText(161)) << "shown by its kind";
}

TEST_F(ButtonsAndMacros, TheLeftButtonKeepsItsFunction) {
  PickButton(0);
  // Forgets the reports received while the session started, so that the last check speaks of this
  // test alone.
  sim_.mouse->ClearReceivedReports();
  for (int choice : {kChoiceDisabled, kChoiceKeyboard, kChoiceRepeatedClick}) {
    // Counted anew for each choice, so that exactly one box per click is proven rather than one
    // box in all.
    const int boxes = boxes_;
    Check(choice);
    EXPECT_EQ(boxes_, boxes + 1) << choice;
    EXPECT_EQ(last_box_title_, GetLanText(177));
    EXPECT_EQ(last_box_message_, GetLanText(175));
    EXPECT_FALSE(Get(kKeyPanel)->IsVisible());
  }
  auto* mouse = Get<DUI::MComboBox>(kMouseFunctionList);
  DUI::testing::ChooseItem(mouse, 1);
  bool found = true;
  Row(0, &found);
  EXPECT_FALSE(found);
  EXPECT_TRUE(Get<DUI::CRadioButton>(kChoiceMouse)->GetCheck())
      << "the panel shows the button's own function";
  // The absence of a write can't be waited for, so the event loop is given some time in which a
  // wrong write would show up.
  DUI::testing::Pump(50);
  EXPECT_FALSE(MouseGot(0x09)) << "no button table written";
}

TEST_F(ButtonsAndMacros, RecordedMacroAssignedToAButtonReachesTheMouse) {
  ShowTab(3);
  Check(kNewMacro);
  auto* macros = Get<DUI::DListBox>(kMacroList);
  ASSERT_EQ(macros->GetCount(), 1);
  EXPECT_EQ(macros->GetItemText(0), GetLanText(351) + u" 1");
  const int macro_id = window_->GetMacroPage()->SelectedMacro();
  ASSERT_GT(macro_id, 0);

  Check(kRecord);
  ASSERT_TRUE(window_->GetMacroPage()->IsRecording());
  EXPECT_EQ(Get(kRecord)->GetTitle(), GetLanText(359));
  // Nothing but the record button leads off the recording: the page's files and the frame's ways to
  // other pages are disabled.
  for (int id : {kNewMacro, kImportMacros, kExportMacro, kExportAllMacros, main_window::kTabBar,
                 main_window::kOptionsButton, main_window::kProfileButton, main_window::kResetButton})
    EXPECT_FALSE(Get(id)->IsEnabled()) << id;
  // Keys go to the focused control, and the record button is one that stays enabled during a
  // recording.
  WidgetOf(Get(kRecord))->setFocus();
  SendKey(kKeyA, true);
  // Time passes between press and release, and becomes the delay event of 120 stored between them.
  now_ms_ += 120;
  SendKey(kKeyA, false);
  Check(kRecord);
  EXPECT_FALSE(window_->GetMacroPage()->IsRecording());
  for (int id : {kImportMacros, kExportAllMacros, main_window::kTabBar, main_window::kOptionsButton,
                 main_window::kProfileButton, main_window::kResetButton})
    EXPECT_TRUE(Get(id)->IsEnabled()) << id;
  EXPECT_EQ(Get(kRecord)->GetTitle(), GetLanText(358));
  MacroEventList events;
  // The three events are press, delay and release, with types 2, 1 and 3. A macro event holds A as
  // 65, its virtual key code, whereas a key assignment holds the HID usage 0x04.
  ASSERT_EQ(store_.ListMacroEvents(macro_id, events), 3);
  EXPECT_EQ(events[0]->type, 2);
  EXPECT_EQ(events[0]->value, 65);
  EXPECT_EQ(events[0]->desc, u"\u2193  A");
  EXPECT_EQ(events[1]->type, 1);
  EXPECT_EQ(events[1]->value, 120);
  EXPECT_EQ(events[2]->type, 3);

  // The button page's macro choice lists it; assigning sends the macro, then the table.
  ShowTab(1);
  PickButton(3);
  auto* choices = Get<DUI::MComboBox>(kMacroFunctionList);
  ASSERT_EQ(choices->GetCount(), 1);
  Check(kChoiceMacro);
  EXPECT_TRUE(SlotBecomes(3, {0x90, 0x23, 0x01}));
  // The data starts with the button's slot, 3. The press then has 0x30, the delay 0x78 = 120 and
  // the usage 0x04 of A. The release has 0xB0 and the same usage with a delay of 1, as no delay
  // was recorded after it.
  const std::vector<uint8_t> expected = {3, 0x30, 0x78, 0x00, 0x04, 0xB0, 0x01, 0x00, 0x04};
  EXPECT_TRUE(Eventually([&] {
    auto sent = sim_.mouse->State().settings.macros;
    return sent.count(3) && sent[3] == expected;
  }));
  // The row refers to the macro by its id in the store, while the mouse keeps the events under the
  // button's slot.
  EXPECT_EQ(Row(3).macro_value, macro_id);

  // Renaming the macro renames the assignment's description too.
  ShowTab(3);
  macros->SetItemText(0, u"Fire");
  // Changing the item's text alters the list alone; this message is what makes the page store the
  // new name and pass it on to the assignment and to the button page's choices.
  window_->OnMessage(kMacroList, DUI::DListBox::kNotifyRename, 0);
  EXPECT_EQ(Row(3).macro_desc, u"Fire");
  EXPECT_EQ(choices->GetItemText(0), u"Fire");
  MacroInfo stored;
  ASSERT_TRUE(store_.GetMacro(macro_id, stored));
  EXPECT_EQ(stored.name, u"Fire");
}

TEST_F(ButtonsAndMacros, RecordingStopsItselfAtThirtyEntries) {
  ShowTab(3);
  Check(kNewMacro);
  // Without delays each typed key adds two entries, so 15 keys fill the 30. The loop below allows
  // 20, which is more than enough, and ends as soon as the recording does.
  Check(kDelayNone);
  Check(kRecord);
  WidgetOf(Get(kRecord))->setFocus();
  for (int i = 0; i < 20 && window_->GetMacroPage()->IsRecording(); ++i) TypeKey(kKeyA);
  EXPECT_FALSE(window_->GetMacroPage()->IsRecording());
  EXPECT_EQ(last_box_message_, GetLanText(386));
  MacroEventList events;
  EXPECT_EQ(store_.ListMacroEvents(window_->GetMacroPage()->SelectedMacro(), events), 30);
}

TEST_F(ButtonsAndMacros, ARecordingReplacesTheEventsAndAFullListEndsWithEveryKeyReleased) {
  ShowTab(3);
  Check(kNewMacro);
  const int macro_id = window_->GetMacroPage()->SelectedMacro();
  window_->GetMacroPage()->OnMenuChoice(page_ids::kRecordListMenuMessage, MacroPage::kMenuInsertLeftClick);
  Check(kDelayNone);

  // Started and stopped without a key: the macro keeps its events.
  Check(kRecord);
  // The second click ends a recording that got no key. The four events of the inserted click must
  // still be there, in the store as well as in the list.
  Check(kRecord);
  MacroEventList events;
  EXPECT_EQ(store_.ListMacroEvents(macro_id, events), 4);
  EXPECT_EQ(Get<DUI::CRecordList>(kRecordList)->GetCount(), 4);

  // A held while B is typed until the list is full.
  Check(kRecord);
  WidgetOf(Get(kRecord))->setFocus();
  SendKey(kKeyA, true);
  for (int i = 0; i < 20 && window_->GetMacroPage()->IsRecording(); ++i) TypeKey(kKeyB);
  EXPECT_FALSE(window_->GetMacroPage()->IsRecording());
  events.clear();
  ASSERT_EQ(store_.ListMacroEvents(macro_id, events), 30);
  EXPECT_EQ(events[0]->type, 2) << "the recording replaced the click";
  EXPECT_EQ(events[0]->value, 65);
  // Counts presses minus releases for each key, so 0 means that the key doesn't stay down when the
  // macro ends. A takes one press and one release, which leaves 28 of the 30 entries for 14 whole
  // strokes of B.
  std::map<int, int> held;
  for (const auto& event : events) {
    if (event->type == 2) ++held[event->value];
    if (event->type == 3) --held[event->value];
  }
  for (const auto& [key, count] : held) EXPECT_EQ(count, 0) << "key " << key;
  EXPECT_EQ(events.back()->type, 3);
}

TEST_F(ButtonsAndMacros, APanelWithoutAStoredRowShowsTheButtonsOwnFunction) {
  PickButton(1);
  EXPECT_TRUE(Get<DUI::CRadioButton>(kChoiceMouse)->GetCheck());
  // With no stored row the panel has to work out the choice from the button itself: button 1
  // selects the item with data 3 of the mouse functions, button 5 an item of the DPI functions.
  EXPECT_EQ(Get<DUI::MComboBox>(kMouseFunctionList)->GetCurData(), 3) << "the right click, not the left";
  PickButton(5);
  EXPECT_TRUE(Get<DUI::CRadioButton>(kChoiceDpi)->GetCheck());
  EXPECT_FALSE(Get<DUI::CRadioButton>(kChoiceMouse)->GetCheck());
  EXPECT_EQ(Get<DUI::MComboBox>(kDpiFunctionList)->GetCurData(), 3);
}

TEST_F(ButtonsAndMacros, AnAssignedMacroSendsItsEventsAgainWithNewOptionsAndItsButtonsForgetItWhenDeleted) {
  ShowTab(3);
  Check(kNewMacro);
  const int macro_id = window_->GetMacroPage()->SelectedMacro();
  window_->GetMacroPage()->OnMenuChoice(page_ids::kRecordListMenuMessage, MacroPage::kMenuInsertLeftClick);
  ShowTab(1);
  PickButton(3);
  Check(kChoiceMacro);
  ASSERT_TRUE(SlotBecomes(3, {0x90, 0x23, 0x01}));
  ASSERT_EQ(Row(3).macro_value, macro_id);

  ShowTab(3);
  // Report 0x08 carries macro events and 0x09 the button table. The count is taken before the
  // option changes, so that a higher one afterwards means the events were sent once more.
  const int macros_sent = MouseGotCount(0x08);
  Check(kPlayWhileHeld);
  EXPECT_TRUE(Eventually([&] { return Slot(3) != Entry{0x90, 0x23, 0x01}; })) << "the play mode travels";
  EXPECT_TRUE(Eventually([&] { return MouseGotCount(0x08) > macros_sent; })) << "and the events with it";

  // Deleting the macro also deletes the rows that refer to it. Button 3 thus shows its own
  // function again, and the mouse gets the default entry of that slot.
  Check(kDeleteMacro);
  bool found = true;
  Row(3, &found);
  EXPECT_FALSE(found);
  EXPECT_EQ(ButtonList()->GetItemDesc(ButtonList()->FindData(3)), GetLanText(110));
  EXPECT_TRUE(SlotBecomes(3, {0x10, 0x08, 0x00})) << "the button's own function, as the page shows";
}

TEST_F(ButtonsAndMacros, AScrollEventIsStoredAndShownButNotSent) {
  ShowTab(3);
  Check(kNewMacro);
  const int macro_id = window_->GetMacroPage()->SelectedMacro();
  // Answers the page's question for a key: it fills in the event for A and returns true, as if the
  // user had chosen it.
  ask_key_ = [](KeyEvent& key) {
    key = {2, 0, 65, u"A"};
    return true;
  };
  window_->GetMacroPage()->OnMenuChoice(page_ids::kMacroInsertMenuMessage, MacroPage::kMenuInsertKey);
  auto* mouse_events = Get<DUI::MComboBox>(kMouseEventList);
  DUI::testing::ChooseItem(mouse_events, mouse_events->FindData(32));
  auto* list = Get<DUI::CRecordList>(kRecordList);
  // The inserted key makes four events, press and release with a delay after each, and the scroll
  // is the fifth, at index 4.
  ASSERT_EQ(list->GetCount(), 5);
  EXPECT_EQ(list->GetItemText(4), u"Scroll Up");
  MacroEventList events;
  ASSERT_EQ(store_.ListMacroEvents(macro_id, events), 5);
  EXPECT_EQ(events[4]->type, 6);

  ShowTab(1);
  PickButton(4);
  Check(kChoiceMacro);
  // Key press and release, each followed by the inserted 10 ms; the scroll closes the delay only.
  const std::vector<uint8_t> expected = {4, 0x30, 0x0A, 0x00, 0x04, 0xB0, 0x0A, 0x00, 0x04};
  EXPECT_TRUE(Eventually([&] {
    auto sent = sim_.mouse->State().settings.macros;
    return sent.count(4) && sent[4] == expected;
  }));
}

TEST_F(ButtonsAndMacros, AFailedSaveKeepsThePreviousEventsAndSaysSo) {
  ShowTab(3);
  Check(kNewMacro);
  const int macro_id = window_->GetMacroPage()->SelectedMacro();
  window_->GetMacroPage()->OnMenuChoice(page_ids::kRecordListMenuMessage, MacroPage::kMenuInsertLeftClick);
  MacroEventList events;
  ASSERT_EQ(store_.ListMacroEvents(macro_id, events), 4);

  // The database refuses the third event of the next save.
  ASSERT_EQ(store_.Exec("CREATE TEMP TRIGGER refuse BEFORE INSERT ON t_macrorecord WHEN NEW.record_index = 2 "
                        "BEGIN SELECT RAISE(ABORT, 'refused'); END;"),
            0);
  // The rows with index 0 and 1 are accepted before the third is refused, so the save fails
  // halfway. Finding the four old events again shows that the partial write was undone.
  window_->GetMacroPage()->OnMenuChoice(page_ids::kRecordListMenuMessage, MacroPage::kMenuInsertRightClick);
  EXPECT_EQ(last_box_message_, GetLanText(405));
  events.clear();
  ASSERT_EQ(store_.ListMacroEvents(macro_id, events), 4);
  // The first event is still the press of the left button, not of the right one that was being
  // inserted.
  EXPECT_EQ(events[0]->desc, u"\u2193  LB");
  EXPECT_EQ(Get<DUI::CRecordList>(kRecordList)->GetCount(), 4) << "the list shows what is stored";
}

TEST_F(ButtonsAndMacros, DeletingAMacroShowsTheOneNowSelected) {
  ShowTab(3);
  Check(kNewMacro);
  // Gives the first macro one event while the second stays empty, so the length of the record list
  // tells which of them is on show after the deletion.
  window_->GetMacroPage()->OnMenuChoice(page_ids::kMacroInsertMenuMessage, MacroPage::kMenuInsertDelay);
  const int first = window_->GetMacroPage()->SelectedMacro();
  Check(kNewMacro);
  EXPECT_EQ(Get<DUI::DListBox>(kMacroList)->GetItemText(1), GetLanText(351) + u" 2");
  Check(kDeleteMacro);
  EXPECT_EQ(window_->GetMacroPage()->SelectedMacro(), first);
  EXPECT_EQ(Get<DUI::CRecordList>(kRecordList)->GetCount(), 1);
  EXPECT_EQ(Get<DUI::MComboBox>(kMacroFunctionList)->GetCount(), 1);
}

// The macro list's limit holds for new macros as for imports: past it the button says so and adds none.
TEST_F(ButtonsAndMacros, NoNewMacroPastTheMacroListsLimit) {
  ShowTab(3);
  // Goes straight to the store and stops one short of the limit. The first click on the button
  // therefore adds the last macro allowed, without a message, and the second is the one turned
  // down.
  for (int n = 1; n < kMaxStoredMacros; ++n) ASSERT_GT(store_.CreateMacro(u"m"), 0);
  MacroList macros;
  Check(kNewMacro);
  EXPECT_EQ(store_.ListMacros(macros), kMaxStoredMacros);
  EXPECT_TRUE(last_box_message_.empty());
  Check(kNewMacro);
  EXPECT_EQ(store_.ListMacros(macros), kMaxStoredMacros);
  EXPECT_EQ(last_box_message_, MacroListFullText());
  // The text must name the limit itself, so the user learns how many macros fit.
  EXPECT_NE(last_box_message_.find(u"255"), std::u16string::npos);
}

}  // namespace
