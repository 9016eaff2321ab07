// The korvane program itself at start-up: one instance per user, a second start brings the first
// forward and ends, a start while the first is still initialising ends quietly.
#include <gtest/gtest.h>
#include <signal.h>

#include <xcb/xcb.h>

#include <QCoreApplication>
#include <QProcess>
#include <QProcessEnvironment>
#include <algorithm>
#include <chrono>
#include <cstdlib>
#include <string>
#include <thread>

#include "base/files.h"
#include "platform/single_instance.h"
#include "test_support/private_xvfb.h"
#include "test_support/temp_dir.h"

namespace {

using namespace std::chrono_literals;

class KorvaneStart : public testing::Test {
 protected:
  void SetUp() override { ASSERT_FALSE(home_.path().empty()); }

  std::filesystem::path Runtime() const { return home_.path(); }
  std::filesystem::path LogFile(const char* name) const { return home_.path() / name; }

  // display: run on this X server (xcb) in place of the offscreen platform.
  void Start(QProcess& process, const QStringList& args, const std::string& display = {}) {
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    auto set = [&](const char* name, const std::filesystem::path& path) {
      env.insert(name, QString::fromStdString(path.string()));
    };
    set("HOME", home_.path());
    set("XDG_CONFIG_HOME", home_.path() / "config");
    set("XDG_DATA_HOME", home_.path() / "data");
    set("XDG_RUNTIME_DIR", Runtime());
    if (display.empty()) {
      env.insert("QT_QPA_PLATFORM", "offscreen");
    } else {
      env.insert("QT_QPA_PLATFORM", "xcb");
      env.insert("DISPLAY", QString::fromStdString(display));
    }
    env.remove("KORVANE_LOG");
    process.setProcessEnvironment(env);
    process.start(QString(KORVANE_BINARY), args);
    ASSERT_TRUE(process.waitForStarted(5000));
  }

  // Runs to the end; the exit code, or -1 when it crashed or hung.
  int Run(const QStringList& args, QByteArray* out = nullptr, QByteArray* err = nullptr) {
    QProcess process;
    Start(process, args);
    if (!process.waitForFinished(20000)) {
      process.kill();
      process.waitForFinished();
      return -1;
    }
    if (out) *out = process.readAllStandardOutput();
    if (err) *err = process.readAllStandardError();
    return process.exitStatus() == QProcess::NormalExit ? process.exitCode() : -1;
  }

  static std::string Read(const std::filesystem::path& file) {
    std::string text;
    ReadFileBytes(file, text);
    return text;
  }

  static bool WaitFor(const std::function<bool()>& condition) {
    for (auto end = std::chrono::steady_clock::now() + 20s; std::chrono::steady_clock::now() < end;) {
      if (condition()) return true;
      std::this_thread::sleep_for(20ms);
    }
    return false;
  }

  TempDir home_;
};

TEST_F(KorvaneStart, VersionAndHelpNeedNoDisplay) {
  QByteArray out;
  EXPECT_EQ(Run({"--version"}, &out), 0);
  EXPECT_TRUE(out.startsWith("Korvane ")) << out.constData();
  EXPECT_EQ(Run({"--help"}, &out), 0);
  EXPECT_TRUE(out.contains("--simulate")) << out.constData();
}

// A --simulate the virtual devices cannot be ends the start: the window must not open on the real
// mice in their place.
TEST_F(KorvaneStart, AnImpossibleSimulationEndsBeforeTheWindow) {
  const std::pair<const char*, const char*> cases[] = {
      {"--simulate=receiver:scout", "Korvane Scout (scout) has no receiver connection"},
      {"--simulate=cable:nothing", "the models are glide, scout"},
      {"--simulate=moon", "unknown devices"},
  };
  for (const auto& [option, said] : cases) {
    QByteArray err;
    EXPECT_EQ(Run({option, "-hide"}, nullptr, &err), 2) << option;
    EXPECT_TRUE(err.contains(said)) << option << ": " << err.constData();
  }
}

TEST_F(KorvaneStart, SecondStartActivatesTheFirstAndEnds) {
  QProcess first;
  Start(first, {"--simulate=none", "-hide", "--log", QString::fromStdString(LogFile("first.log").string())});
  // The socket appears once the window is initialised.
  ASSERT_TRUE(WaitFor([&] { return std::filesystem::exists(Runtime() / "Korvane.socket"); }))
      << Read(LogFile("first.log"));

  EXPECT_EQ(Run({"--log", QString::fromStdString(LogFile("second.log").string())}), 0);
  EXPECT_NE(Read(LogFile("second.log")).find("[Info] SetForegroundWindow"), std::string::npos);
  EXPECT_EQ(first.state(), QProcess::Running);

  // What start-up left behind: the options file with the language and the device type, the db folder.
  std::string options = Read(home_.path() / "config" / "Korvane" / "Korvane.conf");
  EXPECT_NE(options.find("LCID="), std::string::npos) << options;
  EXPECT_NE(options.find("DeviceType=101"), std::string::npos) << options;
  EXPECT_TRUE(std::filesystem::is_directory(home_.path() / "data" / "Korvane Files" / "db"));

  ::kill(static_cast<pid_t>(first.processId()), SIGTERM);
  EXPECT_TRUE(first.waitForFinished(10000));
}

TEST_F(KorvaneStart, StartWhileTheFirstInitialisesEndsWithoutActivating) {
  // This test holds the lock as a first instance that has not made its window yet.
  setenv("XDG_RUNTIME_DIR", Runtime().c_str(), 1);
  platform::SingleInstance holder("Korvane", Runtime());
  ASSERT_EQ(holder.TryClaim(), platform::SingleInstance::Claim::kFirst);
  auto before = std::chrono::steady_clock::now();
  EXPECT_EQ(Run({"--simulate=none", "--log", QString::fromStdString(LogFile("second.log").string())}), 0);
  EXPECT_LT(std::chrono::steady_clock::now() - before, 10s);
  EXPECT_EQ(Read(LogFile("second.log")).find("SetForegroundWindow"), std::string::npos);
  EXPECT_FALSE(std::filesystem::exists(home_.path() / "config" / "Korvane" / "Korvane.conf"))
      << "a second instance must not get as far as the options";
  unsetenv("XDG_RUNTIME_DIR");
}

// Top-level windows titled "Korvane" that the X server shows (mapped and viewable).
int ShownKorvaneWindows(const std::string& display) {
  xcb_connection_t* x = xcb_connect(display.c_str(), nullptr);
  if (xcb_connection_has_error(x)) {
    xcb_disconnect(x);
    return -1;
  }
  xcb_window_t root = xcb_setup_roots_iterator(xcb_get_setup(x)).data->root;
  int shown = 0;
  if (xcb_query_tree_reply_t* tree = xcb_query_tree_reply(x, xcb_query_tree(x, root), nullptr)) {
    xcb_window_t* children = xcb_query_tree_children(tree);
    for (int i = 0; i < xcb_query_tree_children_length(tree); ++i) {
      xcb_get_window_attributes_reply_t* attributes =
          xcb_get_window_attributes_reply(x, xcb_get_window_attributes(x, children[i]), nullptr);
      const bool viewable = attributes && attributes->map_state == XCB_MAP_STATE_VIEWABLE;
      free(attributes);
      if (!viewable) continue;
      xcb_get_property_reply_t* name = xcb_get_property_reply(
          x, xcb_get_property(x, 0, children[i], XCB_ATOM_WM_NAME, XCB_GET_PROPERTY_TYPE_ANY, 0, 64),
          nullptr);
      if (name && std::string(static_cast<const char*>(xcb_get_property_value(name)),
                              static_cast<size_t>(xcb_get_property_value_length(name))) == "Korvane")
        ++shown;
      free(name);
    }
    free(tree);
  }
  xcb_disconnect(x);
  return shown;
}

// Owns the system tray selection of screen 0, so that the program finds a notification area to hide to.
class FakeNotificationArea {
 public:
  explicit FakeNotificationArea(const std::string& display) : x_(xcb_connect(display.c_str(), nullptr)) {
    if (xcb_connection_has_error(x_)) return;
    xcb_screen_t* screen = xcb_setup_roots_iterator(xcb_get_setup(x_)).data;
    xcb_window_t window = xcb_generate_id(x_);
    xcb_create_window(x_, XCB_COPY_FROM_PARENT, window, screen->root, 0, 0, 1, 1, 0,
                      XCB_WINDOW_CLASS_INPUT_ONLY, XCB_COPY_FROM_PARENT, 0, nullptr);
    const char name[] = "_NET_SYSTEM_TRAY_S0";
    xcb_intern_atom_reply_t* atom =
        xcb_intern_atom_reply(x_, xcb_intern_atom(x_, 0, sizeof(name) - 1, name), nullptr);
    if (!atom) return;
    xcb_set_selection_owner(x_, window, atom->atom, XCB_CURRENT_TIME);
    xcb_get_selection_owner_reply_t* owner =
        xcb_get_selection_owner_reply(x_, xcb_get_selection_owner(x_, atom->atom), nullptr);
    owned_ = owner && owner->owner == window;
    free(owner);
    free(atom);
  }
  ~FakeNotificationArea() { xcb_disconnect(x_); }
  bool Owned() const { return owned_; }

 private:
  xcb_connection_t* x_;
  bool owned_ = false;
};

TEST_F(KorvaneStart, AStartWithTheSessionShowsNoWindowWhenTheUserChoseStartMinimised) {
  PrivateXvfb server;
  if (server.Name().empty()) GTEST_SKIP() << "no Xvfb";
  FakeNotificationArea tray(server.Name());  // without one the program minimises rather than hides
  ASSERT_TRUE(tray.Owned());
  const std::filesystem::path options = home_.path() / "config" / "Korvane" / "Korvane.conf";
  ASSERT_TRUE(CreateDirectoryTree(options.parent_path()));
  const struct {
    const char* options;
    int shown;
  } cases[] = {{"autorun_minimize=0\n", 1}, {"autorun_minimize=1\n", 0}};
  for (const auto& c : cases) {
    ASSERT_TRUE(WriteFileAtomic(options, c.options));
    QProcess korvane;
    Start(korvane,
          {"--simulate=none", "-autorun", "--log", QString::fromStdString(LogFile("k.log").string())},
          server.Name());
    ASSERT_TRUE(WaitFor([&] { return std::filesystem::exists(Runtime() / "Korvane.socket"); }))
        << Read(LogFile("k.log"));
    // A shown window is mapped soon after the window is initialised; a hidden one gets a second to show.
    if (c.shown) {
      WaitFor([&] { return ShownKorvaneWindows(server.Name()) == 1; });
    } else {
      std::this_thread::sleep_for(1s);
    }
    EXPECT_EQ(ShownKorvaneWindows(server.Name()), c.shown) << c.options;
    EXPECT_EQ(korvane.state(), QProcess::Running) << c.options;
    ::kill(static_cast<pid_t>(korvane.processId()), SIGTERM);
    EXPECT_TRUE(korvane.waitForFinished(10000));
  }
}

// A logout, systemctl or Ctrl+C ends the window as its close button does: the store closed (its in-use
// marker gone, so the next start skips the full check) and status 0.
TEST_F(KorvaneStart, SigtermAndSigintCloseTheStoreAndEndWithZero) {
  const std::filesystem::path db = home_.path() / "data" / "Korvane Files" / "db";
  auto markers = [&db] {
    int count = 0;
    std::error_code error;
    for (const auto& entry : std::filesystem::directory_iterator(db, error))
      count += entry.path().filename().string().find(".open-") != std::string::npos;
    return count;
  };
  // Under ThreadSanitizer the window's exit code would be the sanitizer's whenever it reported Qt's
  // uninstrumented thread pool handing the model drawings over; the code under test is the window's.
  // (This process read its own options at its start; only the window's change.)
  if (const char* tsan = std::getenv("TSAN_OPTIONS"))
    setenv("TSAN_OPTIONS", (std::string(tsan) + ":exitcode=0").c_str(), 1);
  for (int signal : {SIGTERM, SIGINT}) {
    SCOPED_TRACE(signal);
    QProcess window;
    Start(window, {"--simulate=cable", "-hide", "--latency-us=0", "--log",
                   QString::fromStdString(LogFile("k.log").string())});
    ASSERT_TRUE(WaitFor([&] { return markers() > 0; })) << Read(LogFile("k.log"));
    ::kill(static_cast<pid_t>(window.processId()), signal);
    ASSERT_TRUE(window.waitForFinished(10000));
    EXPECT_EQ(window.exitStatus(), QProcess::NormalExit);
    EXPECT_EQ(window.exitCode(), 0);
    EXPECT_EQ(markers(), 0) << Read(LogFile("k.log"));
  }
}

TEST_F(KorvaneStart, TraceOfTheWindowsConnectStartsWithTheIdentityRequestAndAnswer) {
  const std::filesystem::path trace = home_.path() / "t.txt";
  QProcess window;
  Start(window, {"--simulate=cable", "-hide", "--trace", QString::fromStdString(trace.string())});
  // Two lines are the request and its answer; the connect goes on after them.
  ASSERT_TRUE(WaitFor([&] {
    const std::string text = Read(trace);
    return std::count(text.begin(), text.end(), '\n') >= 2;
  }));
  ::kill(static_cast<pid_t>(window.processId()), SIGTERM);
  EXPECT_TRUE(window.waitForFinished(10000));
  const std::string text = Read(trace);
  const size_t second = text.find('\n') + 1;
  const std::string first_line = text.substr(0, second);
  const std::string second_line = text.substr(second, text.find('\n', second) - second);
  // "<us> W <path> 00 10 ..." then "<us> R <path> 10 00 ...": the identity request (0x10) and its answer.
  EXPECT_NE(first_line.find(" W sim:"), std::string::npos) << text;
  EXPECT_NE(first_line.find(" 00 10 00"), std::string::npos) << first_line;
  EXPECT_NE(second_line.find(" R sim:"), std::string::npos) << text;
  const size_t bytes = second_line.rfind("sim:");
  EXPECT_EQ(second_line.substr(second_line.find(' ', bytes), 7), " 10 00 ") << second_line;
}

}  // namespace

int main(int argc, char** argv) {
  QCoreApplication app(argc, argv);
  testing::InitGoogleTest(&argc, argv);
  return RUN_ALL_TESTS();
}
