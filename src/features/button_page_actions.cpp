// The button page's behaviour: showing a button's assignment, assigning each kind of function, the
// key box's capture, restoring one button or all of them.
#include <algorithm>
#include <iterator>
#include <mutex>

#include "catalogue/display_name.h"
#include "catalogue/language.h"
#include "catalogue/text_ids.h"
#include "dui/common_controls.h"
#include "dui/dialog.h"
#include "dui/list_controls.h"
#include "dui/mouse_ctrl.h"
#include "features/button_page.h"
#include "features/key_capture.h"
#include "features/page_ids.h"
#include "protocol/button_functions.h"
#include "protocol/key_codes.h"
#include "session/device_session.h"
#include "session/device_task.h"
#include "store/config_store.h"

using namespace page_ids;

namespace {

// The only ShowMessageBox answer on which RestoreButton and ResetAllButtons go ahead; any other
// answer leaves the stored assignments as they are.
constexpr int kYes = 1;
constexpr int kOneButton = 0;
constexpr int kYesNo = 4;

// The controls of the key capture half of the key panel, and those of the repeated-click half.
constexpr int kKeyControls[] = {kKeyPanelTitle, kKeyPanelClose, kKeyPanelHint, kKeyBox,    kModifierShift,
                                kModifierCtrl,  kModifierWin,   kModifierAlt,  kKeyConfirm};
// ShowKeyPanel shows or hides these two groups as a whole, and ShowPanel searches them to learn
// which half held the focus. A control added to the panel must be listed in its own half, or it
// neither follows the half's visibility nor gives the focus back.
constexpr int kRepeatControls[] = {kRepeatPanelTitle, kRepeatPanelClose, kRepeatIntervalLabel,
                                   kRepeatInterval,   kRepeatCountLabel, kRepeatCount,
                                   kRepeatHint,       kRepeatConfirm};

// The function kinds with a list: the radio, its list and the kind stored.
struct ListChoice {
  int radio;
  int list;
  int type;
};
// OnMessage uses the table to turn a click into an assignment, and ShowPanel reads it the other
// way, from a stored kind to its radio and list. Keyboard, repeated click and disabled have no
// list and are handled apart from it.
constexpr ListChoice kListChoices[] = {
    {kChoiceMouse, kMouseFunctionList, kAssignMouse},
    {kChoiceMultimedia, kMultimediaList, kAssignMultimedia},
    {kChoiceWindows, kWindowsFunctionList, kAssignWindows},
    {kChoiceDpi, kDpiFunctionList, kAssignDpi},
    {kChoiceSpecial, kSpecialFunctionList, kAssignSpecial},
    {kChoiceMacro, kMacroFunctionList, kAssignMacro},
};

// Items the panel selects when the button has no stored choice of that kind.
constexpr int kDefaultMultimediaItem = 3;
constexpr int kDefaultWindowsItem = 2;

}  // namespace

// Only the button list looks at the notification code. A list click carries the row, which is
// translated to a key code through the item data, while the picture sends the key code itself. Ids
// without a case go on to the table of list choices.
DUI::LResult ButtonPage::OnMessage(int id, int code, std::int64_t value) {
  auto* list = Dialog().GetControlAs<DUI::DListBox>(kButtonList);
  switch (id) {
    case kButtonList:
      if (list && code == DUI::kNotifyClick)
        SelectButton(static_cast<int>(list->GetItemData(static_cast<int>(value))));
      return 1;
    case kMousePicture:
      SelectButton(static_cast<int>(value));
      return 1;
    case kChoiceKeyboard:
      if (!LeftButtonLocked()) ShowKeyPanel(true, false);
      return 1;
    case kChoiceRepeatedClick:
      if (!LeftButtonLocked()) ShowKeyPanel(false, true);
      return 1;
    case kChoiceDisabled:
      AssignDisabled();
      return 1;
    case kKeyConfirm:
      AssignKeyboard();
      return 1;
    case kRepeatConfirm:
      AssignRepeatedClick();
      return 1;
    case kKeyPanelClose:
    case kRepeatPanelClose:
      ShowPanel();
      return 1;
    case kRestoreButton:
      RestoreButton();
      return 1;
    case kResetAllButtons:
      ResetAllButtons();
      return 1;
    default:
      break;
  }
  // A radio and its list lead to the same assignment, so clicking the radio alone already assigns
  // the list's current item. Picking from the list first checks the radio, since the user may have
  // gone straight to the list of another kind.
  for (const ListChoice& choice : kListChoices) {
    if (id != choice.radio && id != choice.list) continue;
    if (id == choice.list) {
      if (auto* radio = Dialog().GetControlAs<DUI::CRadioButton>(choice.radio)) radio->SetCheck(true);
    }
    AssignFromList(choice.type, choice.list);
    return 1;
  }
  return 1;
}

// Nothing changes when the key code is not in the list. Otherwise selected_key_ has to be set
// before ShowPanel, which looks the assignment up by it.
bool ButtonPage::SelectButton(int key_code) {
  auto* list = Dialog().GetControlAs<DUI::DListBox>(kButtonList);
  const int row = list ? list->FindData(key_code) : -1;
  if (row < 0) return false;
  selected_key_ = key_code;
  list->SetCurSel(row);
  if (auto* picture = Dialog().GetControlAs<DUI::MouseCtrl>(kMousePicture)) picture->SetSelectKey(key_code);
  if (DUI::MControl* title = Control(kButtonPanelTitle)) title->SetTitle(list->GetItemText(row));
  ShowPanel();
  return true;
}

// With both arguments false the whole panel is hidden. TitleKeyPanel has to follow the visibility
// changes, because it picks the caption by whether the key half's title is visible.
void ButtonPage::ShowKeyPanel(bool keyboard, bool repeated_click) {
  for (int id : kKeyControls)
    if (DUI::MControl* control = Control(id)) control->SetVisible(keyboard);
  for (int id : kRepeatControls)
    if (DUI::MControl* control = Control(id)) control->SetVisible(repeated_click);
  if (DUI::MControl* panel = Control(kKeyPanel)) panel->SetVisible(keyboard || repeated_click);
  TitleKeyPanel();
  if (keyboard) {
    // Forgets the key of an earlier opening. Otherwise confirming straight away would assign that
    // old key although the box is empty.
    captured_key_ = 0;
    captured_name_.clear();
    if (DUI::MControl* box = Control(kKeyBox)) {
      box->SetTitle(u"");
      box->SetFocus();
    }
  }
}

void ButtonPage::TitleKeyPanel() {
  // The panel is a dialog to a screen reader, named as the half it shows.
  DUI::MControl* panel = Control(kKeyPanel);
  DUI::MControl* key_title = Control(kKeyPanelTitle);
  DUI::MControl* repeat_title = Control(kRepeatPanelTitle);
  if (!panel || !key_title || !repeat_title) return;
  panel->SetTitle(key_title->IsVisible() ? key_title->GetTitle() : repeat_title->GetTitle());
}

// ShowPanel does the closing. It also sets the choices back to what the button has, so the radio
// clicked to open the panel does not stay checked for an assignment that was never made.
bool ButtonPage::CloseKeyPanel() {
  DUI::MControl* panel = Control(kKeyPanel);
  if (!panel || !panel->IsVisible()) return false;
  ShowPanel();
  return true;
}

// Works in two passes: first every choice is put in a neutral state, then the button's stored or
// default function is laid over it. Without the first pass, values of the previously selected
// button would remain.
void ButtonPage::ShowPanel() {
  // The worker runs this too (Refresh): only controls and the store here. Focus is only ever seen on
  // the UI thread, where a keyboard user leaving the panel goes on from the choice that opened it
  // rather than from the window's first control.
  const auto has_focus = [this](int id) {
    DUI::MControl* control = Control(id);
    return control && control->HasFocus();
  };
  // Has to be read before the panel is hidden, as hiding a focused control may take the focus from
  // it.
  const bool key_focus = std::any_of(std::begin(kKeyControls), std::end(kKeyControls), has_focus);
  const bool repeat_focus = std::any_of(std::begin(kRepeatControls), std::end(kRepeatControls), has_focus);
  if (DUI::MControl* panel = Control(kKeyPanel)) panel->SetVisible(false);
  if (key_focus || repeat_focus) {
    if (DUI::MControl* choice = Control(key_focus ? kChoiceKeyboard : kChoiceRepeatedClick))
      choice->SetFocus();
  }
  // Only the box's text is cleared. The captured key and its name are plain members belonging to
  // the UI thread, and this can run on the worker, so ShowKeyPanel clears them when the panel
  // opens.
  if (DUI::MControl* box = Control(kKeyBox)) box->SetTitle(u"");
  for (int id : {kModifierShift, kModifierCtrl, kModifierWin, kModifierAlt})
    if (auto* check = Dialog().GetControlAs<DUI::CCheckButton>(id)) check->SetCheck(false);
  if (auto* count = Dialog().GetControlAs<DUI::NumberEdit>(kRepeatCount)) count->SetValue(1);
  if (auto* interval = Dialog().GetControlAs<DUI::NumberEdit>(kRepeatInterval)) interval->SetValue(5);

  if (auto* radio = Dialog().GetControlAs<DUI::CRadioButton>(kChoiceMouse)) radio->SetCheck(true);
  auto select = [this](int list, int index) {
    if (auto* combo = Dialog().GetControlAs<DUI::MComboBox>(list)) combo->SetCurSel(index);
  };
  select(kMouseFunctionList, 0);
  select(kMultimediaList, kDefaultMultimediaItem);
  select(kMacroFunctionList, 0);
  select(kWindowsFunctionList, kDefaultWindowsItem);

  // DefaultFunction fills in only the type and the value, which is all that is read below. When
  // the device file names no function either, the neutral state set above is what stays on show.
  KeyAssignment stored;
  if (!Host().Store().GetKeyAssignment(Host().SessionState().current_profile, selected_key_, stored)) {
    // A button without a row does what the device file gives it (the right button its right click),
    // not the first mouse function.
    if (!DefaultFunction(selected_key_, stored)) return;
  }
  // Disabled has a radio but no list, so it has no entry in kListChoices and is settled before the
  // loop.
  if (stored.macro_type == kAssignDisabled) {
    if (auto* radio = Dialog().GetControlAs<DUI::CRadioButton>(kChoiceDisabled)) radio->SetCheck(true);
    return;
  }
  // The list item is found by the value AssignFromList stored from the item data, not by its
  // position, so the choice survives a list whose order has changed.
  for (const ListChoice& choice : kListChoices) {
    if (choice.type != stored.macro_type) continue;
    if (auto* combo = Dialog().GetControlAs<DUI::MComboBox>(choice.list))
      combo->SelectData(stored.macro_value);
    // A mouse function is the default choice already; its radio stays as it is.
    if (auto* radio = Dialog().GetControlAs<DUI::CRadioButton>(choice.radio)) radio->SetCheck(true);
  }
}

void ButtonPage::Refresh() {
  auto* list = Dialog().GetControlAs<DUI::DListBox>(kButtonList);
  // Without buttons there is no first key code to select, so the page stays as it is.
  if (!list || list->GetCount() == 0) return;
  selected_key_ = static_cast<int>(list->GetItemData(0));
  list->SetCurSel(0);
  if (auto* picture = Dialog().GetControlAs<DUI::MouseCtrl>(kMousePicture))
    picture->SetSelectKey(selected_key_);
  if (DUI::MControl* title = Control(kButtonPanelTitle)) title->SetTitle(list->GetItemText(0));
  ShowDescriptions();
  ShowPanel();
}

// Defaults go in first and stored texts over them. A button without a row in this profile thus
// loses the text of the profile shown before.
void ButtonPage::ShowDescriptions() {
  SetAllDefaultDescriptions();
  KeyAssignmentList stored;
  Host().Store().ListKeyAssignments(Host().SessionState().current_profile, stored);
  for (const auto& assignment : stored)
    SetDescription(assignment->key_code, FunctionDisplayName(assignment->macro_type, assignment->macro_value,
                                                             assignment->macro_desc));
}

// A key code that is not in the list is ignored, for instance a stored row for a button the
// current model lacks.
void ButtonPage::SetDescription(int key_code, const std::u16string& text) {
  auto* list = Dialog().GetControlAs<DUI::DListBox>(kButtonList);
  const int row = list ? list->FindData(key_code) : -1;
  if (row >= 0) list->SetItemDesc(row, text);
}

// Takes buttons_mutex_ because the device worker may replace the buttons meanwhile. The mutex is
// not recursive, so a caller must not hold it. An unknown key code gives an empty text.
std::u16string ButtonPage::DefaultDescription(int key_code) {
  std::lock_guard lock(buttons_mutex_);
  for (const DeviceButton& button : buttons_)
    if (button.key_value == key_code) return GetLanText(button.func_desc_text_id);
  return {};
}

// An entry whose func_type is 0 or less counts as naming no function. On false the caller's record
// is left untouched.
bool ButtonPage::DefaultFunction(int key_code, KeyAssignment& function) {
  std::lock_guard lock(buttons_mutex_);
  for (const DeviceButton& button : buttons_) {
    if (button.key_value != key_code || button.func_type <= 0) continue;
    function.macro_type = button.func_type;
    function.macro_value = button.func_value;
    return true;
  }
  return false;
}

// The lock is taken anew for each row inside DefaultDescription, so it must not be held around
// this loop.
void ButtonPage::SetAllDefaultDescriptions() {
  auto* list = Dialog().GetControlAs<DUI::DListBox>(kButtonList);
  for (int row = 0; list && row < list->GetCount(); ++row)
    list->SetItemDesc(row, DefaultDescription(static_cast<int>(list->GetItemData(row))));
}

// Key code 0 is the left button. The assigning methods call this before they store anything and
// stop on true; the message and the redrawn panel have then been dealt with here.
bool ButtonPage::LeftButtonLocked() {
  if (!left_button_lock_ || selected_key_ != 0) return false;
  Host().ShowMessageBox(text_id::kLeftButtonLockTitle, text_id::kLeftButtonLockMessage, kOneButton);
  ShowPanel();  // the choice the user clicked is not what the button has
  return true;
}

// Callers fill in only the function and its description; profile, layer and key code are set here.
// The button's text changes only when the store reports a positive result, so a refused save
// leaves the old description in the list.
bool ButtonPage::SaveButtonAssignment(KeyAssignment& record) {
  record.profile = Host().SessionState().current_profile;
  record.fn_layer = 0;
  record.key_code = selected_key_;
  if (Host().Store().SetKeyAssignment(record) <= 0) return false;
  SetDescription(record.key_code, record.macro_desc);
  return true;
}

void ButtonPage::AssignFromList(int type, int list_id) {
  if (LeftButtonLocked()) return;
  auto* combo = Dialog().GetControlAs<DUI::MComboBox>(list_id);
  const int index = combo ? combo->GetCurSel() : -1;
  if (index < 0) {
    ShowPanel();  // an empty list (no macro yet) assigns nothing
    return;
  }
  KeyAssignment record;
  record.macro_type = type;
  // The item data is the function's value, the same one ShowPanel later hands to SelectData.
  record.macro_value = static_cast<int>(combo->GetItemData(index));
  record.macro_desc = combo->GetItemText(index);
  SaveButtonAssignment(record);
  // For a macro the session state also gets the button and a change flag. Both are set before the
  // task is queued, so they are in place when the worker runs it.
  if (type == kAssignMacro) {
    DeviceSessionState& state = Host().SessionState();
    state.pending_macro_button = selected_key_;
    state.macro_changed = true;
  }
  Host().QueueTask(static_cast<int>(DeviceTask::WriteButtons));
}

void ButtonPage::AssignKeyboard() {
  if (LeftButtonLocked()) return;
  // The ticked boxes are combined into one mask: Ctrl and Alt together give kModifierBitCtrl |
  // kModifierBitAlt, stored in macro_value2 beside the key's usage.
  unsigned bits = 0;
  for (auto [id, bit] :
       {std::pair{kModifierShift, kModifierBitShift}, std::pair{kModifierCtrl, kModifierBitCtrl},
        std::pair{kModifierWin, kModifierBitWin}, std::pair{kModifierAlt, kModifierBitAlt}}) {
    auto* check = Dialog().GetControlAs<DUI::CCheckButton>(id);
    if (check && check->GetCheck()) bits |= bit;
  }
  KeyAssignment record;
  record.macro_type = kAssignKeyboard;
  record.macro_value = static_cast<int>(VirtualKeyToHidUsage(captured_key_));
  record.macro_value2 = static_cast<int>(bits);
  record.macro_desc = KeyboardDescription(bits, captured_key_ ? captured_name_ : std::u16string());
  // Either part is enough: Ctrl ticked with no key captured is still stored, as a modifier alone.
  // With neither, the method returns without ShowPanel, so the panel stays open for another try.
  if (record.macro_value <= 0 && record.macro_value2 <= 0) return;  // neither a key nor a modifier
  SaveButtonAssignment(record);
  // Must come after the boxes were read, because it unticks them. It also hides the panel and
  // moves the focus from the confirm button to the keyboard choice.
  ShowPanel();
  Host().QueueTask(static_cast<int>(DeviceTask::WriteButtons));
}

// Both fields are read before ShowPanel resets them to 1 click and interval 5. Typed numbers
// outside the limits are stored as the nearest limit instead of being refused.
void ButtonPage::AssignRepeatedClick() {
  if (LeftButtonLocked()) return;
  auto* interval = Dialog().GetControlAs<DUI::NumberEdit>(kRepeatInterval);
  auto* count = Dialog().GetControlAs<DUI::NumberEdit>(kRepeatCount);
  if (!interval || !count) return;
  KeyAssignment record;
  record.macro_type = kAssignRepeatedClick;
  record.macro_value = std::clamp(interval->GetValue(), kRepeatIntervalMin, kRepeatIntervalMax);
  record.macro_value2 = std::clamp(count->GetValue(), kRepeatCountMin, kRepeatCountMax);
  if (DUI::MControl* label = Control(kRepeatPanelTitle)) record.macro_desc = label->GetTitle();
  SaveButtonAssignment(record);
  ShowPanel();
  // ShowPanel has just checked the mouse radio, and repeated click has no entry in kListChoices to
  // correct that, so its radio is checked afterwards.
  if (auto* radio = Dialog().GetControlAs<DUI::CRadioButton>(kChoiceRepeatedClick)) radio->SetCheck(true);
  Host().QueueTask(static_cast<int>(DeviceTask::WriteButtons));
}

void ButtonPage::AssignDisabled() {
  if (LeftButtonLocked()) return;
  KeyAssignment record;
  record.macro_type = kAssignDisabled;
  // RestoreButton saves the value 0 to have a row deleted; a disabled button needs a row that
  // stays, hence 1.
  record.macro_value = 1;
  record.macro_desc = GetLanText(text_id::kDisabled);
  SaveButtonAssignment(record);
  Host().QueueTask(static_cast<int>(DeviceTask::WriteButtons));
}

void ButtonPage::RestoreButton() {
  // Allowed on the left button too: it gives back the function the lock protects.
  if (Host().ShowMessageBox(text_id::kRestoreTitle, text_id::kRestoreQuestion, kYesNo) != kYes) return;
  KeyAssignment record;
  record.macro_type = kAssignMouse;
  record.macro_value = 0;  // deletes the row
  SaveButtonAssignment(record);
  // Puts the model's text back after the save, which may have written the record's macro_desc,
  // left unset here. ShowPanel then finds no row and falls back to the device file's function.
  SetDescription(selected_key_, DefaultDescription(selected_key_));
  ShowPanel();
  Host().QueueTask(static_cast<int>(DeviceTask::WriteButtons));
}

// Affects the current profile only. The first button is selected while the old rows still exist,
// so the panel drawn by SelectButton can show an old assignment.
void ButtonPage::ResetAllButtons() {
  if (Host().ShowMessageBox(text_id::kRestoreTitle, text_id::kRestoreQuestion, kYesNo) != kYes) return;
  auto* list = Dialog().GetControlAs<DUI::DListBox>(kButtonList);
  if (list && list->GetCount() > 0) SelectButton(static_cast<int>(list->GetItemData(0)));
  SetAllDefaultDescriptions();
  Host().Store().DeleteKeyAssignments(Host().SessionState().current_profile);
  // Drawn a second time because the rows are gone only now; this pass shows the first button's
  // default.
  ShowPanel();
  Host().QueueTask(static_cast<int>(DeviceTask::WriteButtons));
}

bool ButtonPage::OnKeyInput(const DUI::KeyInput& key) {
  auto* box = Dialog().GetControlAs<DUI::KeyEdit>(kKeyBox);
  KeyEvent event;
  const KeyFieldUse use = UseInKeyField(box, key, event);
  // Only kKey goes on to be captured. Of the other answers, kConsumed swallows the key and the
  // rest leave it to the window.
  if (use != KeyFieldUse::kKey) return use == KeyFieldUse::kConsumed;
  // Shift, Ctrl and Alt come from their boxes; the logo keys have a key byte of their own. A held
  // modifier keeps the field armed for the key that goes with it.
  if (!key.down || IsSideModifierKey(event.key_code)) return true;
  // Nothing is stored yet: AssignKeyboard takes the key and its name from here when the user
  // confirms.
  captured_key_ = event.key_code;
  captured_name_ = event.name;
  box->SetTitle(event.name);
  box->Disarm();
  return true;
}
