// Process-wide settings of the widget library: the Qt application object, the application name, the
// theme (skin folder), the default font and the accent colour.
#pragma once

#include <atomic>
#include <filesystem>
#include <string>
#include <string_view>

#include "dui/dui_types.h"

namespace DUI {

class Manager {
 public:
  // Creates the Qt application object when none exists yet; argc and argv must outlive it (pass main's).
  // Call once on the main thread before any window; that thread becomes the UI thread. Later calls do
  // nothing and return true. False only when no application object could be made.
  static bool SetInstance(int& argc, char** argv);
  // The same with a built-in argument list (tests, tools).
  static bool SetInstance();

  // True on the thread that owns the widgets (the one that called SetInstance).
  static bool IsUiThread();

  // The application name. Shared with base/app_paths.h (ApplicationName), so the core layers see the same
  // value. Any thread.
  static std::u16string GetDeviceName();
  static void SetDeviceName(std::u16string_view name);

  // Theme name, the folder under skins/ that holds the images. "default" until set. Any thread.
  static std::u16string GetTheme();
  static void SetTheme(std::u16string_view theme);

  // Skin folder: GetModuleFolder()/skins/<theme>/ unless overridden (tests pass their own folder; an empty
  // path restores the default). Any thread.
  static std::filesystem::path GetSkinFolder();
  static void SetSkinFolder(const std::filesystem::path& folder);
  // An image name as the windows give it ("icon\\tab_home.png", backslashes allowed) resolved against the
  // skin folder; absolute paths are returned unchanged.
  static std::filesystem::path SkinFile(std::u16string_view file);
  // The natural size of a skin image in pixels (width, height as right, bottom of a rect at 0, 0); an
  // empty rect when the file is missing or not an image. Reads only the file's header. Any thread.
  static Rect SkinImageSize(std::u16string_view file);

  // Default font family of every control that does not set its own. "Open Sans Semibold" until set; a
  // family the system lacks falls back to the desktop's sans-serif font. Any thread; affects controls
  // created afterwards.
  static std::u16string GetFontName();
  static void SetFontName(std::u16string_view family);

  // The primary screen's work area (without panels and docks) in screen pixels. Read on the UI thread;
  // other threads get the value seen there last (or since SetInstance). Empty without a screen.
  static Rect GetWorkArea();

  // Accent (selection / highlight) colour, 0xAARRGGBB. Read by the built-in theme when controls are made.
  static inline std::atomic<Color> m_select_color{0xFF2E9BFFu};
};

}  // namespace DUI
