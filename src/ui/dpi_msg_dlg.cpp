/*
 * Keeps one hidden window and reuses it for every DPI change. A call to Show off the UI thread
 * only records the value and posts kShowMessage; OnWindowMessage then calls Show again on the UI
 * thread, where the controls are filled and the hide timer started. The timer and the close button
 * both end in Hide.
 */
#include "ui/dpi_msg_dlg.h"

#include "base/text.h"
#include "catalogue/language.h"
#include "dui/common_controls.h"
#include "dui/manager.h"
#include "ui/popup_window.h"

namespace {
constexpr int kCloseTooltipText = 5;
constexpr DUI::Color kUnitColour = 0xFFC8C8C8u;
}  // namespace

// Destroyed here, while this class's overrides and timers_ still exist; in the base destructor
// virtual calls would no longer reach them.
DPIMsgDlg::~DPIMsgDlg() {
  DestroyWindow();
}

bool DPIMsgDlg::CreatePopup(DUI::MWindow* parent) {
  // Never the focus: the mouse's DPI button is pressed in a game, which must keep its keys.
  if (!Create(parent, kTitle, popup_window::kPopupWindowStyle, DUI::WS_EX_TOOLWINDOW | DUI::WS_EX_NOACTIVATE,
              DUI::Rect{0, 0, kWidth, kHeight})) {
    return false;
  }
  ShowWindow(DUI::SW_HIDE);
  return true;
}

DUI::Rect DPIMsgDlg::CornerRect(const DUI::Rect& work_area) {
  // For a work area of 0, 0, 1920, 1040 this gives 1618, 908, 1918, 1038, which is kWidth by
  // kHeight.
  return {work_area.right - 302, work_area.bottom - 132, work_area.right - 2, work_area.bottom - 2};
}

void DPIMsgDlg::MoveToCorner() {
  // The corner of the screen the main window is on, where the user looks.
  const DUI::MWindow* owner = GetParent();
  DUI::Rect corner = CornerRect(owner ? owner->GetScreenWorkArea() : DUI::Manager::GetWorkArea());
  MoveWindow(corner);
}

bool DPIMsgDlg::OnInitDialog() {
  // Top-most while still hidden: showing it only to hide it again would map a window for nothing.
  SetWindowPos(DUI::HWND_TOPMOST, 0, 0, 0, 0, DUI::SWP_NOMOVE | DUI::SWP_NOSIZE);
  MoveToCorner();
  return true;  // the controls wait for the first Show
}

void DPIMsgDlg::InitUI() {
  int w = kWidth;
  DUI::MControl* close = CreateControl(u"CImageButton", kCloseButton, {w - 36, 10, w - 6, 40});
  close->SetImage(u"sysbtn_close.png");
  close->SetTooltip(GetLanText(kCloseTooltipText));
  DUI::MControl* value = CreateControl(u"MText", kValueText, {10, 30, 170, 80}, u"1600");
  value->SetTitle(u"1600");
  value->SetTextColor(DUI::Manager::m_select_color.load());
  value->SetFontWidth(36);
  value->SetAlignment(DUI::DT_RIGHT | DUI::DT_VCENTER | DUI::DT_SINGLELINE);
  DUI::MControl* unit = CreateControl(u"MText", kUnitText, {170, 50, 310, 80}, u"DPI");
  unit->SetTitle(u"DPI");
  unit->SetTextColor(kUnitColour);
  unit->SetFontWidth(20);
  unit->SetAlignment(DUI::DT_LEFT | DUI::DT_BOTTOM | DUI::DT_SINGLELINE);
  // On the scale of 16000, a value of 1600 stands at a tenth of the bar.
  if (auto* bar = CreateControlAs<DUI::MProgress>(u"MProgress", kBar, {10, 80, w - 20, 100})) {
    bar->SetRange(kBarScale);
  }
}

void DPIMsgDlg::Show(int dpi) {
  // Stored before the thread check, so LastValue() has the new value even while the posted message
  // waits.
  last_value_ = dpi;
  if (!DUI::Manager::IsUiThread()) {
    PostMessage(kShowMessage, static_cast<DUI::WParam>(dpi));
    return;
  }
  if (!built_) {
    built_ = true;
    // The qualified call goes past this class's override, which builds no controls; built_ keeps a
    // later Show from creating them twice.
    MDialog::OnInitDialog();  // InitUI, then UISize
  }
  if (DUI::MControl* value = GetControl(kValueText)) value->SetTitle(IntToWide(dpi));
  if (auto* bar = GetControlAs<DUI::MProgress>(kBar)) bar->SetPos(dpi);
  // Placed again at each Show, as the main window may have moved to another screen since.
  MoveToCorner();
  ShowWindow(DUI::SW_SHOWNOACTIVATE);
  timers_.Start(*this, kHideTimer, kHideAfterMs);
  Invalidate();
}

void DPIMsgDlg::Hide() {
  // After a click on the close button the timer is still running, so it is stopped here.
  timers_.Stop(*this, kHideTimer);
  ShowWindow(DUI::SW_HIDE);
}

void DPIMsgDlg::Fire(int id) {
  if (id == kHideTimer) Hide();
}

DUI::LResult DPIMsgDlg::OnWindowMessage(unsigned message, DUI::WParam wparam, DUI::LParam lparam) {
  if (message == kShowMessage) {
    Show(static_cast<int>(wparam));
    return 0;
  }
  return MDialog::OnWindowMessage(message, wparam, lparam);
}

DUI::LResult DPIMsgDlg::OnMessage(int id, int code, std::int64_t value) {
  if (id == kCloseButton && code == DUI::kNotifyClick) {
    Hide();
    return 1;
  }
  return MDialog::OnMessage(id, code, value);
}
