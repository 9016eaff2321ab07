// The desktop back ends against the real thing: GIO's GSettings with the installed schema on a private
// keyfile, KDE's files in a private folder, and a private Xvfb read back with the X server's own query.
#include "platform/pointer_settings.h"

#include <gio/gio.h>
#include <gtest/gtest.h>

#define G_SETTINGS_ENABLE_BACKEND
#include <gio/gsettingsbackend.h>

#include <cmath>
#include <cstdlib>
#include <string>

#include "base/files.h"
#include "test_support/private_xvfb.h"
#include "test_support/temp_dir.h"

// Last: Xlib's macros (None, Bool, Status) would break the headers above.
#include <X11/Xlib.h>

namespace {

using platform::PointerOption;

TEST(PointerSpeedScale, TheProgramsTwentyStepsCoverTheDesktopsWholeRange) {
  const struct {
    int speed;
    double unit;
  } cases[] = {{1, -1.0}, {4, -2.0 / 3}, {10, 0.0}, {15, 0.5}, {20, 1.0}, {0, -1.0}, {25, 1.0}};
  for (const auto& c : cases) EXPECT_NEAR(platform::SpeedToUnitScale(c.speed), c.unit, 1e-9) << c.speed;
  for (int speed = 1; speed <= 20; ++speed)
    EXPECT_EQ(platform::SpeedFromUnitScale(platform::SpeedToUnitScale(speed)), speed);
  EXPECT_EQ(platform::SpeedFromUnitScale(-3.0), 1);
  EXPECT_EQ(platform::SpeedFromUnitScale(0.07), 11);  // a value another program wrote: the nearest step
  EXPECT_EQ(platform::SpeedFromUnitScale(std::nan("")), 10);
}

// The mouse schema as GIO reads it from the installed one, on a keyfile of its own.
class GSettingsMouse {
 public:
  explicit GSettingsMouse(const std::filesystem::path& keyfile) {
    GSettingsSchemaSource* source = g_settings_schema_source_get_default();
    GSettingsSchema* schema =
        source ? g_settings_schema_source_lookup(source, "org.gnome.desktop.peripherals.mouse", TRUE)
               : nullptr;
    if (!schema) return;
    GSettingsBackend* backend = g_keyfile_settings_backend_new(keyfile.c_str(), "/", nullptr);
    settings_ = g_settings_new_full(schema, backend, nullptr);
    g_object_unref(backend);
    g_settings_schema_unref(schema);
  }
  ~GSettingsMouse() {
    if (settings_) g_object_unref(settings_);
  }
  explicit operator bool() const { return settings_ != nullptr; }
  double Speed() const { return g_settings_get_double(settings_, "speed"); }
  int DoubleClick() const { return g_settings_get_int(settings_, "double-click"); }
  std::string Profile() const {
    char* text = g_settings_get_string(settings_, "accel-profile");
    std::string profile = text;
    g_free(text);
    return profile;
  }
  GSettings* settings() const { return settings_; }

 private:
  GSettings* settings_ = nullptr;
};

TEST(GSettingsPointer, WritesReachTheDesktopsSchemaAndReadBack) {
  TempDir dir;
  const std::filesystem::path keyfile = dir.path() / "keyfile";
  auto pointer = platform::MakeGSettingsPointerSettings(keyfile);
  if (!pointer) GTEST_SKIP() << "org.gnome.desktop.peripherals.mouse is not installed";
  EXPECT_EQ(pointer->Read().speed, 10);  // the schema's default speed 0

  EXPECT_TRUE(pointer->SetSpeed(15));
  EXPECT_TRUE(pointer->SetPrecision(false));
  EXPECT_TRUE(pointer->SetDoubleClickTime(550));
  {
    GSettingsMouse desktop(keyfile);  // another reader of the same store
    ASSERT_TRUE(desktop);
    EXPECT_DOUBLE_EQ(desktop.Speed(), 0.5);
    EXPECT_EQ(desktop.Profile(), "flat");
    EXPECT_EQ(desktop.DoubleClick(), 550);

    // What the desktop's own panel writes shows on our side.
    g_settings_set_double(desktop.settings(), "speed", -1.0);
    g_settings_set_string(desktop.settings(), "accel-profile", "default");
    g_settings_sync();
  }
  auto again = platform::MakeGSettingsPointerSettings(keyfile);
  platform::PointerState state = again->Read();
  EXPECT_EQ(state.speed, 1);
  EXPECT_EQ(state.precision, true);  // 'default' is adaptive for a mouse
  EXPECT_EQ(state.double_click_ms, 550);
  EXPECT_FALSE(state.wheel_lines.has_value());

  // The schema has no scroll distance: refused, and said so.
  EXPECT_FALSE(again->Supports(PointerOption::kWheelLines));
  EXPECT_FALSE(again->Supports(PointerOption::kPageScroll));
  EXPECT_FALSE(again->SetWheelLines(5));
  EXPECT_FALSE(again->SetWheelLines(platform::kWheelPageScroll));
  EXPECT_TRUE(again->Supports(PointerOption::kSpeed));
}

std::string Content(const std::filesystem::path& file) {
  std::string text;
  ReadFileBytes(file, text);
  return text;
}

TEST(KdePointer, EditsOnlyItsOwnKeysAndReadsThemBack) {
  TempDir dir;
  WriteFileAtomic(
      dir.path() / "kcminputrc",
      "[Keyboard]\nRepeatRate=25\n\n[Mouse]\ncursorTheme=breeze_cursors\nXLbInptPointerAcceleration=0.2\n"
      "\n[Mouse][Nested]\nXLbInptAccelProfileFlat=keep\n");
  WriteFileAtomic(dir.path() / "kdeglobals",
                  "[General]\nColorScheme=BreezeDark\n\n[KDE]\nLookAndFeelPackage=x\n");
  auto pointer = platform::MakeKdePointerSettings(dir.path(), false);
  ASSERT_TRUE(pointer);
  EXPECT_EQ(pointer->Read().speed, 12);

  EXPECT_TRUE(pointer->SetSpeed(20));
  EXPECT_TRUE(pointer->SetPrecision(false));
  EXPECT_TRUE(pointer->SetWheelLines(7));
  EXPECT_TRUE(pointer->SetDoubleClickTime(340));
  EXPECT_EQ(
      Content(dir.path() / "kcminputrc"),
      "[Keyboard]\nRepeatRate=25\n\n[Mouse]\ncursorTheme=breeze_cursors\nXLbInptPointerAcceleration=1.000\n"
      "XLbInptAccelProfileFlat=true\n\n[Mouse][Nested]\nXLbInptAccelProfileFlat=keep\n");
  EXPECT_EQ(Content(dir.path() / "kdeglobals"),
            "[General]\nColorScheme=BreezeDark\n\n[KDE]\nLookAndFeelPackage=x\nWheelScrollLines=7\n"
            "DoubleClickInterval=340\n");
  platform::PointerState state = pointer->Read();
  EXPECT_EQ(state.speed, 20);
  EXPECT_EQ(state.precision, false);
  EXPECT_EQ(state.wheel_lines, 7);
  EXPECT_EQ(state.double_click_ms, 340);

  EXPECT_FALSE(pointer->Supports(PointerOption::kPageScroll));
  EXPECT_FALSE(pointer->SetWheelLines(platform::kWheelPageScroll));
  EXPECT_TRUE(pointer->SetWheelLines(99));  // clamped
  EXPECT_EQ(pointer->Read().wheel_lines, 20);
}

TEST(KdePointer, MissingFilesAreCreatedAndUnreadableOnesAreLeftAlone) {
  TempDir dir;
  auto fresh = platform::MakeKdePointerSettings(dir.path() / "new", false);
  platform::PointerState defaults = fresh->Read();  // Plasma's defaults for keys never written
  EXPECT_EQ(defaults.speed, 10);
  EXPECT_EQ(defaults.precision, true);
  EXPECT_EQ(defaults.wheel_lines, 3);
  EXPECT_EQ(defaults.double_click_ms, 400);
  EXPECT_TRUE(fresh->SetDoubleClickTime(500));
  EXPECT_EQ(Content(dir.path() / "new" / "kdeglobals"), "[KDE]\nDoubleClickInterval=500\n");

  std::filesystem::create_directories(dir.path() / "kdeglobals");  // not a file we can read
  auto pointer = platform::MakeKdePointerSettings(dir.path(), false);
  EXPECT_FALSE(pointer->SetWheelLines(5));
  EXPECT_TRUE(std::filesystem::is_directory(dir.path() / "kdeglobals"));
}

TEST(X11Pointer, PrecisionIsTheServersAccelerationReadBackByItsOwnQuery) {
  PrivateXvfb server;
  if (server.Name().empty()) GTEST_SKIP() << "no Xvfb";
  auto pointer = platform::MakeX11PointerSettings(server.Name());
  ASSERT_TRUE(pointer);
  Display* x = XOpenDisplay(server.Name().c_str());
  ASSERT_NE(x, nullptr);
  int numerator = 0, denominator = 0, threshold = 0;

  EXPECT_TRUE(pointer->SetPrecision(false));
  XGetPointerControl(x, &numerator, &denominator, &threshold);
  EXPECT_EQ(numerator, denominator);  // no acceleration
  EXPECT_EQ(pointer->Read().precision, false);

  EXPECT_TRUE(pointer->SetPrecision(true));
  XGetPointerControl(x, &numerator, &denominator, &threshold);
  EXPECT_EQ(numerator, 2);
  EXPECT_EQ(denominator, 1);
  EXPECT_EQ(threshold, 4);
  EXPECT_EQ(pointer->Read().precision, true);

  // The core protocol has no plain speed, scroll distance or double-click time.
  EXPECT_FALSE(pointer->Supports(PointerOption::kSpeed));
  EXPECT_FALSE(pointer->SetSpeed(12));
  EXPECT_FALSE(pointer->SetWheelLines(3));
  EXPECT_FALSE(pointer->SetDoubleClickTime(500));
  XCloseDisplay(x);

  EXPECT_EQ(platform::MakeX11PointerSettings(":9999"), nullptr);  // no server there
}

// The session's back end is chosen at its first call, with the session as it is then: the window makes
// it at start, and the X connection (or GIO) must not be part of the start.
TEST(SessionPointer, TheBackEndIsChosenAtTheFirstCallAndEveryCallReachesIt) {
  PrivateXvfb server;
  if (server.Name().empty()) GTEST_SKIP() << "no Xvfb";
  struct SavedEnv {
    const char* name;
    std::string value;
    bool set;
  } saved[] = {{"XDG_CURRENT_DESKTOP", {}, false}, {"GSETTINGS_BACKEND", {}, false}, {"DISPLAY", {}, false}};
  for (SavedEnv& e : saved) {
    if (const char* v = std::getenv(e.name)) e = {e.name, v, true};
    unsetenv(e.name);
  }
  auto pointer = platform::MakeSessionPointerSettings();
  setenv("DISPLAY", server.Name().c_str(), 1);  // after the making: only the first call sees it

  EXPECT_EQ(pointer->Desktop(), "X11");
  EXPECT_TRUE(pointer->Supports(PointerOption::kPrecision));
  EXPECT_FALSE(pointer->Supports(PointerOption::kSpeed));
  EXPECT_TRUE(pointer->SetPrecision(false));
  EXPECT_EQ(pointer->Read().precision, false);
  EXPECT_TRUE(pointer->SetPrecision(true));
  EXPECT_EQ(pointer->Read().precision, true);
  EXPECT_FALSE(pointer->SetWheelLines(3));
  unsetenv("DISPLAY");
  EXPECT_EQ(pointer->Desktop(), "X11") << "chosen once";

  for (const SavedEnv& e : saved) {
    if (e.set) setenv(e.name, e.value.c_str(), 1);
  }
}

}  // namespace
