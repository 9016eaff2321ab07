// The screen probe without a Qt application, checked against what Qt itself then reports.
#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>
#include <xcb/xcb.h>

#include <QGuiApplication>
#include <QScreen>
#include <cmath>
#include <cstring>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "platform/display_probe_p.h"
#include "platform/display_scale.h"

// POSIX leaves this declaration to the program. It hands the test's own environment to the spawned
// server.
extern char** environ;

namespace {

using platform::probe::ProbeRoute;

TEST(DisplayProbe, RouteFollowsTheArgumentsThenTheEnvironment) {
  // A platform named on the command line beats the environment: "-platform offscreen" against
  // "xcb" gives kOffscreen. With no platform named, ":0" alone leads to kX11, but "wayland-0" or
  // "wayland" beside it leads to kQt, and so does an empty environment.
  const struct {
    std::vector<std::string> args;
    platform::probe::ProbeEnvironment env;
    ProbeRoute route;
  } kCases[] = {
      {{"k"}, {"xcb", "", "", ""}, ProbeRoute::kX11},
      {{"k"}, {"xcb:nograb", ":0", "wayland-0", "wayland"}, ProbeRoute::kX11},  // explicit beats session
      {{"k"}, {"offscreen", "", "", ""}, ProbeRoute::kOffscreen},
      {{"k"}, {"offscreen:configfile=/s.json", "", "", ""}, ProbeRoute::kQt},  // its screens vary
      {{"k"}, {"wayland;xcb", ":0", "", ""}, ProbeRoute::kQt},
      {{"k"}, {"wayland", ":0", "", ""}, ProbeRoute::kQt},
      {{"k", "-platform", "offscreen"}, {"xcb", ":0", "", ""}, ProbeRoute::kOffscreen},
      {{"k", "--platform", "xcb"}, {"wayland", "", "", ""}, ProbeRoute::kX11},
      {{"k", "-platform=offscreen"}, {"", ":0", "", ""}, ProbeRoute::kOffscreen},
      {{"k", "-platform"}, {"", ":0", "", ""}, ProbeRoute::kX11},  // no value: Qt ignores it too
      {{"k"}, {"", ":0", "", ""}, ProbeRoute::kX11},
      {{"k"}, {"", ":0", "", "x11"}, ProbeRoute::kX11},
      {{"k"}, {"", ":0", "wayland-0", ""}, ProbeRoute::kQt},
      {{"k"}, {"", ":0", "", "wayland"}, ProbeRoute::kQt},
      {{"k"}, {"", "", "", ""}, ProbeRoute::kQt},
  };
  for (const auto& c : kCases) {
    EXPECT_EQ(platform::probe::ChooseRoute(c.args, c.env), c.route)
        << c.env.qt_qpa_platform << " args " << c.args.size();
  }
  // The option may have one dash or two, and its value may follow as the next argument or after an
  // equals sign. "-displayx" merely begins like it, so the fallback ":0" stands.
  EXPECT_EQ(platform::probe::X11DisplayName({"k", "-display", ":7"}, ":0"), ":7");
  EXPECT_EQ(platform::probe::X11DisplayName({"k", "--display=:8"}, ":0"), ":8");
  EXPECT_EQ(platform::probe::X11DisplayName({"k", "-displayx"}, ":0"), ":0");
  EXPECT_EQ(platform::probe::X11DisplayName({"k"}, ""), "");
}

TEST(DisplayProbe, XftDpiFromResources) {
  // Blanks around the number are skipped and "96.0" reads as 96. A negative value, a word or a
  // missing entry gives 0.
  const struct {
    const char* resources;
    int dpi;
  } kCases[] = {
      {"Xft.dpi:\t144\n", 144},
      {"Xcursor.size:\t24\nXft.antialias:\t1\nXft.dpi:  120  \nXft.hinting:\t1\n", 120},
      {"Xft.dpi:\t96.0", 96},
      {"Xft.dpi:\t-5\n", 0},
      {"Xft.dpi:\tlarge\n", 0},
      {"Xft.dpis:\t144\n*.dpi:\t144\n", 0},  // only the exact name counts
      {"", 0},
  };
  for (const auto& c : kCases) {
    EXPECT_EQ(platform::probe::XftDpiFromResources(c.resources), c.dpi) << c.resources;
  }
}

// What a QGuiApplication on the given arguments sees, measured the way the old probe did.
platform::DisplayInfo SeenByQt(std::vector<std::string> args) {
  // The pointers lead into the strings of args, a by-value copy that lives until the function
  // returns and so outlasts the application using them.
  std::vector<char*> argv;
  for (auto& a : args) argv.push_back(a.data());
  argv.push_back(nullptr);
  // QGuiApplication takes argc by reference and needs it for its whole lifetime, so it must be a
  // named variable declared before the application.
  int argc = static_cast<int>(args.size());
  // Local, so that it is gone on return: a process may hold one application object at a time, and
  // more than one test calls this function.
  QGuiApplication app(argc, argv.data());
  platform::DisplayInfo info;
  QScreen* screen = QGuiApplication::primaryScreen();
  if (!screen) return info;
  // Qt reports sizes and DPI divided by the ratio. At a ratio of 1.5, a width of 960 and 96 DPI
  // come back as 1440 and 144. Rounding keeps a fractional ratio from losing a pixel.
  const qreal ratio = screen->devicePixelRatio();
  info.found = true;
  info.width = static_cast<int>(std::lround(screen->geometry().width() * ratio));
  info.height = static_cast<int>(std::lround(screen->geometry().height() * ratio));
  info.dpi = static_cast<int>(std::lround(screen->logicalDotsPerInchX() * ratio));
  return info;
}

void ExpectSame(const platform::DisplayInfo& probed, const platform::DisplayInfo& qt) {
  // Checked on its own, because two results that both found nothing would agree with each other.
  EXPECT_TRUE(probed.found);
  EXPECT_EQ(probed.found, qt.found);
  EXPECT_EQ(probed.width, qt.width);
  EXPECT_EQ(probed.height, qt.height);
  EXPECT_EQ(probed.dpi, qt.dpi);
}

TEST(DisplayProbe, OffscreenMatchesQt) {
  std::vector<std::string> args{"korvane", "-platform", "offscreen"};
  std::vector<char*> argv{args[0].data(), args[1].data(), args[2].data(), nullptr};
  // The probe runs before SeenByQt creates its application, since it has to work without one.
  platform::DisplayInfo probed = platform::ProbeDisplay(3, argv.data());
  ExpectSame(probed, SeenByQt(args));
}

// A private Xvfb of 1440 x 900 whose resources say 144 DPI: the probe and Qt's X11 platform agree.
TEST(DisplayProbe, X11MatchesQt) {
  if (access("/usr/bin/Xvfb", X_OK) != 0) GTEST_SKIP() << "no Xvfb";
  // These variables change the scale Qt reports, so with one of them set the comparison would
  // measure the caller's environment.
  for (const char* name : {"QT_ENABLE_HIGHDPI_SCALING", "QT_SCALE_FACTOR", "QT_SCREEN_SCALE_FACTORS"}) {
    if (getenv(name)) GTEST_SKIP() << name << " is set";
  }
  int fds[2];
  ASSERT_EQ(pipe(fds), 0);
  // With -displayfd the server picks a free display number itself and writes it, ended by a
  // newline, to this descriptor. The child inherits the descriptor because pipe() does not mark it
  // close-on-exec.
  std::string fd_text = std::to_string(fds[1]);
  const char* xvfb_args[] = {"Xvfb",        "-displayfd", fd_text.c_str(), "-screen", "0",
                             "1440x900x24", "-nolisten",  "tcp",           nullptr};
  pid_t server = 0;
  ASSERT_EQ(posix_spawn(&server, "/usr/bin/Xvfb", nullptr, nullptr, const_cast<char**>(xvfb_args), environ),
            0);
  // The server must hold the last write end. If this copy stayed open, the read loop below would
  // wait for ever on a server that died without writing its number.
  close(fds[1]);
  std::string number;
  char c = 0;
  while (read(fds[0], &c, 1) == 1 && c != '\n') number.push_back(c);
  close(fds[0]);
  const std::string display = ":" + number;

  // An empty number means the server gave no display. The block is skipped so that the child is
  // still ended and reaped before the test fails at its end.
  if (!number.empty()) {
    int screen_number = 0;
    xcb_connection_t* x = xcb_connect(display.c_str(), &screen_number);
    // xcb_connect returns an object even when it fails, so the error has to be asked for.
    ASSERT_FALSE(xcb_connection_has_error(x));
    xcb_screen_t* screen = xcb_setup_roots_iterator(xcb_get_setup(x)).data;
    const char resources[] = "Xft.antialias:\t1\nXft.dpi:\t144\n";
    // The root window's RESOURCE_MANAGER property holds the X resources. The length leaves out the
    // terminating NUL of the array.
    xcb_change_property(x, XCB_PROP_MODE_REPLACE, screen->root, XCB_ATOM_RESOURCE_MANAGER, XCB_ATOM_STRING, 8,
                        sizeof(resources) - 1, resources);
    // xcb merely queues requests. Waiting for a reply flushes the queue, and the server handles
    // one client's requests in order, so the property is set before the probe connects.
    free(xcb_get_input_focus_reply(x, xcb_get_input_focus(x), nullptr));  // the change has arrived
    // The property lives as long as a client does: keep this connection open.

    std::vector<std::string> args{"korvane", "-platform", "xcb", "-display", display};
    std::vector<char*> argv;
    for (auto& a : args) argv.push_back(a.data());
    argv.push_back(nullptr);
    platform::DisplayInfo probed = platform::ProbeDisplay(static_cast<int>(args.size()), argv.data());
    // Fixed numbers as well as the comparison, so that the probe and Qt cannot agree on the same
    // wrong value.
    EXPECT_EQ(probed.width, 1440);
    EXPECT_EQ(probed.dpi, 144);
    ExpectSame(probed, SeenByQt(args));
    xcb_disconnect(x);
  }
  kill(server, SIGTERM);
  // Reaps the child so that no zombie stays behind for the rest of the test run.
  waitpid(server, nullptr, 0);
  ASSERT_FALSE(number.empty()) << "Xvfb did not start";
}

}  // namespace
