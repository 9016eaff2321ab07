// Small file helpers used by every layer.
#pragma once

#include <cstddef>
#include <filesystem>
#include <string>

// Reads a whole file into out. False when it cannot be opened or read, or is larger than max_bytes
// (out is then empty).
bool ReadFileBytes(const std::filesystem::path& file, std::string& out, size_t max_bytes = size_t(1) << 30);

// Writes data to a temporary file beside `file`, flushes it to disk and renames it over `file`, so a
// reader sees the old or the new content, never a half-written one.
bool WriteFileAtomic(const std::filesystem::path& file, const std::string& data);

// True when path is a directory afterwards: creates every missing parent, then the path itself.
bool CreateDirectoryTree(const std::filesystem::path& path);
