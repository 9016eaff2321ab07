/*
 * Builds and runs a modal box with a title, a message and up to two buttons. ShowMessageBox sets
 * the texts and the button mode before it creates the window, because InitUI reads them to make
 * the controls and UISize to place them. Clicks and a close request end the modal loop through
 * DoOK or DoCancel, and that result becomes the caller's answer.
 */
#include "ui/message_box.h"

#include "catalogue/language.h"
#include "dui/common_controls.h"
#include "dui/manager.h"
#include "dui/window_messages.h"
#include "ui/popup_window.h"

namespace {
constexpr DUI::Color kWhite = 0xFFFFFFFFu;
constexpr int kFontWidth = 16;
constexpr int kBackgroundBorder = 30;
constexpr int kButtonWidth = 100;
constexpr int kButtonGap = 40;
}  // namespace

// Copies both views into the box's own strings, so the caller's text need not outlive this call.
void CUIMessageBox::SetTexts(std::u16string_view title, std::u16string_view message) {
  title_ = title;
  message_ = message;
}

bool CUIMessageBox::OnInitDialog() {
  bool ok = MDialog::OnInitDialog();
  // Only the stacking order changes: the two flags make the zero position and size ignored.
  SetWindowPos(DUI::HWND_TOPMOST, 0, 0, 0, 0, DUI::SWP_NOMOVE | DUI::SWP_NOSIZE);
  // The window's title is the key other windows find it by; a screen reader reads the box's own.
  SetAccessibleTitle(title_);
  // A question starts on its safe answer: Return alone never confirms a reset or a deletion.
  if (DUI::MControl* start = GetControl(button_mode_ == kTwoButtons ? kSecondButton : kFirstButton))
    start->SetFocus();
  return ok;
}

void CUIMessageBox::InitUI() {
  // A box of its own colour and edge: over the page of the same dark colour it would seem to cut the
  // page's labels off mid-word.
  SetBkColor(popup_window::kPopupBackground, popup_window::kPopupBackground);
  SetBorderColor(DUI::Manager::m_select_color.load());
  SetBkImage(u"bk_prompt.png");
  SetBkMode(1, kBackgroundBorder);
  // Controls are created with an empty rectangle; UISize gives them their place.
  auto text = [this](int id, const std::u16string& value, unsigned align) {
    DUI::MControl* control = CreateControl(u"MText", id, {}, value);
    control->SetTitle(value);
    control->SetFontWidth(kFontWidth);
    control->SetTextColor(kWhite);
    control->SetAlignment(align);
  };
  text(kTitleText, title_, DUI::DT_CENTER | DUI::DT_VCENTER | DUI::DT_SINGLELINE);
  text(kMessageText, message_, DUI::DT_CENTER | DUI::DT_VCENTER | DUI::DT_WORDBREAK);
  auto button = [this](int id, int text_id) {
    DUI::MControl* control = CreateControl(u"MButton", id, {});
    control->SetTitle(GetLanText(text_id));
    control->SetImage(u"img_button.png");
    control->SetFontWidth(kFontWidth);
    control->SetTextColor(kWhite);
  };
  // UISize branches on the same two modes and uses the buttons it expects without a null check, so
  // the two functions must change together. Any other mode creates no button.
  if (button_mode_ == kOneButton) {
    button(kFirstButton, 20);
  } else if (button_mode_ == kTwoButtons) {
    button(kFirstButton, 23);
    button(kSecondButton, 25);
  }
}

void CUIMessageBox::UISize() {
  DUI::Rect client = GetClientRect();
  int w = client.Width();
  int h = client.Height();
  GetControl(kTitleText)->SetRect({20, 15, w - 20, 45});
  // The message ends at h - 50, exactly where the buttons begin; a height of 230 gives it 50 to
  // 180.
  GetControl(kMessageText)->SetRect({20, 50, w - 20, h - 50});
  if (button_mode_ == kOneButton) {
    GetControl(kFirstButton)->SetRect({60, h - 50, w - 60, h - 14});
  } else if (button_mode_ == kTwoButtons) {
    // The pair sits evenly around the middle. With a client width of 430 the centre is 215, so the
    // first button spans 95 to 195 and the second 235 to 335, 40 apart.
    int centre = w / 2;
    GetControl(kFirstButton)
        ->SetRect({centre - kButtonGap / 2 - kButtonWidth, h - 50, centre - kButtonGap / 2, h - 14});
    GetControl(kSecondButton)
        ->SetRect({centre + kButtonGap / 2, h - 50, centre + kButtonGap / 2 + kButtonWidth, h - 14});
  }
}

DUI::LResult CUIMessageBox::OnMessage(int id, int code, std::int64_t value) {
  if (code == DUI::kNotifyClick && id == kFirstButton) {
    DoOK();
    return 1;
  }
  if (code == DUI::kNotifyClick && id == kSecondButton) {
    DoCancel();
    return 1;
  }
  return MDialog::OnMessage(id, code, value);
}

DUI::LResult CUIMessageBox::OnWindowMessage(unsigned message, DUI::WParam wparam, DUI::LParam lparam) {
  // Not passed on to the base: the request only ends the modal loop, and ShowMessageBox destroys
  // the window once ShowModal has returned.
  if (message == DUI::WM_CLOSE) {
    DoCancel();
    return 0;
  }
  return MDialog::OnWindowMessage(message, wparam, lparam);
}

int ShowMessageBox(DUI::MWindow* parent, std::u16string_view title, std::u16string_view message,
                   int buttons) {
  CUIMessageBox box;
  box.SetTexts(title, message);
  box.SetButtonMode(buttons);
  if (!box.Create(parent, CUIMessageBox::kTitle, popup_window::kPopupWindowStyle,
                  DUI::WS_EX_TOOLWINDOW | DUI::WS_EX_LAYERED,
                  DUI::Rect{0, 0, CUIMessageBox::kWidth, CUIMessageBox::kHeight})) {
    return DUI::kDoCancel;
  }
  box.CenterWindow();
  int result = box.ShowModal(1);
  box.DestroyWindow();
  return result == DUI::kDoOK ? DUI::kDoOK : DUI::kDoCancel;
}
