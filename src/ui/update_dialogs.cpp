#include "ui/update_dialogs.h"

#include "base/text.h"
#include "catalogue/language.h"
#include "catalogue/text_ids.h"
#include "dui/common_controls.h"
#include "ui/popup_window.h"

namespace {
constexpr DUI::Color kWhite = 0xFFFFFFFFu;
constexpr int kButtonWidth = 100;
constexpr int kButtonHeight = 28;
constexpr DUI::Color kWarningRed = 0xFFC80A0Au;
constexpr int kProgressText = text_id::kDownloading;
constexpr int kFirmwareWarningText = text_id::kFlashWarning;
constexpr char16_t kFirmwareStatusAtStart[] = u"升级中";

std::u16string PercentText(std::u16string_view label, int percent) {
  return std::u16string(label) + u": " + IntToWide(percent) + u"%";
}
}  // namespace

UpdateProgressBase::~UpdateProgressBase() {
  std::lock_guard lock(mutex_);
  text_ = nullptr;
  bar_ = nullptr;
}

bool UpdateProgressBase::CreateOver(DUI::MWindow* parent) {
  if (!Create(parent, Title(), popup_window::kPopupWindowStyle, DUI::WS_EX_TOOLWINDOW | DUI::WS_EX_LAYERED,
              Size())) {
    return false;
  }
  CenterWindow();
  return true;
}

void UpdateProgressBase::DestroyWindow() {
  {
    std::lock_guard lock(mutex_);
    text_ = nullptr;
    bar_ = nullptr;
  }
  MDialog::DestroyWindow();
}

void UpdateProgressBase::KeepControls(DUI::MControl* text, DUI::MProgress* bar) {
  std::lock_guard lock(mutex_);
  text_ = text;
  bar_ = bar;
}

bool UpdateProgressBase::HasControls() const {
  std::lock_guard lock(mutex_);
  return text_ && bar_;
}

void UpdateProgressBase::SetCancelAllowed(bool allowed) {
  cancel_allowed_ = allowed;
  if (DUI::MControl* button = GetControl(kCancelButton)) button->SetVisible(allowed);
}

bool UpdateProgressBase::PreTranslateMessage(const DUI::KeyInput& key) {
  if (key_hook_ && key.down && !key.auto_repeat && key_hook_(key.qt_key, key.modifiers)) return true;
  return MDialog::PreTranslateMessage(key);
}

void UpdateProgressBase::DoCancel() {
  if (cancel_allowed_) EndDialog(DUI::kDoCancel);
}

void UpdateProgressBase::CreateCancelButton() {
  const DUI::Rect size = Size();
  const int left = (size.Width() - kButtonWidth) / 2;
  const int bottom = size.Height() - 10;
  DUI::MControl* button =
      CreateControl(u"MButton", kCancelButton, {left, bottom - kButtonHeight, left + kButtonWidth, bottom});
  button->SetTitle(GetLanText(text_id::kCancel));
  button->SetImage(u"img_button.png");
  button->SetTextColor(kWhite);
  button->SetVisible(cancel_allowed_);
}

DUI::LResult UpdateProgressBase::OnMessage(int id, int code, std::int64_t value) {
  if (id == kCancelButton && code == DUI::kNotifyClick) {
    DoCancel();
    return 1;
  }
  return MDialog::OnMessage(id, code, value);
}

void UpdateProgressBase::OnClose() {
  DoCancel();
}

void UpdateProgressBase::SetProgress(int percent, std::u16string_view text) {
  // The lock also keeps DestroyWindow from clearing the controls between the check and the use.
  std::lock_guard lock(mutex_);
  if (!text_ || !bar_) return;
  bar_->SetPos(percent);
  text_->SetTitle(text);
}

void UpdateProcessDlg::SetPercent(int percent) {
  SetProgress(percent, PercentText(GetLanText(kProgressText), percent));
}

bool UpdateProcessDlg::OnInitDialog() {
  bool ok = MDialog::OnInitDialog();
  ShowWindow(DUI::SW_SHOWNA);
  return ok;
}

void UpdateProcessDlg::InitUI() {
  SetBkMode(1, 16);
  SetBkImage(u"img_area_content.png");
  int w = Size().Width();
  DUI::MControl* text = CreateControl(u"MText", kText, {10, 30, w - 20, 50});
  text->SetTextColor(kWhite);
  text->SetAlignment(DUI::DT_LEFT | DUI::DT_VCENTER | DUI::DT_SINGLELINE);
  auto* bar = CreateControlAs<DUI::MProgress>(u"MProgress", kBar, {10, 60, w - 20, 80});
  if (bar) bar->SetRange(100);
  KeepControls(text, bar);
  CreateCancelButton();
}

void UpdateTipDlg::ShowProgress(int percent, std::u16string_view label) {
  SetProgress(percent, PercentText(label, percent));
}

void UpdateTipDlg::InitUI() {
  SetBkImage(u"img_upgrade_bkg.png");
  int w = Size().Width();
  DUI::MControl* warning = CreateControl(u"MText", kWarning, {20, 10, w - 20, 60});
  warning->SetTitle(GetLanText(kFirmwareWarningText));
  warning->SetTextColor(kWarningRed);
  warning->SetAlignment(DUI::DT_LEFT | DUI::DT_TOP | DUI::DT_WORDBREAK);
  DUI::MControl* status = CreateControl(u"MText", kText, {20, 60, w - 20, 80});
  status->SetTitle(kFirmwareStatusAtStart);
  status->SetAlignment(DUI::DT_LEFT | DUI::DT_VCENTER | DUI::DT_SINGLELINE);
  auto* bar = CreateControlAs<DUI::MProgress>(u"MProgress", kBar, {20, 80, w - 20, 116});
  if (bar) bar->SetRange(100);
  KeepControls(status, bar);
  CreateCancelButton();
}
