/*
 * Picks how the screen can be read before Qt's application object exists, and does the two reads
 * that need no Qt. ChooseRoute judges the arguments and environment values alone and opens
 * nothing. On the X11 route ProbeX11 takes the name from X11DisplayName, reads the root window's
 * size and has XftDpiFromResources parse the resource string. The functions share no state, and a
 * false from ProbeX11 leaves the caller's DisplayInfo as it was.
 */
#include <xcb/xcb.h>

#include <charconv>
#include <cstdlib>
#include <cstring>
#include <memory>

#include "base/text.h"
#include "platform/display_probe_p.h"

namespace platform::probe {
namespace {

// The value of a Qt option given as "-name value", "--name value" or "-name=value", or nullptr.
const std::string* OptionValue(const std::vector<std::string>& args, std::string_view name,
                               std::string* joined) {
  // Index 0 is the program's name. The first match wins, and the returned pointer leads into args
  // or to *joined, so both must outlive its use.
  for (size_t i = 1; i < args.size(); ++i) {
    std::string_view arg = args[i];
    if (arg.starts_with("--")) arg.remove_prefix(1);
    if (!arg.starts_with("-") || arg.substr(1, name.size()) != name) continue;
    std::string_view rest = arg.substr(1 + name.size());
    // A longer option such as "-platformtheme" leaves "theme" here, fits neither form and is
    // passed over. So is a bare "-platform" at the very end, which has no value to return.
    if (rest.empty() && i + 1 < args.size()) return &args[i + 1];
    if (rest.starts_with("=")) {
      *joined = std::string(rest.substr(1));
      return joined;
    }
  }
  return nullptr;
}

struct ConnectionCloser {
  void operator()(xcb_connection_t* c) const { xcb_disconnect(c); }
};

}  // namespace

ProbeRoute ChooseRoute(const std::vector<std::string>& args, const ProbeEnvironment& env) {
  std::string joined;
  const std::string* option = OptionValue(args, "platform", &joined);
  std::string platform = option ? *option : env.qt_qpa_platform;
  if (!platform.empty()) {
    if (platform.find(';') != std::string::npos) return ProbeRoute::kQt;  // a fallback list
    std::string_view name = std::string_view(platform).substr(0, platform.find(':'));
    // The options keep their colon: "offscreen:configfile=a" splits into "offscreen" and
    // ":configfile=a".
    std::string_view options =
        platform.size() > name.size() ? std::string_view(platform).substr(name.size()) : std::string_view();
    if (name == "xcb") return ProbeRoute::kX11;
    if (name == "offscreen") {
      return options.find("configfile") == std::string_view::npos ? ProbeRoute::kOffscreen : ProbeRoute::kQt;
    }
    return ProbeRoute::kQt;
  }
  bool x_session = env.xdg_session_type.empty() || env.xdg_session_type == "x11";
  if (!env.display.empty() && env.wayland_display.empty() && x_session) return ProbeRoute::kX11;
  return ProbeRoute::kQt;
}

std::string X11DisplayName(const std::vector<std::string>& args, const std::string& display_env) {
  std::string joined;
  const std::string* option = OptionValue(args, "display", &joined);
  return option ? *option : display_env;
}

int XftDpiFromResources(std::string_view resources) {
  while (!resources.empty()) {
    size_t end = resources.find('\n');
    std::string_view line = resources.substr(0, end);
    // A last line without a newline leaves nothing over, which ends the loop after it.
    resources = end == std::string_view::npos ? std::string_view() : resources.substr(end + 1);
    size_t colon = line.find(':');
    if (colon == std::string_view::npos || TrimBlanks(line.substr(0, colon)) != "Xft.dpi") continue;
    std::string_view value = TrimBlanks(line.substr(colon + 1));
    int dpi = 0;
    // The first "Xft.dpi" line decides, even when it is malformed: "120.5" gives 120, while
    // "120x", "-5" and an empty value give 0.
    auto [ptr, ec] = std::from_chars(value.data(), value.data() + value.size(), dpi);
    // "96.0" is accepted as 96, as a resource reader would.
    if (ec != std::errc() || dpi <= 0 || (ptr != value.data() + value.size() && *ptr != '.')) return 0;
    return dpi;
  }
  return 0;
}

bool ProbeX11(const std::string& display_name, DisplayInfo* info) {
  int screen_number = 0;
  // xcb_connect returns an object even on failure, and that too must be disconnected, so the
  // closer covers every return below. A null name makes xcb read DISPLAY itself.
  std::unique_ptr<xcb_connection_t, ConnectionCloser> connection(
      xcb_connect(display_name.empty() ? nullptr : display_name.c_str(), &screen_number));
  if (xcb_connection_has_error(connection.get())) return false;
  xcb_screen_iterator_t it = xcb_setup_roots_iterator(xcb_get_setup(connection.get()));
  // xcb takes the screen number from the display name: ":0.1" gives 1, so one step forward.
  for (int i = 0; i < screen_number && it.rem > 0; ++i) xcb_screen_next(&it);
  if (it.rem <= 0) return false;
  const xcb_screen_t* screen = it.data;

  // The resources can be long: ask for up to 1 MiB (the length counts 32-bit units).
  xcb_get_property_cookie_t cookie = xcb_get_property(connection.get(), 0, screen->root,
                                                      XCB_ATOM_RESOURCE_MANAGER, XCB_ATOM_STRING, 0, 1 << 18);
  int xft_dpi = 0;
  // A failed request gives a null reply and leaves xft_dpi at 0, which becomes 96 below.
  if (xcb_get_property_reply_t* reply = xcb_get_property_reply(connection.get(), cookie, nullptr)) {
    int length = xcb_get_property_value_length(reply);
    if (reply->format == 8 && length > 0) {
      xft_dpi = XftDpiFromResources(
          std::string_view(static_cast<const char*>(xcb_get_property_value(reply)), size_t(length)));
    }
    std::free(reply);
  }
  // screen points into the connection's setup data, so it must be read before the connection
  // closes on return.
  info->found = true;
  info->width = screen->width_in_pixels;
  info->height = screen->height_in_pixels;
  info->dpi = xft_dpi > 0 ? xft_dpi : 96;
  return true;
}

DisplayInfo OffscreenDisplay() {
  DisplayInfo info;
  info.found = true;
  info.width = 800;
  info.height = 800;
  info.dpi = 96;
  return info;
}

}  // namespace platform::probe
