// Where the freedesktop.org base-directory rules put per-user files.
#pragma once

#include <filesystem>

namespace platform {

// $XDG_CONFIG_HOME when it is an absolute path (the rules say to ignore a relative one), else
// <home>/.config (HomeFolder: $HOME, else the passwd entry's home); empty without either.
std::filesystem::path ConfigHome();

}  // namespace platform
