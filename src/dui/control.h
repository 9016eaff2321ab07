// The base of every control. A control is made by MDialog::CreateControl from a class name, owned by its
// dialog and valid as long as the dialog object lives (its on-screen view may go earlier, with the window).
//
// Threads: every setter and getter may be called from any thread. The state lives in the control under its
// own lock; getters return the latest state; a setter called off the UI thread hands the refresh of the
// view to the UI thread, and refreshes arrive in the order of the calls, also relative to messages posted
// afterwards (MWindow::PostMessage). A refresh shows the state as it is when it runs, so the view is never
// older than the calls made before it, though it may already show later ones. On the UI thread setters
// apply at once. Notifications (clicks, selections) reach the owner's OnMessage on the UI thread only.
#pragma once

#include <cstdint>
#include <memory>
#include <mutex>
#include <string>
#include <string_view>

#include "dui/dui_types.h"

namespace DUI {

class MDialog;
class ControlView;  // the Qt side of a control, internal to this library

class MControl {
 public:
  virtual ~MControl();
  MControl(const MControl&) = delete;
  MControl& operator=(const MControl&) = delete;

  int GetID() const;
  // The class name it was created with (also for unknown names, which give a plain control).
  std::u16string GetClassName() const;
  MDialog* GetOwner() const;
  // The control it was created inside, or null for a control directly on the window.
  MControl* GetParentControl() const;

  // Position in pixels, relative to the parent control or else to the window's client area.
  void SetRect(const Rect& rect);
  Rect GetRect() const;
  void SetVisible(bool visible);
  // The control's own flag; a control inside a hidden parent keeps its flag.
  bool IsVisible() const;
  void SetEnabled(bool enabled);
  bool IsEnabled() const;
  void SetTooltip(std::u16string_view text);
  std::u16string GetTooltip() const;
  // The visible text (caption of a button, text of a label or edit). Also the accessible name.
  void SetTitle(std::u16string_view text);
  std::u16string GetTitle() const;
  // What a screen reader calls the control when its title, tooltip or label would not say it (a round
  // "?" whose tooltip is its help text); empty: those decide.
  void SetAccessibleName(std::u16string_view name);
  std::u16string GetAccessibleName() const;
  // Empty name: the Manager's font.
  void SetFontName(std::u16string_view family);
  std::u16string GetFontName() const;
  // Font size in pixels; 0 means the theme's default (14).
  void SetFontWidth(int pixels);
  int GetFontWidth() const;
  void SetFontBold(bool bold);
  // DT_* flags of dui_types.h.
  void SetAlignment(unsigned flags);
  unsigned GetAlignment() const;
  // 0 (alpha 0) means the theme's colour.
  void SetTextColor(Color color);
  Color GetTextColor() const;
  void SetBkColor(Color color);
  Color GetBkColor() const;
  // Skin image by file name (Manager::SkinFile). A missing file draws the built-in theme instead; an
  // image button draws the drawing beside it (the same name ending in ".svg") on the theme's face.
  void SetImage(std::u16string_view file);
  std::u16string GetImage() const;
  // Keyboard focus to this control (UI thread or queued).
  void SetFocus();
  // Whether this control holds the keyboard focus of its window. UI thread; false elsewhere.
  bool HasFocus() const;

 protected:
  MControl();

  // The lock of this control's state; derived classes keep their own state under it too. Never call
  // another control or the dialog while holding it.
  std::mutex& StateMutex() const;
  // Refreshes the view from the state: at once on the UI thread, else queued in call order.
  void UpdateView();
  // Reports (id, code, value) to the owning dialog's OnMessage. UI thread only (views call it).
  LResult Notify(int code, std::int64_t value);
  // Makes the Qt side. The base gives a plain, empty area. Called on the UI thread.
  virtual std::unique_ptr<ControlView> CreateView();

 private:
  friend class MDialog;
  friend class ControlView;
  struct Private;
  std::unique_ptr<Private> d_;
};

}  // namespace DUI
