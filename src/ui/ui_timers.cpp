#include "ui/ui_timers.h"

#include "dui/window.h"

namespace {

class WindowTimerService : public UiTimers {
 public:
  void Start(TimedWindow& target, int id, int ms) override { target.Window().SetTimer(id, ms); }
  void Stop(TimedWindow& target, int id) override { target.Window().KillTimer(id); }
};

}  // namespace

UiTimers& UiTimers::WindowTimers() {
  static WindowTimerService service;
  return service;
}
