#include "ui/record_edit_dlg.h"

#include "catalogue/language.h"
#include "catalogue/text_ids.h"
#include "dui/common_controls.h"
#include "features/key_capture.h"
#include "ui/popup_window.h"

namespace {
constexpr DUI::Color kBackground = 0xFF1A1A1Au;
}  // namespace

bool RecordEditDlg::AskKey(DUI::MWindow* parent, KeyEvent& key) {
  RecordEditDlg dialog;
  if (!dialog.Create(parent, kTitle, popup_window::kPopupWindowStyle, 0, DUI::Rect{0, 0, kWidth, kHeight}))
    return false;
  dialog.SetBkColor(kBackground, kBackground);
  dialog.CenterWindow();
  const int result = dialog.ShowModal(1);
  dialog.DestroyWindow();
  if (result != DUI::kDoOK || dialog.captured_.key_code == 0) return false;
  key = dialog.captured_;
  return true;
}

void RecordEditDlg::InitUI() {
  const int w = kWidth;
  DUI::MControl* close = CreateControl(u"CImageButton", kCloseButton, {w - 34, 10, w - 12, 32});
  close->SetImage(u"sysbtn_close.png");
  close->SetTooltip(GetLanText(text_id::kCloseTooltip));
  DUI::MControl* hint = CreateControl(u"MText", kHint, {20, 4, w - 44, 46});
  hint->SetTitle(GetLanText(text_id::kPressAKey));
  hint->SetAlignment(DUI::DT_LEFT | DUI::DT_VCENTER | DUI::DT_WORDBREAK);
  DUI::MControl* box = CreateControl(u"KeyEdit", kKeyBox, {20, 48, w - 20, 80});
  CreateControl(u"MButton2", kOkButton, {w - 230, 100, w - 130, 134})->SetTitle(GetLanText(text_id::kOk));
  CreateControl(u"MButton3", kCancelButton, {w - 120, 100, w - 20, 134})
      ->SetTitle(GetLanText(text_id::kCancel));
  box->SetFocus();
}

DUI::LResult RecordEditDlg::OnMessage(int id, int code, std::int64_t value) {
  if (code == DUI::kNotifyClick && id == kOkButton) {
    DoOK();
    return 1;
  }
  if (code == DUI::kNotifyClick && (id == kCancelButton || id == kCloseButton)) {
    DoCancel();
    return 1;
  }
  return MDialog::OnMessage(id, code, value);
}

bool RecordEditDlg::PreTranslateMessage(const DUI::KeyInput& key) {
  KeyEvent event;
  const KeyFieldUse use = UseInKeyField(GetControlAs<DUI::KeyEdit>(kKeyBox), key, event);
  if (use == KeyFieldUse::kPass) return MDialog::PreTranslateMessage(key);
  if (use == KeyFieldUse::kKey && key.down) {
    captured_ = event;
    GetControl(kKeyBox)->SetTitle(event.name);
    GetControlAs<DUI::KeyEdit>(kKeyBox)->Disarm();
  }
  return true;
}
