// The macro page's behaviour: the macro list, recording, the options, and editing the events.
#include <algorithm>
#include <chrono>
#include <cstdlib>
#include <mutex>

#include "base/text.h"
#include "catalogue/display_name.h"
#include "catalogue/language.h"
#include "catalogue/text_ids.h"
#include "dui/common_controls.h"
#include "dui/dialog.h"
#include "dui/list_controls.h"
#include "dui/menu_wnd.h"
#include "exchange/file_result.h"
#include "exchange/macro_file.h"
#include "features/key_capture.h"
#include "features/macro_page.h"
#include "features/page_ids.h"
#include "protocol/button_functions.h"
#include "session/device_session.h"
#include "session/device_task.h"
#include "store/config_store.h"

using namespace page_ids;

namespace {

constexpr int kOneButton = 0;

// The caption of the function the model's device file gives a button.
std::u16string DefaultButtonDescription(DeviceSessionState& state, int key_code) {
  // The lock is held for the whole search, as the button list belongs to the session state shared
  // with other code.
  std::lock_guard lock(state.model_mutex);
  for (const DeviceButton& button : state.description.buttons)
    if (button.key_value == key_code) return GetLanText(button.func_desc_text_id);
  // A key code the model does not list gives an empty caption.
  return {};
}
constexpr char16_t kRecordImage[] = u"icon\\icon_rec.png";
constexpr char16_t kStopImage[] = u"icon\\icon_stop_rec.png";

// Controls that stay disabled while recording (the record button stays).
constexpr int kLockedWhileRecording[] = {
    kMacroList,         kNewMacro,     kDeleteMacro, kInsertEvent,    kDeleteEvent, kClearEvents,
    kDelayNone,         kDelayReal,    kDelayFixed,  kRecordList,     kFixedDelay,  kPlayWhileHeld,
    kPlayUntilPressed,  kPlayTimes,    kPlayCount,   kMouseEventList, kInsertDelay, kInsertKey,
    kMacroFunctionList, kImportMacros, kExportMacro, kExportAllMacros};

// What an event can be changed into, in menu order: type and value.
struct Change {
  int type;
  // A button bit for the button kinds, the step for the wheel kinds.
  int value;
};
// A row's place here is its menu entry minus kMenuChangeToLeft: the forward button, at index 3, is
// entry 24. Reordering the rows reorders the menu with them. There is room for ten rows, entries
// 21 to 30, before the numbers run into kMenuDeleteEvent.
constexpr Change kChangeChoices[] = {{kEventButtonDown, kButtonLeft},  {kEventButtonDown, kButtonMiddle},
                                     {kEventButtonDown, kButtonRight}, {kEventButtonDown, kButtonForward},
                                     {kEventButtonDown, kButtonBack},  {kEventWheelUp, kWheelStep},
                                     {kEventWheelDown, kWheelStep}};
// The mouse event list's data (button bits, and 32 for the wheel).
constexpr int kWheelChoice = 32;

// The steady clock does not jump when the system time is set, so a recorded delay is the time that
// really passed.
std::int64_t MonotonicMilliseconds() {
  using namespace std::chrono;
  return duration_cast<milliseconds>(steady_clock::now().time_since_epoch()).count();
}

}  // namespace

// An import rebuilds the list through Refresh, which asks for no particular macro, so the first
// one is selected afterwards.
MacroPage::MacroPage(PageHost& host)
    : FeaturePage(host), recorder_(MonotonicMilliseconds), files_(host, [this] { Refresh(); }) {}

// The number is read from the list's current row each time and not kept in the page, so it follows
// every change of selection. A missing list or a number below 1 gives 0, which the callers take as
// "no macro".
int MacroPage::SelectedMacro() const {
  auto* list = Dialog().GetControlAs<DUI::DListBox>(kMacroList);
  const std::int64_t id = list ? list->GetCurData() : -1;
  return id > 0 ? static_cast<int>(id) : 0;
}

// The meaning of `value` depends on the control: a row for the lists, the number itself for the
// insert-delay box. Each path returns 1.
DUI::LResult MacroPage::OnMessage(int id, int code, std::int64_t value) {
  const int index = static_cast<int>(value);
  // The file buttons are dealt with before the switch, and their other notifications end here as
  // well.
  if (MacroFileControls::Owns(id)) {
    if (code == DUI::kNotifyClick) files_.OnClick(id, Dialog());
    return 1;
  }
  switch (id) {
    case kMacroList:
      if (code == DUI::kNotifyClick) SelectMacro(index);
      if (code == DUI::DListBox::kNotifyRename) RenameMacro(index);
      if (code == DUI::DListBox::kNotifyContextMenu) PopupMenu(kMacroListMenuMessage);
      return 1;
    case kNewMacro:
      CreateMacro();
      return 1;
    case kDeleteMacro:
      DeleteMacro();
      return 1;
    case kRecord:
      ToggleRecording();
      return 1;
    case kDelayNone:
    case kDelayReal:
    case kDelayFixed:
    case kPlayWhileHeld:
    case kPlayUntilPressed:
    case kPlayTimes:
    case kFixedDelay:
    case kPlayCount:
      // The options share one handler because SaveOptions reads all of them again, whichever one
      // changed.
      if (code == DUI::kNotifyClick) SaveOptions();
      return 1;
    case kRecordList:
      if (code == DUI::DListBox::kNotifyContextMenu) PopupMenu(kRecordListMenuMessage);
      if (code == DUI::DListBox::kNotifyRename) ChangeDelayValue(index);
      return 1;
    case kInsertEvent:
      PopupMenu(kMacroInsertMenuMessage);
      return 1;
    case kDeleteEvent:
      DeleteSelectedEvent();
      return 1;
    case kClearEvents:
      ClearEvents();
      return 1;
    case kMouseEventList: {
      auto* choices = Dialog().GetControlAs<DUI::MComboBox>(kMouseEventList);
      if (code != DUI::kNotifyClick || !choices) return 1;
      const auto choice = static_cast<int>(choices->GetItemData(index));
      // The wheel's 32 is no button bit and ButtonName has no name for it, so it has to be tested
      // before the button case. Any other value without a name inserts nothing.
      if (choice == kWheelChoice) {
        InsertEvents({WheelEvent(true, 0)});
      } else if (!ButtonName(choice).empty()) {
        InsertClick(choice);
      }
      return 1;
    }
    case kInsertDelay:
      // An empty or zero entry inserts nothing, and a value over the limit is cut: 45000 becomes
      // 31000.
      if (code == DUI::kNotifyClick && value > 0)
        InsertEvents({DelayEvent(std::min(index, kMaxRecordedDelay), 0)});
      return 1;
    default:
      return 1;
  }
}

void MacroPage::Refresh() {
  LoadMacros(0);
}

void MacroPage::ApplyLanguage() {
  ShowKindNames();
  // The selected number is read before LoadMacros empties the list, so the same macro is selected
  // again under its translated name.
  LoadMacros(SelectedMacro());
}

// Fills the macro list and the button page's macro choices from one reading of the store, so both
// hold the same names and numbers. A `select_id` that is not found, such as the 0 from Refresh,
// leaves the first row selected.
void MacroPage::LoadMacros(int select_id) {
  auto* list = Dialog().GetControlAs<DUI::DListBox>(kMacroList);
  auto* choices = Dialog().GetControlAs<DUI::MComboBox>(kMacroFunctionList);
  auto* events = Dialog().GetControlAs<DUI::CRecordList>(kRecordList);
  if (!list) return;
  list->ResetContent();
  if (choices) choices->ResetContent();
  if (events) events->ResetContent();
  MacroList macros;
  Host().Store().ListMacros(macros);
  int select = 0;
  for (const auto& macro : macros) {
    // The lists show the translated name while the store keeps its own, so rows are matched by the
    // macro number held as item data, not by text.
    const std::u16string name = TranslateMacroName(macro->name);
    const int row = list->AddItem(name, macro->macro_id);
    if (choices) choices->AddItem(name, macro->macro_id);
    if (macro->macro_id == select_id) select = row;
  }
  if (choices && choices->GetCount() > 0) choices->SetCurSel(0);
  // With no macros left nothing is selected, and the event list stays empty from the reset above.
  if (list->GetCount() > 0) SelectMacro(select);
}

// Makes a row current and shows its macro's options and events. A row outside the list is ignored,
// so callers may pass an index without checking it.
void MacroPage::SelectMacro(int index) {
  auto* list = Dialog().GetControlAs<DUI::DListBox>(kMacroList);
  if (!list || index < 0 || index >= list->GetCount()) return;
  // The row is made current first, because saving options or events later finds its macro through
  // the list's selection.
  list->SetCurSel(index);
  const int id = static_cast<int>(list->GetItemData(index));
  MacroInfo macro;
  if (!Host().Store().GetMacro(id, macro)) return;
  auto check = [this](int radio) {
    if (auto* button = Dialog().GetControlAs<DUI::CRadioButton>(radio)) button->SetCheck(true);
  };
  // Any type other than none and fixed shows as real, the same fallback that SaveOptions uses when
  // it writes.
  const int delay_radio = macro.delay_type == kDelayModeNone    ? kDelayNone
                          : macro.delay_type == kDelayModeFixed ? kDelayFixed
                                                                : kDelayReal;
  check(delay_radio);
  // In the other modes the stored time is 0, as SaveOptions writes it, so the box keeps its last
  // number instead of showing that 0.
  if (macro.delay_type == kDelayModeFixed) {
    if (auto* edit = Dialog().GetControlAs<DUI::NumberEdit>(kFixedDelay)) edit->SetValue(macro.delay_time);
  }
  const int play_radio = macro.play_type == 1   ? kPlayWhileHeld
                         : macro.play_type == 2 ? kPlayUntilPressed
                                                : kPlayTimes;
  check(play_radio);
  // The count applies only to the third play mode; for modes 1 and 2 the box is left alone.
  if (macro.play_type != 1 && macro.play_type != 2) {
    if (auto* edit = Dialog().GetControlAs<DUI::NumberEdit>(kPlayCount)) edit->SetValue(macro.play_times);
  }
  ShowEvents(id);
}

// Replaces the rows with the stored events. It is also the way back after a failed save or an
// empty recording, since the store still holds the macro's events then.
void MacroPage::ShowEvents(int macro_id) {
  auto* events = Dialog().GetControlAs<DUI::CRecordList>(kRecordList);
  if (!events) return;
  events->ResetContent();
  MacroEventList stored;
  Host().Store().ListMacroEvents(macro_id, stored);
  // The last field carries the entry's tag, despite its name; the length of a delay is in its
  // value. SaveEvents writes the fields back in the same way.
  for (const auto& event : stored)
    events->AddEvent({event->desc, event->type, event->value, event->delay_time});
}

void MacroPage::CreateMacro() {
  auto* list = Dialog().GetControlAs<DUI::DListBox>(kMacroList);
  if (!list) return;
  MacroList stored;
  // The limit is checked against the store, not the rows shown, and before anything is created.
  if (Host().Store().ListMacros(stored) >= kMaxStoredMacros) {
    Host().ShowMessageText(text_id::kMacros, MacroListFullText(), kOneButton);
    return;
  }
  // The number is the count of rows plus one: with three macros listed the new one gets 4. After
  // deletions a name can come up again, which does no harm to the lookups, as they go by macro
  // number.
  const std::u16string name =
      GetLanText(text_id::kCustomWord) + u" " + IntToWide(static_cast<long long>(list->GetCount()) + 1);
  const int id = Host().Store().CreateMacro(name);
  // When the store creates nothing, neither list gets a row.
  if (id <= 0) return;
  if (auto* choices = Dialog().GetControlAs<DUI::MComboBox>(kMacroFunctionList)) {
    choices->AddItem(name, id);
    // The first macro added to an empty choice list becomes its selection.
    if (choices->GetCurSel() < 0) choices->SetCurSel(0);
  }
  // The new row is added and selected in one step, which also shows its options and its empty
  // event list.
  SelectMacro(list->AddItem(name, id));
}

// Deletes in the store first, then on the page, so a refusal by the store leaves both lists as
// they were. The row above is selected next: after row 3 it is row 2, after row 0 the new row 0.
void MacroPage::DeleteMacro() {
  auto* list = Dialog().GetControlAs<DUI::DListBox>(kMacroList);
  const int index = list ? list->GetCurSel() : -1;
  // Row and number are both read before the deletion; afterwards the list could no longer give
  // them. A number above 0 also proves that the list exists, which the lines below rely on.
  const int id = SelectedMacro();
  if (id <= 0 || !Host().Store().DeleteMacro(id)) return;
  list->DeleteItem(index);
  if (auto* choices = Dialog().GetControlAs<DUI::MComboBox>(kMacroFunctionList)) {
    // The choice list has a selection of its own, so its row is looked up by macro number.
    const int row = choices->FindData(id);
    if (row >= 0) choices->DeleteItem(row);
    if (choices->GetCurSel() < 0 && choices->GetCount() > 0) choices->SetCurSel(0);
  }
  ForgetMacroAssignments(id);
  // Needed for the last macro: no selection follows that would replace its events on the page.
  if (auto* events = Dialog().GetControlAs<DUI::CRecordList>(kRecordList)) events->ResetContent();
  // The list shows the events of the macro selected now: a list left empty under a selected macro
  // would replace its events with nothing at the next edit.
  if (list->GetCount() > 0) SelectMacro(std::max(0, index - 1));
}

void MacroPage::ForgetMacroAssignments(int macro_id) {
  // A button whose macro is gone would keep its name on the page while the mouse runs the button's own
  // function (or nothing): it goes back to its default, in the store and on the page, and the mouse gets
  // the table again.
  ConfigStore& store = Host().Store();
  DeviceSessionState& state = Host().SessionState();
  // Read once, so the whole pass compares against the same profile.
  const int current = state.current_profile;
  std::vector<int> current_buttons;
  ProfileList profiles;
  store.ListProfiles(profiles);
  {
    // The batch lives only for this block: the store changes are finished before the page is
    // updated and the write is queued.
    ConfigStore::Batch batch(store);
    for (const auto& profile : profiles) {
      KeyAssignmentList assignments;
      store.ListKeyAssignments(profile->profile, assignments);
      for (const auto& assignment : assignments) {
        // Both tests are needed, since the value of another kind of assignment may happen to equal
        // the macro's number.
        if (assignment->macro_type != kAssignMacro || assignment->macro_value != macro_id) continue;
        KeyAssignment cleared;
        cleared.profile = profile->profile;
        cleared.key_code = assignment->key_code;
        cleared.macro_type = kAssignMouse;  // values 0: the row goes
        store.SetKeyAssignment(cleared);
        // Only the current profile's buttons are shown on the page and running on the mouse, so
        // only these need a caption and a write.
        if (profile->profile == current) current_buttons.push_back(assignment->key_code);
      }
    }
  }
  // Changes to other profiles are complete once stored; there is nothing to show or send for them.
  if (current_buttons.empty()) return;
  auto* buttons = Dialog().GetControlAs<DUI::DListBox>(kButtonList);
  for (int key_code : current_buttons) {
    const int row = buttons ? buttons->FindData(key_code) : -1;
    if (row >= 0) buttons->SetItemDesc(row, DefaultButtonDescription(state, key_code));
  }
  // One task is queued after the loop, however many buttons changed.
  Host().QueueTask(static_cast<int>(DeviceTask::WriteButtons));
}

// The row already shows the typed name when this runs, so the name is taken from the row, and each
// refusal has to put the old text back.
void MacroPage::RenameMacro(int index) {
  auto* list = Dialog().GetControlAs<DUI::DListBox>(kMacroList);
  if (!list || index < 0 || index >= list->GetCount()) return;
  const int id = static_cast<int>(list->GetItemData(index));
  const std::u16string name = list->GetItemText(index);
  MacroInfo macro;
  if (!Host().Store().GetMacro(id, macro)) return;
  if (name.empty()) {
    // An empty name is not accepted; the row returns to the stored name in its translated form.
    list->SetItemText(index, TranslateMacroName(macro.name));
    return;
  }
  if (!Host().Store().RenameMacro(id, name)) {
    list->SetItemText(index, TranslateMacroName(macro.name));
    return;
  }
  if (auto* choices = Dialog().GetControlAs<DUI::MComboBox>(kMacroFunctionList)) {
    const int row = choices->FindData(id);
    if (row >= 0) choices->SetItemText(row, name);
  }
  const int profile = Host().SessionState().current_profile;
  KeyAssignmentList assignments;
  Host().Store().ListKeyAssignments(profile, assignments);
  auto* buttons = Dialog().GetControlAs<DUI::DListBox>(kButtonList);
  for (const auto& assignment : assignments) {
    if (assignment->macro_type != kAssignMacro || assignment->macro_value != id) continue;
    // A button that plays a macro has the macro's name as its caption, so the stored description
    // and the visible row change together.
    Host().Store().SetKeyAssignmentDesc(profile, assignment->key_code, name);
    const int row = buttons ? buttons->FindData(assignment->key_code) : -1;
    if (row >= 0) buttons->SetItemDesc(row, name);
  }
}

// Starts from the stored record and replaces only the options, so the macro's other fields, such
// as its name, are written back unchanged.
void MacroPage::SaveOptions() {
  const int id = SelectedMacro();
  MacroInfo macro;
  if (id <= 0 || !Host().Store().GetMacro(id, macro)) return;
  auto checked = [this](int radio) {
    auto* button = Dialog().GetControlAs<DUI::CRadioButton>(radio);
    return button && button->GetCheck();
  };
  // An emptied box counts as the given default and is not read as a number.
  auto number = [this](int edit_id, int empty_value) {
    auto* edit = Dialog().GetControlAs<DUI::NumberEdit>(edit_id);
    if (!edit || edit->GetTitle().empty()) return empty_value;
    return edit->GetValue();
  };
  macro.delay_type = checked(kDelayNone)    ? kDelayModeNone
                     : checked(kDelayFixed) ? kDelayModeFixed
                                            : kDelayModeReal;
  // The time is kept only in fixed mode: an empty box there stores 10, while real or no delays
  // store 0 whatever the box shows.
  macro.delay_time = macro.delay_type == kDelayModeFixed ? number(kFixedDelay, kInsertedDelay) : 0;
  // The third play mode is stored as 0, and only then is the count read; the other two modes store
  // a count of 1.
  macro.play_type = checked(kPlayWhileHeld) ? 1 : checked(kPlayUntilPressed) ? 2 : 0;
  macro.play_times = macro.play_type == 0 ? number(kPlayCount, 1) : 1;
  if (!Host().Store().UpdateMacro(macro)) return;
  // The button entry carries the play mode and the macro its events: a button of the current profile
  // that plays this macro gets both again, or the mouse plays the old events in the new mode.
  KeyAssignmentList assignments;
  DeviceSessionState& state = Host().SessionState();
  Host().Store().ListKeyAssignments(state.current_profile, assignments);
  // A macro that no button of this profile plays is not on the mouse through this profile, so
  // storing it is enough.
  const bool assigned = std::any_of(assignments.begin(), assignments.end(), [id](const auto& assignment) {
    return assignment->macro_type == kAssignMacro && assignment->macro_value == id;
  });
  if (!assigned) return;
  // Set before the task is queued, so that the task finds the number whenever it starts.
  state.resend_macro = id;
  Host().QueueTask(static_cast<int>(DeviceTask::WriteButtons));
}

void MacroPage::ToggleRecording() {
  if (recorder_.IsRecording()) {
    StopRecordingNow(false);
    return;
  }
  StartRecording();
}

// Takes the delay mode from the controls as they stand, empties the event list and starts the
// recorder. Without a selected macro it refuses, as there would be nothing to save the recording
// to.
void MacroPage::StartRecording() {
  if (SelectedMacro() <= 0) {
    Host().ShowMessageBox(text_id::kStartRecording, text_id::kSelectMacroFirst, kOneButton);
    return;
  }
  auto checked = [this](int radio) {
    auto* button = Dialog().GetControlAs<DUI::CRadioButton>(radio);
    return button && button->GetCheck();
  };
  int fixed = kInsertedDelay;
  if (auto* edit = Dialog().GetControlAs<DUI::NumberEdit>(kFixedDelay); edit && !edit->GetTitle().empty())
    fixed = edit->GetValue();
  const int mode = checked(kDelayNone)    ? kDelayModeNone
                   : checked(kDelayFixed) ? kDelayModeFixed
                                          : kDelayModeReal;
  // A recording is the macro's new events, not more of them; the stored ones stay until it stops.
  if (auto* list = Dialog().GetControlAs<DUI::CRecordList>(kRecordList)) list->ResetContent();
  // The list was emptied just before, which the recorder counts on: it takes an empty list as "no
  // event yet" and puts no fixed delay in front of the first key.
  recorder_.Start(mode, fixed);
  SetRecordingLook(true);
}

// Does nothing unless a recording runs, so it can be called at any time the page's popups close.
void MacroPage::StopRecording() {
  if (recorder_.IsRecording()) StopRecordingNow(false);
}

// Ends the recording, shows the entries the recorder adds at the end, unlocks the page and saves.
// `full` only adds the message that the macro has no more room.
void MacroPage::StopRecordingNow(bool full) {
  auto* list = Dialog().GetControlAs<DUI::CRecordList>(kRecordList);
  std::vector<DUI::RecordEvent> events = list ? list->GetEvents() : std::vector<DUI::RecordEvent>{};
  const std::size_t before = events.size();
  // The closing delay is part of the macro: it is saved with the rest, not only shown.
  recorder_.Stop(events);
  // Only the new entries are added to the list. With 5 rows, one key still held and a real delay
  // after it, rows 5 and 6 are new: the release, then the delay.
  for (std::size_t i = before; list && i < events.size(); ++i) list->AddEvent(events[i]);
  SetRecordingLook(false);
  // Nothing recorded changes nothing: the macro keeps the events it had.
  if (events.empty()) {
    // The list was emptied when recording began, so the stored events have to be read back into
    // it.
    ShowEvents(SelectedMacro());
  } else {
    SaveEvents();
  }
  // Shown last, when the page is unlocked and the events have been handed to the store.
  if (full) Host().ShowMessageBox(text_id::kMacros, text_id::kMacroFull, kOneButton);
}

void MacroPage::SetRecordingLook(bool recording) {
  if (DUI::MControl* button = Control(kRecord)) {
    button->SetTitle(GetLanText(recording ? text_id::kStopRecording : text_id::kStartRecording));
    button->SetImage(recording ? kStopImage : kRecordImage);
  }
  // The macro list is among the locked controls, so the macro selected at the start is still the
  // selected one when the recording is saved.
  for (int id : kLockedWhileRecording)
    if (DUI::MControl* control = Control(id)) control->SetEnabled(!recording);
  // Takes the same flag as the controls, so the call that ends the recording also releases the
  // window's frame.
  Host().LockFrame(recording);
}

// While recording, each key goes to the recorder and is consumed, even one that cannot be decoded.
// Otherwise only the insert-key box can make use of it.
bool MacroPage::OnKeyInput(const DUI::KeyInput& key) {
  if (recorder_.IsRecording()) {
    KeyEvent event;
    // A held key repeats its press; the macro holds it once.
    if (key.auto_repeat || !DecodeKey(key, event)) return true;
    auto* list = Dialog().GetControlAs<DUI::CRecordList>(kRecordList);
    if (!list) return true;
    // The recorder works on a copy of the rows; what it appended, from `before` on, is then added
    // to the visible list.
    std::vector<DUI::RecordEvent> events = list->GetEvents();
    const std::size_t before = events.size();
    const bool room = recorder_.Add(event, events);
    for (std::size_t i = before; i < events.size(); ++i) list->AddEvent(events[i]);
    // The new rows must be in the list by now, because StopRecordingNow reads the events back from
    // it.
    if (!room) StopRecordingNow(true);
    return true;
  }
  auto* box = Dialog().GetControlAs<DUI::KeyEdit>(kInsertKey);
  KeyEvent event;
  const KeyFieldUse use = UseInKeyField(box, key, event);
  // Without a key for the box, the result only says whether the input was used up or goes on to
  // others.
  if (use != KeyFieldUse::kKey) return use == KeyFieldUse::kConsumed;
  // Only the first press inserts; repeats and the release are consumed without effect. InsertKey
  // adds the release itself, so acting on it here as well would double the events.
  if (key.down && !key.auto_repeat) {
    box->SetTitle(event.name);
    // The box is disarmed before the insertion, which may open a message box.
    box->Disarm();
    InsertKey(event);
  }
  return true;
}

// Writes the whole list in place of the stored events, so it follows each edit of the rows.
// Without a selected macro it fails before touching the store.
bool MacroPage::SaveEvents() {
  const int id = SelectedMacro();
  auto* list = Dialog().GetControlAs<DUI::CRecordList>(kRecordList);
  if (id <= 0 || !list) return false;
  MacroEventList events;
  int position = 0;
  for (const DUI::RecordEvent& entry : list->GetEvents()) {
    auto event = std::make_unique<MacroEvent>();
    event->macro_id = id;
    event->type = entry.type;
    // The index is the row number, counted from 0, so the stored order is the order shown and no
    // gaps remain after a deletion or a move.
    event->record_index = position++;
    event->value = entry.value;
    event->delay_time = entry.delay_time;
    event->desc = entry.text;
    events.push_back(std::move(event));
  }
  if (Host().Store().ReplaceMacroEvents(id, events)) return true;
  // The rows are put back before the message opens, so the page already shows the stored state
  // behind it.
  ShowEvents(id);  // what the store still holds
  Host().ShowMessageBox(text_id::kMacros, text_id::kMacroNotSaved, kOneButton);
  return false;
}

void MacroPage::InsertEvents(const std::vector<DUI::RecordEvent>& inserted) {
  auto* list = Dialog().GetControlAs<DUI::CRecordList>(kRecordList);
  if (!list || SelectedMacro() <= 0) return;
  // A group goes in whole or not at all, so that a press is not left without its release: a click
  // of 4 entries fits behind 26 rows but is refused at 27.
  if (list->GetCount() + static_cast<int>(inserted.size()) > static_cast<int>(kMaxMacroEntries)) {
    Host().ShowMessageBox(text_id::kMacros, text_id::kMacroFull, kOneButton);
    return;
  }
  const int selected = list->GetCurSel();
  // With row 2 selected, the four entries of a click become rows 3 to 6 and row 6 is selected
  // afterwards.
  int at = selected >= 0 ? selected + 1 : list->GetCount();
  // Taken by value because the tag is changed for the list while the caller's vector is constant.
  for (DUI::RecordEvent event : inserted) {
    event.delay_time = at;  // inserted events are tagged with their position
    list->InsertEvent(at++, event);
  }
  // With the last new row selected, the next insertion follows this one and the entries stay in
  // the order they were made.
  list->SetCurSel(at - 1);
  SaveEvents();
}

// One key becomes four rows: press, 10 ms, release, 10 ms. The closing delay keeps the release
// apart from whatever is inserted next.
void MacroPage::InsertKey(const KeyEvent& key) {
  InsertEvents({KeyEventEntry(false, key.key_code, key.name, 0), DelayEvent(kInsertedDelay, 0),
                KeyEventEntry(true, key.key_code, key.name, 0), DelayEvent(kInsertedDelay, 0)});
}

void MacroPage::InsertClick(int button_bit) {
  InsertEvents({ButtonEvent(false, button_bit, 0), DelayEvent(kInsertedDelay, 0),
                ButtonEvent(true, button_bit, 0), DelayEvent(kInsertedDelay, 0)});
}

void MacroPage::ChangeSelected(int choice) {
  auto* list = Dialog().GetControlAs<DUI::CRecordList>(kRecordList);
  const int index = list ? list->GetCurSel() : -1;
  DUI::RecordEvent event;
  // The choice is checked against the table before it is used as an index, and GetEvent must have
  // filled `event` before its kind is read.
  if (index < 0 || choice < 0 || choice >= static_cast<int>(std::size(kChangeChoices)) ||
      !list->GetEvent(index, &event))
    return;
  const Change& change = kChangeChoices[choice];
  // A release stays a release of the new button; anything else becomes its press.
  const bool up = event.type == kEventKeyUp || event.type == kEventButtonUp;
  // The tag of the old entry is handed on, so only the text, kind and value of the row change.
  DUI::RecordEvent changed = change.type == kEventButtonDown
                                 ? ButtonEvent(up, change.value, event.delay_time)
                                 : WheelEvent(change.type == kEventWheelUp, event.delay_time);
  list->SetEvent(index, changed);
  SaveEvents();
}

void MacroPage::DeleteSelectedEvent() {
  auto* list = Dialog().GetControlAs<DUI::CRecordList>(kRecordList);
  const int index = list ? list->GetCurSel() : -1;
  if (index < 0 || SelectedMacro() <= 0) return;
  list->DeleteItem(index);
  // The selection stays at the same place, so repeated deletions walk down the list. After the
  // last of 5 rows, index 4, it moves up to index 3.
  if (list->GetCount() > 0) list->SetCurSel(std::min(index, list->GetCount() - 1));
  SaveEvents();
}

void MacroPage::MoveSelected(int step) {
  auto* list = Dialog().GetControlAs<DUI::CRecordList>(kRecordList);
  const int index = list ? list->GetCurSel() : -1;
  // A move the list refuses ends here, so nothing is saved when the order did not change.
  if (index < 0 || SelectedMacro() <= 0 || !list->MoveItem(index, index + step)) return;
  SaveEvents();
}

void MacroPage::ClearEvents() {
  auto* list = Dialog().GetControlAs<DUI::CRecordList>(kRecordList);
  if (!list || SelectedMacro() <= 0) return;
  // The emptied list is saved at once, which also removes the macro's events from the store.
  list->ResetContent();
  SaveEvents();
}

// Handles text typed into a row. A positive number on a delay row becomes its new length; anything
// else gets the row's stored text back.
void MacroPage::ChangeDelayValue(int index) {
  auto* list = Dialog().GetControlAs<DUI::CRecordList>(kRecordList);
  DUI::RecordEvent event;
  if (!list || !list->GetEvent(index, &event)) return;
  // The copy keeps the kind, value and tag, which typing did not change; only its text is replaced
  // below.
  DUI::RecordEvent stored = event;
  // The row took the typed text; only a delay has a value to type, and it must be a number.
  const int value = AtoI(event.text);
  if (event.type != kEventDelay || value <= 0) {
    // The old text is no longer in the list, so it is read from the store, where the events have
    // the same order as the rows.
    MacroEventList events;
    Host().Store().ListMacroEvents(SelectedMacro(), events);
    if (index < static_cast<int>(events.size())) stored.text = events[static_cast<std::size_t>(index)]->desc;
    list->SetEvent(index, stored);
    return;
  }
  // The row is built anew, so its text regains the unit and the limit holds: 50 shows as "50 ms"
  // and 40000 as "31000 ms".
  list->SetEvent(index, DelayEvent(std::min(value, kMaxRecordedDelay), event.delay_time));
  SaveEvents();
}

// Builds one of the page's three menus according to `message`. What the user picks is not returned
// here; it arrives in OnMenuChoice as an entry number.
void MacroPage::PopupMenu(unsigned message) {
  DUI::MenuWnd menu;
  if (!menu.Create(&Dialog(), message)) return;
  // Shared by the insert menu and the insert submenu of the event list, so both offer the same
  // entries in the same order.
  auto add_inserts = [&menu] {
    menu.AddMenu(kMenuInsertKey, GetLanText(text_id::kKeyboardKey));
    menu.AddMenu(kMenuInsertLeftClick, GetLanText(text_id::kLeftClick));
    menu.AddMenu(kMenuInsertMiddleClick, GetLanText(text_id::kMiddleClick));
    menu.AddMenu(kMenuInsertRightClick, GetLanText(text_id::kRightClick));
    menu.AddMenu(kMenuInsertDelay, GetLanText(text_id::kInsertDelay));
  };
  const bool macro = SelectedMacro() > 0;
  if (message == kMacroListMenuMessage) {
    menu.AddMenu(kMenuNewMacro, GetLanText(text_id::kNewMacro));
    menu.AddMenu(kMenuDeleteMacro, GetLanText(text_id::kDeleteMacro), macro);
  } else if (message == kMacroInsertMenuMessage) {
    // Returning before Popup shows no menu at all: without a macro there is nothing to insert
    // into.
    if (!macro) return;
    add_inserts();
  } else {
    if (!macro) return;
    auto* list = Dialog().GetControlAs<DUI::CRecordList>(kRecordList);
    const bool selected = list && list->GetCurSel() >= 0;
    menu.BeginSubMenu(GetLanText(text_id::kInsert));
    add_inserts();
    menu.EndSubMenu();
    if (selected) {
      menu.BeginSubMenu(GetLanText(text_id::kAction));
      // The entries are numbered along with the table, from 21 for the left button to 27 for the
      // wheel down; OnMenuChoice subtracts the same start to get the index back.
      int entry = kMenuChangeToLeft;
      for (const Change& change : kChangeChoices) {
        // ButtonName has no wheel names, so a wheel event is built just for its text and the menu
        // reads the same as the row it will produce.
        const std::u16string name = change.type == kEventButtonDown
                                        ? ButtonName(change.value)
                                        : WheelEvent(change.type == kEventWheelUp, 0).text;
        menu.AddMenu(entry++, name);
      }
      menu.EndSubMenu();
      menu.AddSeparator();
      menu.AddMenu(kMenuDeleteEvent, GetLanText(text_id::kDeleteEvent));
      menu.AddMenu(kMenuMoveUp, GetLanText(text_id::kMoveUp), true, false, u"icon\\menu_move_up.png");
      menu.AddMenu(kMenuMoveDown, GetLanText(text_id::kMoveDown), true, false, u"icon\\menu_move_down.png");
    }
    // Offered without a selected row too, but enabled only while there are rows to clear.
    menu.AddMenu(kMenuClearEvents, GetLanText(text_id::kClearEvents), list && list->GetCount() > 0);
  }
  menu.Popup();
}

// The message is not needed, because the entry numbers differ between the menus; an insert entry
// means the same in both menus that have it.
void MacroPage::OnMenuChoice(unsigned, int choice) {
  // A choice that arrives during a recording is dropped, since an edit would change and save the
  // list being recorded.
  if (recorder_.IsRecording()) return;
  switch (choice) {
    case kMenuInsertKey: {
      KeyEvent key;
      // The macro is tested first, so the user is not asked for a key that could not be inserted.
      if (SelectedMacro() > 0 && Host().AskKey(key)) InsertKey(key);
      return;
    }
    case kMenuInsertLeftClick:
      InsertClick(kButtonLeft);
      return;
    case kMenuInsertMiddleClick:
      InsertClick(kButtonMiddle);
      return;
    case kMenuInsertRightClick:
      InsertClick(kButtonRight);
      return;
    case kMenuInsertDelay:
      InsertEvents({DelayEvent(kInsertedDelay, 0)});
      return;
    case kMenuDeleteEvent:
      DeleteSelectedEvent();
      return;
    case kMenuMoveUp:
      MoveSelected(-1);
      return;
    case kMenuMoveDown:
      MoveSelected(1);
      return;
    case kMenuClearEvents:
      ClearEvents();
      return;
    case kMenuNewMacro:
      CreateMacro();
      return;
    case kMenuDeleteMacro:
      DeleteMacro();
      return;
    default:
      break;
  }
  // Accepts the entries 21 to 27; 24, for example, becomes index 3, the forward button. Numbers
  // outside this range do nothing.
  if (choice >= kMenuChangeToLeft && choice < kMenuChangeToLeft + static_cast<int>(std::size(kChangeChoices)))
    ChangeSelected(choice - kMenuChangeToLeft);
}
