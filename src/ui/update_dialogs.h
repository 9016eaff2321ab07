// The two progress windows of the updates: UpdateProcessDlg (software download, progress by message
// 1694) and UpdateTipDlg (firmware flash, progress by direct calls from the update thread and the
// worker). Each has a Cancel button that ends its modal run with kDoCancel (the window's owner then calls
// the download off); the firmware window takes it back once the flash begins, since a flash broken off
// leaves the mouse in update mode.
//
// Progress may arrive after the window is gone: both keep their text and bar behind a lock and clear
// them when the window is destroyed, and every update checks them first, so a late update does nothing.
//
// Threads: Create / Run / DestroyWindow on the UI thread; SetPercent and ShowProgress from any thread.
#pragma once

#include <atomic>
#include <functional>
#include <mutex>
#include <string>
#include <string_view>

#include "dui/dialog.h"

namespace DUI {
class MControl;
class MProgress;
}  // namespace DUI

class UpdateProgressBase : public DUI::MDialog {
 public:
  static constexpr int kText = 31;
  static constexpr int kBar = 32;
  static constexpr int kCancelButton = 33;

  ~UpdateProgressBase() override;
  // Creates it centred over `parent` (hidden); false when the window could not be made. UI thread.
  bool CreateOver(DUI::MWindow* parent);
  // Clears the text and bar first, then destroys the window.
  void DestroyWindow() override;
  // The bar at `percent` and the status text; nothing once the window is gone.
  void SetProgress(int percent, std::u16string_view text);
  // True while the window's text and bar exist.
  bool HasControls() const;
  // While false the Cancel button is hidden and Cancel, Escape and the desktop's close do nothing.
  // True at first. Any thread.
  void SetCancelAllowed(bool allowed);
  bool CancelAllowed() const { return cancel_allowed_.load(); }
  void DoCancel() override;
  // Key presses the window answers while this one is modal (the --simulate shortcuts, which must work
  // during a flash); true from the hook consumes the key. UI thread, before ShowModal.
  void SetKeyHook(std::function<bool(int qt_key, unsigned modifiers)> hook) { key_hook_ = std::move(hook); }
  bool PreTranslateMessage(const DUI::KeyInput& key) override;

 protected:
  virtual std::u16string_view Title() const = 0;
  virtual DUI::Rect Size() const = 0;
  // Remembers the text and bar made by InitUI.
  void KeepControls(DUI::MControl* text, DUI::MProgress* bar);
  // The Cancel button along the bottom edge.
  void CreateCancelButton();
  DUI::LResult OnMessage(int id, int code, std::int64_t value) override;
  void OnClose() override;

 private:
  std::atomic<bool> cancel_allowed_{true};
  std::function<bool(int, unsigned)> key_hook_;
  mutable std::mutex mutex_;
  DUI::MControl* text_ = nullptr;
  DUI::MProgress* bar_ = nullptr;
};

class UpdateProcessDlg : public UpdateProgressBase {
 public:
  static constexpr char16_t kTitle[] = u"UpdateProcessDlg";
  // Message 1694: the bar at `percent`, the text "<text 590>: <percent>%".
  void SetPercent(int percent);

 protected:
  std::u16string_view Title() const override { return kTitle; }
  DUI::Rect Size() const override { return {0, 0, 360, 136}; }
  bool OnInitDialog() override;
  void InitUI() override;
};

class UpdateTipDlg : public UpdateProgressBase {
 public:
  static constexpr char16_t kTitle[] = u"UpdateTipDlg";
  static constexpr int kWarning = 31;  // the warning above the status line (shares the id of the status line)
  // The status line "<label>: <percent>%" and the bar at `percent`.
  void ShowProgress(int percent, std::u16string_view label);

 protected:
  std::u16string_view Title() const override { return kTitle; }
  DUI::Rect Size() const override { return {0, 0, 391, 166}; }
  void InitUI() override;
};
