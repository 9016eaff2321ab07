// The macro page's event editor: a small window (360 x 150, centred over its parent) that captures
// one key from the keyboard, as the button page's key box does, for the macro page to insert.
//
// Threads: UI thread.
#pragma once

#include <string>

#include "dui/dialog.h"
#include "platform/key_event.h"

class RecordEditDlg : public DUI::MDialog {
 public:
  static constexpr char16_t kTitle[] = u"RecordEditDlg";
  static constexpr int kWidth = 360;
  static constexpr int kHeight = 150;
  static constexpr int kHint = 10;
  static constexpr int kKeyBox = 11;
  static constexpr int kOkButton = 12;
  static constexpr int kCancelButton = 13;
  static constexpr int kCloseButton = 14;

  // Runs the editor over parent; true with the key when the user pressed one and chose OK.
  static bool AskKey(DUI::MWindow* parent, KeyEvent& key);

  // The key captured so far (key_code 0: none).
  const KeyEvent& Captured() const { return captured_; }

 protected:
  void InitUI() override;
  DUI::LResult OnMessage(int id, int code, std::int64_t value) override;
  bool PreTranslateMessage(const DUI::KeyInput& key) override;

 private:
  KeyEvent captured_;
};
