// An X session without a settings store of its own: the server's core pointer control, the one
// acceleration (a fraction applied to motion beyond a threshold) the core protocol has. It is the
// counterpart of enhanced precision; the core protocol has no plain speed, no scroll distance and no
// double-click time, so those are not offered here.
#include <X11/Xlib.h>

#include <mutex>

#include "base/log.h"
#include "platform/pointer_settings.h"

namespace platform {

namespace {

// The X server's own default acceleration: twice as fast beyond four pixels a motion event.
constexpr int kAccelNumerator = 2;
constexpr int kAccelDenominator = 1;
constexpr int kAccelThreshold = 4;

class X11PointerSettings : public PointerSettings {
 public:
  explicit X11PointerSettings(Display* display) : display_(display) {}
  ~X11PointerSettings() override { XCloseDisplay(display_); }

  std::string Desktop() const override { return "X11"; }
  bool Supports(PointerOption option) const override { return option == PointerOption::kPrecision; }

  PointerState Read() override {
    std::lock_guard lock(mutex_);
    int numerator = 1, denominator = 1, threshold = 0;
    XGetPointerControl(display_, &numerator, &denominator, &threshold);
    PointerState state;
    state.precision = denominator > 0 && numerator > denominator;
    return state;
  }

  bool SetSpeed(int) override { return false; }

  bool SetPrecision(bool on) override {
    std::lock_guard lock(mutex_);
    if (on) {
      XChangePointerControl(display_, True, True, kAccelNumerator, kAccelDenominator, kAccelThreshold);
    } else {
      XChangePointerControl(display_, True, False, 1, 1, 0);
    }
    // A round trip, so that an error (or a lost server) shows before we call it done.
    int numerator = 0, denominator = 0, threshold = 0;
    XGetPointerControl(display_, &numerator, &denominator, &threshold);
    const bool accelerated = denominator > 0 && numerator > denominator;
    if (accelerated != on) Log(kLogWarn, "X server kept pointer acceleration %d/%d", numerator, denominator);
    return accelerated == on;
  }

  bool SetWheelLines(int) override { return false; }
  bool SetDoubleClickTime(int) override { return false; }

 private:
  std::mutex mutex_;
  Display* display_;
};

}  // namespace

std::unique_ptr<PointerSettings> MakeX11PointerSettings(const std::string& display) {
  // Our own connection: Qt's is not ours to use from the worker thread.
  Display* connection = XOpenDisplay(display.empty() ? nullptr : display.c_str());
  if (!connection) return nullptr;
  return std::make_unique<X11PointerSettings>(connection);
}

}  // namespace platform
