// Writes small language files for tests: UTF-16LE with a byte-order mark, section "LAN".
#pragma once

#include <filesystem>
#include <fstream>
#include <map>
#include <string>

#include "base/text.h"

// Values are written as they are, without quotes or escapes, so a line break inside one would
// split its entry.
inline void WriteLanFile(const std::filesystem::path& folder, int language_id,
                         const std::map<int, std::u16string>& texts) {
  std::u16string text = u"[LAN]\r\n";
  for (const auto& [id, value] : texts) text += IntToWide(id) + u"=" + value + u"\r\n";
  std::string bytes("\xFF\xFE", 2);
  for (char16_t c : text) {
    bytes.push_back(static_cast<char>(c & 0xFF));
    bytes.push_back(static_cast<char>(c >> 8));
  }
  std::filesystem::create_directories(folder);
  // Replaces any earlier file of that language. Binary mode keeps Windows from expanding 0A bytes,
  // which would shift the UTF-16 pairs.
  std::ofstream(folder / (std::to_string(language_id) + ".lan"), std::ios::binary) << bytes;
}
