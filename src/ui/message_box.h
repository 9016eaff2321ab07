// The skinned question and notice box, and ShowMessageBox that runs one.
//
// Threads: UI thread.
#pragma once

#include <string>
#include <string_view>

#include "dui/dialog.h"

namespace DUI {
class MWindow;
}

class CUIMessageBox : public DUI::MDialog {
 public:
  static constexpr char16_t kTitle[] = u"MessageBox";
  static constexpr int kWidth = 430;
  static constexpr int kHeight = 230;
  static constexpr int kOneButton = 0;
  static constexpr int kTwoButtons = 4;
  // Control ids.
  static constexpr int kTitleText = 31;
  static constexpr int kMessageText = 32;
  static constexpr int kFirstButton = 33;
  static constexpr int kSecondButton = 34;

  void SetTexts(std::u16string_view title, std::u16string_view message);
  // 0 one button, 4 two buttons, anything else none.
  void SetButtonMode(int mode) { button_mode_ = mode; }

 protected:
  bool OnInitDialog() override;
  void InitUI() override;
  void UISize() override;
  DUI::LResult OnMessage(int id, int code, std::int64_t value) override;
  // A close request (ClosePopups posts one) ends the box with the second button's value.
  DUI::LResult OnWindowMessage(unsigned message, DUI::WParam wparam, DUI::LParam lparam) override;

 private:
  std::u16string title_;
  std::u16string message_;
  int button_mode_ = kOneButton;
};

// Builds a box with these texts and buttons over `parent` (may be null), centres it, runs it modally
// and destroys it. Returns 1 for the first button, 2 for the second; a box closed any other way (the
// desktop, ClosePopups) or that could not be made returns 2, so that a question is never taken as
// accepted by accident.
int ShowMessageBox(DUI::MWindow* parent, std::u16string_view title, std::u16string_view message, int buttons);
