/*
 * Chooses which back end serves the desktop's mouse settings and holds the pieces shared around
 * that choice. The session object forwards each call to a back end picked at the first call, and
 * every later call goes to that same one. The choice tries the candidates in order and ends with a
 * back end that refuses every change, so there is always an object to call. The two speed
 * functions convert between the program's scale and -1..1 for the back ends that store it that
 * way. The recording fake keeps its calls and state behind one mutex.
 */
#include "platform/pointer_settings.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <mutex>
#include <string_view>

#include "base/log.h"
#include "platform/xdg_paths.h"

namespace platform {

namespace {

// Last resort of the choice: Read() leaves each field empty, meaning unknown, and the setters
// report false, so callers need no null check.
class NoPointerSettings : public PointerSettings {
 public:
  std::string Desktop() const override { return "none"; }
  bool Supports(PointerOption) const override { return false; }
  PointerState Read() override { return {}; }
  bool SetSpeed(int) override { return false; }
  bool SetPrecision(bool) override { return false; }
  bool SetWheelLines(int) override { return false; }
  bool SetDoubleClickTime(int) override { return false; }
};

// XDG_CURRENT_DESKTOP is a colon-separated list ("ubuntu:GNOME"); any entry may name the desktop.
bool DesktopIsOneOf(std::initializer_list<std::string_view> names) {
  const char* value = std::getenv("XDG_CURRENT_DESKTOP");
  if (!value) return false;
  std::string_view list = value;
  while (!list.empty()) {
    size_t colon = list.find(':');
    // For the last entry colon is npos, and substr then takes the rest of the list.
    std::string_view entry = list.substr(0, colon);
    for (std::string_view name : names) {
      if (entry.size() == name.size() &&
          std::equal(entry.begin(), entry.end(), name.begin(),
                     [](char a, char b) { return std::tolower(a) == std::tolower(b); }))
        return true;
    }
    if (colon == std::string_view::npos) break;
    list.remove_prefix(colon + 1);
  }
  return false;
}

}  // namespace

// The default is not midway between the ends, so each side has its own divisor: 1 gives -9/9 = -1,
// 5 gives -5/9 = -0.556, 15 gives 5/10 = 0.5.
double SpeedToUnitScale(int speed) {
  speed = std::clamp(speed, kMinPointerSpeed, kMaxPointerSpeed);
  if (speed <= kDefaultPointerSpeed)
    return static_cast<double>(speed - kDefaultPointerSpeed) / (kDefaultPointerSpeed - kMinPointerSpeed);
  return static_cast<double>(speed - kDefaultPointerSpeed) / (kMaxPointerSpeed - kDefaultPointerSpeed);
}

int SpeedFromUnitScale(double value) {
  // Clamping does not remove a NaN and lround has no defined result for one, so it reads as the
  // default speed, as do the infinities.
  if (!std::isfinite(value)) return kDefaultPointerSpeed;
  value = std::clamp(value, -1.0, 1.0);
  const int span =
      value <= 0 ? kDefaultPointerSpeed - kMinPointerSpeed : kMaxPointerSpeed - kDefaultPointerSpeed;
  // Rounding, not truncation, brings a speed stored with few decimals back unchanged: -0.556 * 9 =
  // -5.004 rounds to -5 and gives 5.
  return kDefaultPointerSpeed + static_cast<int>(std::lround(value * span));
}

std::unique_ptr<PointerSettings> MakeNoPointerSettings() {
  return std::make_unique<NoPointerSettings>();
}

namespace {

std::unique_ptr<PointerSettings> ChooseSessionPointerSettings() {
  std::unique_ptr<PointerSettings> chosen;
  // With no configuration folder, KDE falls through to the next test, which it passes only through
  // GSETTINGS_BACKEND.
  if (DesktopIsOneOf({"KDE"}) && !ConfigHome().empty()) {
    chosen = MakeKdePointerSettings(ConfigHome(), true);
  } else if (DesktopIsOneOf({"GNOME", "GNOME-Flashback", "GNOME-Classic", "Unity", "Budgie", "Pantheon"}) ||
             std::getenv("GSETTINGS_BACKEND")) {
    chosen = MakeGSettingsPointerSettings();
  }
  // Also reached when a back end matched the desktop but returned null, for example because the
  // mouse schema is not installed.
  if (!chosen && std::getenv("DISPLAY")) chosen = MakeX11PointerSettings();
  if (!chosen) chosen = MakeNoPointerSettings();
  Log(kLogInfo, "desktop pointer settings: %s", chosen->Desktop().c_str());
  return chosen;
}

// Made with the window, asked first when the options page opens or a pointer task runs: choosing at
// the first call keeps GIO's loading and the X connection out of the start.
class SessionPointerSettings : public PointerSettings {
 public:
  std::string Desktop() const override { return Chosen().Desktop(); }
  bool Supports(PointerOption option) const override { return Chosen().Supports(option); }
  PointerState Read() override { return Chosen().Read(); }
  bool SetSpeed(int speed) override { return Chosen().SetSpeed(speed); }
  bool SetPrecision(bool on) override { return Chosen().SetPrecision(on); }
  bool SetWheelLines(int lines) override { return Chosen().SetWheelLines(lines); }
  bool SetDoubleClickTime(int milliseconds) override { return Chosen().SetDoubleClickTime(milliseconds); }

 private:
  PointerSettings& Chosen() const {
    // Threads that arrive during the first call wait here until the choice is made. The const
    // methods can be that first call, hence the mutable members.
    std::call_once(once_, [this] { chosen_ = ChooseSessionPointerSettings(); });
    return *chosen_;
  }

  mutable std::once_flag once_;
  mutable std::unique_ptr<PointerSettings> chosen_;
};

}  // namespace

std::unique_ptr<PointerSettings> MakeSessionPointerSettings() {
  return std::make_unique<SessionPointerSettings>();
}

RecordingPointerSettings::RecordingPointerSettings(std::vector<PointerOption> supported)
    : supported_(std::move(supported)) {}

bool RecordingPointerSettings::Supports(PointerOption option) const {
  std::lock_guard lock(mutex_);
  return std::find(supported_.begin(), supported_.end(), option) != supported_.end();
}

PointerState RecordingPointerSettings::Read() {
  std::lock_guard lock(mutex_);
  return state_;
}

bool RecordingPointerSettings::Record(PointerOption option, int value) {
  // Supports() locks mutex_ itself and std::mutex is not recursive, so this check must stay ahead
  // of the lock below. A refused call is not recorded.
  if (!Supports(option)) return false;
  std::lock_guard lock(mutex_);
  calls_.push_back({option, value});
  return true;
}

bool RecordingPointerSettings::SetSpeed(int speed) {
  speed = std::clamp(speed, kMinPointerSpeed, kMaxPointerSpeed);
  if (!Record(PointerOption::kSpeed, speed)) return false;
  std::lock_guard lock(mutex_);
  state_.speed = speed;
  return true;
}

bool RecordingPointerSettings::SetPrecision(bool on) {
  if (!Record(PointerOption::kPrecision, on ? 1 : 0)) return false;
  std::lock_guard lock(mutex_);
  state_.precision = on;
  return true;
}

bool RecordingPointerSettings::SetWheelLines(int lines) {
  // Tested before clamping, which would turn -1 into 1 line; a count of 50 is recorded as 20.
  const bool page = lines == kWheelPageScroll;
  if (!page) lines = std::clamp(lines, kMinWheelLines, kMaxWheelLines);
  if (!Record(page ? PointerOption::kPageScroll : PointerOption::kWheelLines, lines)) return false;
  std::lock_guard lock(mutex_);
  state_.wheel_lines = lines;
  return true;
}

bool RecordingPointerSettings::SetDoubleClickTime(int milliseconds) {
  if (!Record(PointerOption::kDoubleClick, milliseconds)) return false;
  std::lock_guard lock(mutex_);
  state_.double_click_ms = milliseconds;
  return true;
}

// Replaces the whole state without consulting supported_ or adding to the recorded calls.
void RecordingPointerSettings::SetState(const PointerState& state) {
  std::lock_guard lock(mutex_);
  state_ = state;
}

std::vector<RecordingPointerSettings::Call> RecordingPointerSettings::Calls() const {
  std::lock_guard lock(mutex_);
  return calls_;
}

}  // namespace platform
