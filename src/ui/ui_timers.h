// The timers of the secondary windows behind an interface, so that tests move time by hand instead of
// sleeping. The product's timers are the windows' own (MWindow::SetTimer, ticking into OnTimer).
//
// Threads: Start and Stop from any thread (window timers queue themselves to the UI thread); a timer
// fires on the UI thread.
#pragma once

namespace DUI {
class MWindow;
}

// A window whose timers go through UiTimers. Fire is what a tick of timer `id` runs.
class TimedWindow {
 public:
  virtual ~TimedWindow() = default;
  virtual DUI::MWindow& Window() = 0;
  virtual void Fire(int id) = 0;
};

class UiTimers {
 public:
  virtual ~UiTimers() = default;
  // Starts timer `id` of `target`, or restarts it from now when it runs.
  virtual void Start(TimedWindow& target, int id, int ms) = 0;
  // Stops it; nothing when it does not run.
  virtual void Stop(TimedWindow& target, int id) = 0;

  // The window timers; the object lives for the whole process.
  static UiTimers& WindowTimers();
};
