// A reader for initialisation (INI) files with the semantics of a private-profile reader: sections in
// brackets, "key=value" lines, names compared without regard to ASCII case, blanks around names and values
// dropped, a value in matching quotes unquoted, and a value cut to kIniValueMax characters. The language
// files are read with it.
//
// Encodings: UTF-16LE or UTF-16BE with a byte-order mark, UTF-8 with a byte-order mark, anything else in
// the system ANSI code page (SystemAnsiCodePage(), code_page.h; windows-1252 unless configured).
// Undecodable bytes become U+FFFD; nothing fails on bad content.
//
// Threads: an IniFile is a plain value; distinct objects may be used on distinct threads.
#pragma once

#include <cstddef>
#include <filesystem>
#include <string>
#include <string_view>
#include <vector>

// A value is read into a buffer of 260 characters, so at most 259 arrive.
inline constexpr size_t kIniValueMax = 259;
// Larger files are treated as unreadable rather than read into memory.
inline constexpr size_t kIniFileMaxBytes = size_t(8) << 20;

class IniFile {
 public:
  struct Entry {
    std::u16string key;
    std::u16string value;  // already trimmed, unquoted and cut
  };
  struct Section {
    std::u16string name;
    std::vector<Entry> entries;  // in file order, duplicates kept
  };

  // Reads and parses a file. False when it is missing, unreadable or larger than kIniFileMaxBytes; the
  // object is then empty, so every lookup gives an empty text.
  bool Load(const std::filesystem::path& file);
  // Decodes (by byte-order mark, see above) and parses the bytes of a file, replacing any earlier content.
  void Parse(std::string_view bytes);

  // The value of key in section: the first section of that name, the first key of that name in it.
  // Empty when either is missing (a present key with an empty value also gives an empty text).
  std::u16string GetString(std::u16string_view section, std::u16string_view key) const;
  // The section, or nullptr. Same first-match rule as GetString.
  const Section* FindSection(std::u16string_view section) const;
  const std::vector<Section>& sections() const { return sections_; }

 private:
  std::vector<Section> sections_;
};

// Decodes the bytes of a text file the way IniFile does (byte-order mark, else the ANSI code page).
std::u16string DecodeIniText(std::string_view bytes);
