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

}  // namespace

std::filesystem::path HomeFolder() {
  if (const char* home = std::getenv("HOME"); home && *home == '/') return home;
  // Never a shared folder such as /tmp in its place: another user could have planted the folders and
  // links the program would then write through.
  if (const passwd* pw = getpwuid(getuid()); pw && pw->pw_dir && *pw->pw_dir == '/') return pw->pw_dir;
  return {};
}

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
    const std::filesystem::path home = HomeFolder();
    if (home.empty()) return {};
    base = home / ".local" / "share";
  }
  return base / (ApplicationName() + " Files") / "";
}
