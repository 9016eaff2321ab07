// The DPI popup: the new DPI value in the bottom-right corner of the work area, above other windows,
// hidden 2 s after the last Show.
//
// The window exists from the start, hidden; its controls are built by the first Show, since many runs
// never show it and building them was a measurable part of start-up.
//
// Threads: Create, OnInitDialog and the timer on the UI thread; Show from any thread (the worker shows
// a stage the mouse changed): off the UI thread it posts itself there.
#pragma once

#include <atomic>

#include "dui/dialog.h"
#include "dui/window_messages.h"
#include "ui/ui_timers.h"

class DPIMsgDlg : public DUI::MDialog, public TimedWindow {
 public:
  static constexpr char16_t kTitle[] = u"DPIMsgDlg";
  static constexpr int kWidth = 300;
  static constexpr int kHeight = 130;
  static constexpr int kHideTimer = 100;
  static constexpr int kHideAfterMs = 2000;
  static constexpr int kCloseButton = 30;
  static constexpr int kValueText = 31;
  static constexpr int kUnitText = 32;
  static constexpr int kBar = 33;
  static constexpr int kBarScale = 16000;
  static constexpr unsigned kShowMessage = DUI::WM_USER + 1;  // wparam: the value

  explicit DPIMsgDlg(UiTimers& timers) : timers_(timers) {}
  ~DPIMsgDlg() override;

  // Creates the hidden window (tool window, 300 x 130) over `parent`, without its controls. UI thread.
  bool CreatePopup(DUI::MWindow* parent);
  // Shows `dpi` in the corner and (re)starts the 2 s timer.
  void Show(int dpi);
  int LastValue() const { return last_value_.load(); }
  // The corner rectangle in a work area: 302 from its right edge, 132 from its bottom, 2 from both.
  static DUI::Rect CornerRect(const DUI::Rect& work_area);

  DUI::MWindow& Window() override { return *this; }
  void Fire(int id) override;

 protected:
  bool OnInitDialog() override;
  void InitUI() override;
  DUI::LResult OnMessage(int id, int code, std::int64_t value) override;
  DUI::LResult OnWindowMessage(unsigned message, DUI::WParam wparam, DUI::LParam lparam) override;
  void OnTimer(int id) override { Fire(id); }

 private:
  void MoveToCorner();
  void Hide();
  UiTimers& timers_;
  bool built_ = false;  // UI thread
  std::atomic<int> last_value_{1600};
};
