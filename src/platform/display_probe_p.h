// The screen probe's parts that need no Qt application. Internal to platform.
#pragma once

#include <string>
#include <string_view>
#include <vector>

#include "platform/display_scale.h"

namespace platform::probe {

// Which way the screen can be read before the application object exists.
enum class ProbeRoute {
  kX11,        // the X server's own screen data and resources: one short connection
  kOffscreen,  // Qt's offscreen platform without a configuration file: one 800 x 800 screen at 96 DPI
  kQt,         // anything else (Wayland, a platform list, unknown plugins): a short-lived QGuiApplication
};

// The environment values the choice depends on; empty when unset.
struct ProbeEnvironment {
  std::string qt_qpa_platform;   // QT_QPA_PLATFORM
  std::string display;           // DISPLAY
  std::string wayland_display;   // WAYLAND_DISPLAY
  std::string xdg_session_type;  // XDG_SESSION_TYPE
};

// The route for the platform Qt is about to pick: "-platform" (or "--platform") among args wins over
// QT_QPA_PLATFORM; with neither, an X session (DISPLAY set, no Wayland display, a session type that is
// empty or "x11") is X11 and anything else goes through Qt.
ProbeRoute ChooseRoute(const std::vector<std::string>& args, const ProbeEnvironment& env);

// The X display Qt will open: the "-display" (or "--display") option, else DISPLAY ("" = unset).
std::string X11DisplayName(const std::vector<std::string>& args, const std::string& display_env);

// The "Xft.dpi" value of an X resource string ("name:\tvalue" lines), or 0 when absent or not a positive
// number. Qt's X11 platform uses it as the logical DPI, and 96 without it.
int XftDpiFromResources(std::string_view resources);

// Reads the default screen of display_name ("" = DISPLAY) and its Xft.dpi. False when the server cannot
// be reached. The root window's size stands for the primary screen: with several monitors that is
// their bounding box, so such a desktop counts as a large screen and keeps Qt's default scaling.
bool ProbeX11(const std::string& display_name, DisplayInfo* info);

// Qt's offscreen screen: 800 x 800 at 96 DPI.
DisplayInfo OffscreenDisplay();

}  // namespace platform::probe
