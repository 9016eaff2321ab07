// The saving notice: a small window with the logo, "saving" text and a running bar, shown after a
// setting changed and hidden 2 s after the last change. Made on first use, then reused; never modal.
//
// Threads: UI thread (the first ShowNotice creates the window).
#pragma once

#include "dui/dialog.h"
#include "ui/ui_timers.h"

class SaveWaitDlg : public DUI::MDialog, public TimedWindow {
 public:
  static constexpr char16_t kTitle[] = u"SaveWaitDlg";
  static constexpr int kWidth = 500;
  static constexpr int kHeight = 200;
  static constexpr int kHideTimer = 200;
  static constexpr int kHideAfterMs = 2000;
  static constexpr int kLogo = 31;
  static constexpr int kText = 32;
  static constexpr int kProgress = 33;

  // `parent` is the main window; `timers` must outlive this object.
  SaveWaitDlg(DUI::MWindow* parent, UiTimers& timers) : parent_(parent), timers_(timers) {}
  ~SaveWaitDlg() override;

  // Creates the window on first use (centred over the parent), then restarts the bar and the 2 s
  // timer and shows the window.
  void ShowNotice();
  // Hides it at once and stops its timer (ClosePopups).
  void HideNotice();

  DUI::MWindow& Window() override { return *this; }
  void Fire(int id) override;

 protected:
  void InitUI() override;
  void UISize() override;
  void OnTimer(int id) override { Fire(id); }

 private:
  DUI::MWindow* parent_;
  UiTimers& timers_;
};
