// Small file helpers used by every layer.
#pragma once

#include <cstddef>
#include <filesystem>
#include <string>
#include <string_view>

// Reads a whole file into out. False when it cannot be opened or read, or is larger than max_bytes
// (out is then empty).
bool ReadFileBytes(const std::filesystem::path& file, std::string& out, size_t max_bytes = size_t(64) << 20);

// Writes data to a temporary file beside `file`, flushes it to disk and renames it over `file`, so a
// reader sees the old or the new content, never a half-written one. A `file` that is a symbolic link is
// written through it: the file it names is replaced, the link stays. A new file is private (0600); one
// replaced keeps its mode.
bool WriteFileAtomic(const std::filesystem::path& file, const std::string& data);

// A name that can only name a file inside the folder it is joined to: not empty, and without '/', '\\',
// NUL or "..". Names from data files (catalogue entries) must pass before they form a path.
bool IsPlainFileName(std::u16string_view name);

// True when path is a directory afterwards: creates every missing parent, then the path itself, each
// private to the user (0700).
bool CreateDirectoryTree(const std::filesystem::path& path);
