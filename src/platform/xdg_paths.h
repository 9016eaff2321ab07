// Where the freedesktop.org base-directory rules put per-user files.
#pragma once

#include <filesystem>

namespace platform {

// $XDG_CONFIG_HOME when it is an absolute path (the rules say to ignore a relative one), else
// $HOME/.config; /tmp/.config without a HOME.
std::filesystem::path ConfigHome();

}  // namespace platform
