/*
 * Resolves the per-user configuration folder from the environment at each call, without creating
 * it or checking that it exists.
 */
#include "platform/xdg_paths.h"

#include <cstdlib>

#include "base/app_paths.h"

namespace platform {

std::filesystem::path ConfigHome() {
  if (const char* xdg = std::getenv("XDG_CONFIG_HOME"); xdg && *xdg == '/') return xdg;
  const std::filesystem::path home = HomeFolder();
  return home.empty() ? std::filesystem::path() : home / ".config";
}

}  // namespace platform
