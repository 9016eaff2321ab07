#include "base/app_paths.h"

#include <pwd.h>
#include <unistd.h>

#include <cstdlib>
#include <mutex>
#include <system_error>

namespace {
std::mutex g_name_mutex;
std::string& NameStorage() {
  static std::string name = "Korvane";
  return name;
}

std::filesystem::path HomeFolder() {
  if (const char* home = std::getenv("HOME"); home && *home) return home;
  if (const passwd* pw = getpwuid(getuid()); pw && pw->pw_dir) return pw->pw_dir;
  return "/tmp";
}
}  // namespace

std::string ApplicationName() {
  std::lock_guard lock(g_name_mutex);
  return NameStorage();
}

void SetApplicationName(const std::string& name) {
  std::lock_guard lock(g_name_mutex);
  NameStorage() = name;
}

std::filesystem::path GetModuleFolder() {
  std::error_code ec;
  std::filesystem::path exe = std::filesystem::read_symlink("/proc/self/exe", ec);
  if (ec) return {};
  return exe.parent_path() / "";
}

std::filesystem::path GetAppDataFolder() {
  std::filesystem::path base;
  if (const char* xdg = std::getenv("XDG_DATA_HOME"); xdg && *xdg == '/') {
    base = xdg;
  } else {
    base = HomeFolder() / ".local" / "share";
  }
  return base / (ApplicationName() + " Files") / "";
}
