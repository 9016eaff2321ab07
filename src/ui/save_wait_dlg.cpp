#include "ui/save_wait_dlg.h"

#include "catalogue/language.h"
#include "catalogue/text_ids.h"
#include "dui/common_controls.h"
#include "dui/manager.h"
#include "ui/logo.h"
#include "ui/popup_window.h"

SaveWaitDlg::~SaveWaitDlg() {
  DestroyWindow();
}

void SaveWaitDlg::ShowNotice() {
  if (!IsWindow()) {
    if (!Create(parent_, kTitle, popup_window::kPopupWindowStyle, DUI::WS_EX_TOOLWINDOW,
                DUI::Rect{0, 0, kWidth, kHeight})) {
      return;
    }
    CenterWindow();
  }
  if (auto* bar = GetControlAs<DUI::MProgress>(kProgress)) {
    bar->SetPos(0);
    bar->SetRunning(true);
  }
  timers_.Start(*this, kHideTimer, kHideAfterMs);
  ShowWindow(DUI::SW_SHOW);
}

void SaveWaitDlg::HideNotice() {
  timers_.Stop(*this, kHideTimer);
  if (auto* bar = GetControlAs<DUI::MProgress>(kProgress)) bar->SetRunning(false);
  ShowWindow(DUI::SW_HIDE);
}

void SaveWaitDlg::Fire(int id) {
  if (id == kHideTimer) HideNotice();
}

void SaveWaitDlg::InitUI() {
  // Its own colour and edge, so the notice does not melt into the page it covers.
  SetBkColor(popup_window::kPopupBackground, popup_window::kPopupBackground);
  SetBorderColor(DUI::Manager::m_select_color.load());
  CreateLogo(*this, kLogo, {}, {10, 20, kWidth - 10, 80});
  DUI::MControl* text = CreateControl(u"MText", kText, {});
  text->SetTitle(GetLanText(text_id::kSavingNotice));
  text->SetTextColor(DUI::Manager::m_select_color.load());
  text->SetFontWidth(20);
  text->SetAlignment(DUI::DT_CENTER | DUI::DT_VCENTER | DUI::DT_SINGLELINE);
  if (auto* bar = CreateControlAs<DUI::MProgress>(u"MProgress2", kProgress, {})) bar->SetRange(100);
}

void SaveWaitDlg::UISize() {
  int w = GetClientRect().Width();
  if (GetControl(kLogo)->GetImage().empty()) {
    GetControl(kLogo)->SetRect({10, 20, w - 10, 80});  // the name in the logo's place
  } else {
    GetControl(kLogo)->SetRect({10, 10, 10, 10});  // natural size
  }
  GetControl(kText)->SetRect({10, 100, w - 10, 130});
  GetControl(kProgress)->SetRect({10, 130, w - 10, 150});
}
