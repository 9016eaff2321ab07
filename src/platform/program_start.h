// Starting a program of our own (the installer an update package brought) as a separate process that
// outlives this one. The program runs directly, without a shell, with no arguments and its own folder
// as working directory.
//
// Threads: any.
#pragma once

#include <filesystem>

namespace platform {

// False when it could not be started.
bool StartDetachedProgram(const std::filesystem::path& program);

}  // namespace platform
