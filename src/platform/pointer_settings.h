// The desktop's own pointer settings (for every mouse, not only ours): pointer speed, enhanced
// precision (pointer acceleration), wheel lines or a screen at a time, and the double-click time.
// One back end is chosen at start from what the session offers; what a desktop cannot hold is reported
// through Supports() and every setter's result, never pretended.
//
// The program's scales and each desktop's, as the back ends convert them:
//
//   setting          program        GSettings desktops          KDE Plasma                  X11 server
//                                   (org.gnome.desktop.         (kcminputrc [Mouse],        (core pointer
//                                    peripherals.mouse)          kdeglobals [KDE])           control)
//   speed            1..20          speed -1..1: 1 -> -1,       XLbInptPointerAcceleration  not offered
//                                   10 -> 0, 20 -> 1, linear     -1..1, same mapping
//                                   between
//   precision        on / off       accel-profile 'adaptive' /  XLbInptAccelProfileFlat     acceleration 2/1
//                                   'flat' ('default' reads on)  false / true                above 4 pixels
//                                                                                           / 1/1 (none)
//   wheel lines      1..20          not offered                 WheelScrollLines 1..20      not offered
//   screen at a time on / off       not offered                 not offered                 not offered
//   double-click     ms (200..900)  double-click, ms            DoubleClickInterval, ms     not offered
//
// Threads: every operation may be called from any thread (the options page on the UI thread, task 22
// on the worker); each back end serialises its own calls.
#pragma once

#include <filesystem>
#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <vector>

namespace platform {

enum class PointerOption { kSpeed, kPrecision, kWheelLines, kPageScroll, kDoubleClick };

inline constexpr int kMinPointerSpeed = 1;
inline constexpr int kMaxPointerSpeed = 20;
inline constexpr int kDefaultPointerSpeed = 10;
inline constexpr int kMinWheelLines = 1;
inline constexpr int kMaxWheelLines = 20;
// SetWheelLines' value for scrolling a screen at a time.
inline constexpr int kWheelPageScroll = -1;

// What the desktop has now; a field the back end cannot tell is empty.
struct PointerState {
  std::optional<int> speed;  // 1..20
  std::optional<bool> precision;
  std::optional<int> wheel_lines;  // 1..20, or kWheelPageScroll
  std::optional<int> double_click_ms;
};

class PointerSettings {
 public:
  virtual ~PointerSettings() = default;
  // For the log and the page's explanation: "GSettings", "KDE Plasma", "X11", "none".
  virtual std::string Desktop() const = 0;
  virtual bool Supports(PointerOption option) const = 0;
  virtual PointerState Read() = 0;
  // Each is false when the desktop did not take the value or cannot hold it; values out of range are
  // clamped first.
  virtual bool SetSpeed(int speed) = 0;
  virtual bool SetPrecision(bool on) = 0;
  virtual bool SetWheelLines(int lines) = 0;  // 1..20, or kWheelPageScroll
  virtual bool SetDoubleClickTime(int milliseconds) = 0;
};

// The back end for this session, chosen in this order:
//   KDE Plasma  XDG_CURRENT_DESKTOP names KDE;
//   GSettings   the mouse schema is installed and XDG_CURRENT_DESKTOP names a desktop that reads it
//               (GNOME, Unity, Budgie, Pantheon), or GSETTINGS_BACKEND says where settings go;
//   X11         DISPLAY reaches an X server;
//   none        supports nothing.
// The choice (and the back end's set-up: GIO, a connection to the X server) waits for the first call.
std::unique_ptr<PointerSettings> MakeSessionPointerSettings();

// The back ends, for the choice above and for tests. Null when the back end cannot work here.
// GSettings: keyfile empty means GIO's default back end; otherwise GIO's keyfile back end on that file.
std::unique_ptr<PointerSettings> MakeGSettingsPointerSettings(const std::filesystem::path& keyfile = {});
// KDE: the configuration files in config_home; notify: tell running applications (D-Bus signals).
std::unique_ptr<PointerSettings> MakeKdePointerSettings(const std::filesystem::path& config_home,
                                                        bool notify);
// X11: the server named by display (empty: DISPLAY).
std::unique_ptr<PointerSettings> MakeX11PointerSettings(const std::string& display = {});
std::unique_ptr<PointerSettings> MakeNoPointerSettings();

// The speed mapping of the table above, shared by the back ends whose scale is -1..1.
double SpeedToUnitScale(int speed);
int SpeedFromUnitScale(double value);

// A fake for tests: supports what it is told, records every call, and keeps the values it took.
class RecordingPointerSettings : public PointerSettings {
 public:
  struct Call {
    PointerOption option;
    int value;
    bool operator==(const Call&) const = default;
  };
  explicit RecordingPointerSettings(std::vector<PointerOption> supported = {
                                        PointerOption::kSpeed, PointerOption::kPrecision,
                                        PointerOption::kWheelLines, PointerOption::kPageScroll,
                                        PointerOption::kDoubleClick});
  std::string Desktop() const override { return "recording"; }
  bool Supports(PointerOption option) const override;
  PointerState Read() override;
  bool SetSpeed(int speed) override;
  bool SetPrecision(bool on) override;
  bool SetWheelLines(int lines) override;
  bool SetDoubleClickTime(int milliseconds) override;

  void SetState(const PointerState& state);
  std::vector<Call> Calls() const;

 private:
  bool Record(PointerOption option, int value);
  mutable std::mutex mutex_;
  std::vector<PointerOption> supported_;
  PointerState state_;
  std::vector<Call> calls_;
};

}  // namespace platform
