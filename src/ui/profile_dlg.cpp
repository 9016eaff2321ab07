/*
 * Shows the stored profiles in a modal list where one can be chosen, renamed, imported or
 * exported. Renaming goes straight to the store, while the other actions are posted to the owner
 * window as kProfileMessage, with wParam 0 for choose, 1 for import and 2 for export, and the
 * profile number as lParam. name_changed_ and profile_ carry a rename over to a later import or
 * export.
 */
#include "ui/profile_dlg.h"

#include "base/text.h"
#include "catalogue/language.h"
#include "catalogue/text_ids.h"
#include "dui/common_controls.h"
#include "dui/list_controls.h"
#include "features/default_names.h"
#include "store/config_store.h"
#include "ui/popup_window.h"

namespace {
constexpr int kMargin = 10;
constexpr int kButtonHeight = 32;
constexpr int kHintHeight = 36;  // two lines

// Swaps the placeholder by hand instead of formatting, so a translation without %d is shown as it
// stands.
std::u16string RenameHint() {
  std::u16string text = GetLanText(text_id::kRenameProfileHint);
  const size_t at = text.find(u"%d");
  if (at != std::u16string::npos) text.replace(at, 2, IntToWide(ProfileDlg::kMaxNameLength));
  return text;
}
}  // namespace

std::u16string ProfileDlg::ShownName(const std::u16string& stored) {
  return ProfileDisplayName(stored, GetLanText(text_id::kProfileWord));
}

int ProfileDlg::Run(int left, int top) {
  // A window that could not be created gives -1, which is neither the OK nor the cancel result.
  if (!Create(&owner_, kTitle, popup_window::kPopupWindowStyle, DUI::WS_EX_TOOLWINDOW,
              DUI::Rect{left, top, left + kWidth, top + kHeight}))
    return -1;
  // kTitle names the window for the desktop; a screen reader says the word the user knows.
  SetAccessibleTitle(GetLanText(text_id::kProfileWord));
  const int result = ShowModal(1);
  DestroyWindow();
  return result;
}

void ProfileDlg::InitUI() {
  // Laid out from the bottom up: buttons, hint, then the list in what remains. The hint starts 82
  // above the bottom edge (10 + 32 + 4 + 36) and the list ends 4 higher.
  const int hint_top = kHeight - kMargin - kButtonHeight - 4 - kHintHeight;
  const int list_bottom = hint_top - 4;
  auto* list =
      CreateControlAs<DUI::DListBox>(u"DListBox", kList, {kMargin, kMargin, kWidth - kMargin, list_bottom});
  if (list) {
    list->SetRenameKey(true);
    list->SetEditLimit(kMaxNameLength);
    list->SetAccessibleName(GetLanText(text_id::kProfileWord));
    ProfileList profiles;
    store_.ListProfiles(profiles);
    for (const auto& profile : profiles) {
      // The profile number travels as the item's data, so later steps never depend on the row
      // index or the shown text matching the store.
      const int index = list->AddItem(ShownName(profile->name), profile->profile);
      if (profile->profile == profile_) list->SetCurSel(index);
    }
  }
  if (DUI::MControl* hint = CreateControl(u"MText", kRenameHint,
                                          {kMargin, hint_top, kWidth - kMargin, hint_top + kHintHeight})) {
    hint->SetTitle(RenameHint());
    hint->SetAlignment(DUI::DT_LEFT | DUI::DT_VCENTER | DUI::DT_WORDBREAK);
  }
  // Three margins are taken off: left, middle and right. The export button runs to the right
  // margin, so it takes the odd unit if the width does not divide evenly.
  const int half = (kWidth - 3 * kMargin) / 2;
  const int top = kHeight - kMargin - kButtonHeight;
  CreateControl(u"MButton", kImportButton, {kMargin, top, kMargin + half, top + kButtonHeight})
      ->SetTitle(GetLanText(text_id::kImport));
  CreateControl(u"MButton", kExportButton, {2 * kMargin + half, top, kWidth - kMargin, top + kButtonHeight})
      ->SetTitle(GetLanText(text_id::kExport));
}

int ProfileDlg::SelectedProfile() const {
  auto* list = GetControlAs<DUI::DListBox>(kList);
  const std::int64_t data = list ? list->GetCurData() : -1;
  // Profile numbers start at 1; anything lower means the list gave no usable choice, and the
  // current profile stands in.
  return data > 0 ? static_cast<int>(data) : profile_;
}

// Queued, so this returns before the owner acts, and several posts arrive in the order they were
// made.
void ProfileDlg::Post(int kind, int profile) {
  owner_.PostMessage(popup_window::kProfileMessage, static_cast<DUI::WParam>(kind), profile);
}

void ProfileDlg::OnRename(int index) {
  auto* list = GetControlAs<DUI::DListBox>(kList);
  if (!list) return;
  const int profile = static_cast<int>(list->GetItemData(index));
  const std::u16string typed = list->GetItemText(index);  // the list never reports an empty name
  // The number is tested first, so the store is not asked to rename an invalid profile. On refusal
  // the row goes back to the stored name.
  if (profile < 1 || !store_.RenameProfile(profile, typed)) {
    std::u16string stored;
    store_.GetProfileName(profile, stored);
    list->SetItemText(index, ShownName(stored));
    return;
  }
  name_changed_ = true;
  // The renamed profile becomes the one SelectedProfile falls back on.
  profile_ = profile;
  if (renamed_) renamed_();
}

DUI::LResult ProfileDlg::OnMessage(int id, int code, std::int64_t value) {
  const int index = static_cast<int>(value);
  if (id == kList) {
    auto* list = GetControlAs<DUI::DListBox>(kList);
    if (code == DUI::DListBox::kNotifyActivate && list) {
      Post(0, static_cast<int>(list->GetItemData(index)));
      DoOK();
    } else if (code == DUI::DListBox::kNotifyContextMenu && list && index >= 0) {
      list->EditItem(index);
    } else if (code == DUI::DListBox::kNotifyRename) {
      OnRename(index);
    }
    return 1;
  }
  if ((id == kImportButton || id == kExportButton) && code == DUI::kNotifyClick) {
    const int profile = SelectedProfile();
    // A renamed profile is made current first, so that the window shows the name it now has.
    if (name_changed_) Post(0, profile);
    // With profile 3 selected after a rename, export posts (0, 3) and then (2, 3).
    Post(id == kImportButton ? 1 : 2, profile);
    DoOK();
    return 1;
  }
  return MDialog::OnMessage(id, code, value);
}
