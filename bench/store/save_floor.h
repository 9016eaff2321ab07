// What a settings save on a file cannot go below on this machine: the system calls a commit in WAL
// mode must make, and bare sqlite3 running the same prepared UPDATE. Each is the median time of one
// call or commit, in seconds, measured in a folder beside the store's file.
#pragma once

#include <filesystem>
#include <string>

namespace save_floor {

// One log frame written as SQLite writes it: a 24-byte frame header, then a 4096-byte page.
double FrameWrite(const std::filesystem::path& folder);
// One lock and unlock of a byte of a shared-memory index file, as a commit takes three of them.
double LockPair(const std::filesystem::path& folder);
// The store's UPDATE of one setting, prepared once, in autocommit, on a file in folder or in memory;
// the log copied every autocheckpoint pages (0: never).
double BareSave(const std::filesystem::path& folder, bool in_memory, int autocheckpoint);
// The store's look at the file's write access before each write: one access() of path.
double AccessCheck(const std::string& path);

}  // namespace save_floor
