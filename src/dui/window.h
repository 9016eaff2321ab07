// MWindow: one top-level window. Windows have the class name "MWindow" and can be found by their title.
//
// Threads: the object is made and destroyed on the UI thread. Every public operation may be called from
// any thread: off the UI thread it is queued to the UI thread in call order (getters read a copy of the
// window's state kept under a lock). The slots (On...) always run on the UI thread.
//
// Life: construct -> Create() (the window exists, hidden) -> ShowWindow / ShowModal -> DestroyWindow()
// (slots OnDestroy, then PostNcDestroy) -> destructor. The destructor removes a window that still exists
// without calling any slot, so call DestroyWindow first when the slots matter. Do not delete the object
// from inside one of its own slots; DestroyWindow itself may be called anywhere.
#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <string_view>

#include "dui/dui_types.h"

namespace DUI {

// A key press or release on a window, as Qt reports it; platform code decodes it further.
struct KeyInput {
  bool down = true;
  bool auto_repeat = false;
  int qt_key = 0;          // Qt::Key value
  unsigned modifiers = 0;  // Qt::KeyboardModifiers bits
  std::uint32_t native_scan_code = 0;
  std::uint32_t native_virtual_key = 0;
  std::u16string text;
};

class MWindow {
 public:
  MWindow();
  virtual ~MWindow();
  MWindow(const MWindow&) = delete;
  MWindow& operator=(const MWindow&) = delete;

  // Creates the window, hidden whatever `style` says (ShowWindow / ShowModal show it). `parent` may be
  // null; a window with a parent stays above it. `rect` is in screen pixels (position and size).
  // WS_POPUP makes it frameless and movable by dragging its caption area; WS_EX_TOOLWINDOW keeps it out
  // of the task bar; WS_EX_TOPMOST keeps it above other windows;
  // WS_EX_NOACTIVATE never gives it the keyboard focus. UI thread only. False if the window
  // exists already or there is no Qt application (Manager::SetInstance).
  bool Create(MWindow* parent, std::u16string_view title, std::uint32_t style, std::uint32_t ex_style,
              const Rect& rect);
  // True between Create and DestroyWindow.
  bool IsWindow() const;
  // Opaque handle of the window: inside Qt code it is the window's QWidget*. Null without a window and
  // off the UI thread.
  void* GetSafeHwnd() const;
  MWindow* GetParent() const;

  std::u16string GetTitle() const;
  void SetTitle(std::u16string_view title);

  // Centres on the parent when it is visible, otherwise on the screen's work area.
  void CenterWindow();
  // SW_* command; returns whether the window was visible before (false without a window).
  virtual bool ShowWindow(int command);
  bool IsWindowVisible() const;
  bool IsIconic() const;
  bool IsZoomed() const;
  // Shows it normally, raises it and asks for activation (a second start brings the first forward).
  void SetForegroundWindow();
  // The last slot: runs OnDestroy, removes the window (its controls keep their state but lose their
  // views), then PostNcDestroy. Posted messages and timers stop. Does nothing without a window.
  virtual void DestroyWindow();

  // Starts or restarts timer `id` (ticks reach OnTimer(id)); false without a window or for ms <= 0.
  bool SetTimer(int id, int ms);
  bool KillTimer(int id);

  // {0, 0, width, height}.
  Rect GetClientRect() const;
  // Position and size on the screen.
  Rect GetWindowRect() const;
  // The work area (without panels and docks) of the screen the window is on, in screen pixels. UI
  // thread; elsewhere, and without a window, the primary screen's (Manager::GetWorkArea).
  Rect GetScreenWorkArea() const;
  // insert_after: HWND_TOP, HWND_TOPMOST, HWND_NOTOPMOST; flags SWP_*.
  bool SetWindowPos(int insert_after, int x, int y, int cx, int cy, unsigned flags);
  bool MoveWindow(const Rect& rect);

  // Queues a message for OnWindowMessage on the UI thread; messages arrive in the order they were posted
  // (from one thread). False without a window; messages still queued when the window goes are dropped.
  bool PostMessage(unsigned message, WParam wparam = 0, LParam lparam = 0);

  // Repaints the window and its controls.
  void Invalidate();
  // Height of the band at the top by which a frameless window is dragged. 50 until set.
  void SetCaptionHeight(int pixels);
  // The name screen readers give the window, for a window whose title is a key (FindWindow) rather
  // than words; empty: the title. UI thread or queued.
  void SetAccessibleTitle(std::u16string_view name);
  // Window icon from a skin file (Manager::SkinFile).
  void SetWindowIcon(std::u16string_view file);

  // A window that exists with this class name (GetWindowClassName) and title, or null. Use the result on
  // the UI thread; from other threads use PostMessageTo.
  static MWindow* FindWindow(std::u16string_view class_name, std::u16string_view title);
  // Posts to every existing window with that title; returns how many got it. Any thread.
  static int PostMessageTo(std::u16string_view title, unsigned message, WParam wparam = 0, LParam lparam = 0);

 protected:
  virtual std::u16string GetWindowClassName() const { return u"MWindow"; }
  virtual std::u16string GetSuperClassName() const { return u"MWindow"; }
  // Posted messages. The default handles WM_CLOSE (calls OnClose) and returns 0 for everything else.
  virtual LResult OnWindowMessage(unsigned message, WParam wparam, LParam lparam);
  // Keys pressed on the window before any control sees them; true consumes the key.
  virtual bool PreTranslateMessage(const KeyInput& key);
  // Escape reached the window (no control used it); true when it did something. The default does
  // nothing; a modal dialog cancels.
  virtual bool OnCancelKey() { return false; }
  virtual void OnCreate() {}
  // Once, after the window's first paint: posted from it, so the frame is on the screen by then. Work
  // the user does not see in the first frame can wait for it.
  virtual void OnFirstPaint() {}
  // The default minimises the window.
  virtual void OnMinimize();
  // The default toggles between maximised and normal.
  virtual void OnMaximize();
  virtual void OnSize(int width, int height);
  virtual void OnTimer(int id);
  // Mouse on the window's own background (not on a control), client coordinates.
  virtual void OnLButtonDown(int x, int y);
  virtual void OnLButtonUp(int x, int y);
  virtual void OnLButtonDblClk(int x, int y);
  virtual void OnRButtonUp(int x, int y);
  virtual void OnMouseMove(int x, int y);
  // The desktop asked to close the window (or WM_CLOSE arrived). The default hides it.
  virtual void OnClose();
  virtual void OnDestroy() {}
  virtual void PostNcDestroy() {}

 private:
  friend class MDialog;
  friend struct WindowAccess;
  bool NeverActivates() const;  // WS_EX_NOACTIVATE; UI thread
  // Runs after the window exists, before Create returns; MDialog uses it for OnInitDialog.
  virtual void InitializeWindow() {}
  struct Private;
  std::unique_ptr<Private> d_;
};

}  // namespace DUI
