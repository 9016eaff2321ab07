// Unpacking an update package (a ZIP file) into a folder, refusing whatever could write outside it or
// fill the disk: names that are absolute, hold a ".." part, a backslash, a drive letter or a NUL, link
// and device entries, encrypted entries, more entries than allowed, and entries that inflate beyond
// their declared size or the caps (counted while inflating: headers lie). Before anything is written,
// a package whose declared sizes exceed an entry's cap, the total cap or the free space of the folder's
// disk is refused whole, so an honest but too large one fills nothing. Every file is created new
// (O_EXCL, no link followed), so a duplicate name fails too. A failed extraction removes what it had
// written; nothing half-unpacked stays.
//
// Threads: any.
#pragma once

#include <cstddef>
#include <cstdint>
#include <filesystem>
#include <span>
#include <string>
#include <vector>

struct ExtractLimits {
  size_t max_entries = 10000;
  uint64_t max_entry_bytes = uint64_t(512) * 1024 * 1024;
  uint64_t max_total_bytes = uint64_t(1024) * 1024 * 1024;
};

struct ExtractResult {
  bool ok = false;
  std::string reason;                        // why not; empty on success
  std::vector<std::filesystem::path> files;  // what was written, on success
};

// Extracts the ZIP held in memory (the bytes whose signature was checked) into folder, which must
// exist.
ExtractResult ExtractPackage(std::span<const uint8_t> zip, const std::filesystem::path& folder,
                             const ExtractLimits& limits = {});
