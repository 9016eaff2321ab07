// The parsed language files, kept between lookups. Internal to catalogue.
//
// A file is parsed once and kept under its full path, and so is the fact that it did not parse (too
// large, unreadable). Each lookup still stats the file (one call) and parses it again when its
// modification time, size or inode changed, so an edited or replaced file is seen at the next lookup;
// within a batch (LanguageTextBatch) the first lookup of a file stands for the rest. A
// file modified in the last kRecentlyModified (or dated in the future) is read again at most once per
// kRecheckInterval: file times are coarse (a clock tick, or a second on some file systems), so a second
// write in the same tick with the same size would otherwise go unnoticed.
//
// Threads: any thread may call; the cache is guarded and tables are shared immutably.
#pragma once

#include <chrono>
#include <filesystem>
#include <memory>
#include <string>
#include <string_view>
#include <unordered_map>

namespace catalogue_internal {

inline constexpr std::chrono::seconds kRecentlyModified{2};
inline constexpr std::chrono::milliseconds kRecheckInterval{500};

// The texts of one file's "LAN" section: first occurrence of each key, keys in ASCII lower case.
class LanguageTable {
 public:
  explicit LanguageTable(std::unordered_map<std::u16string, std::u16string> texts)
      : texts_(std::move(texts)) {}
  // Empty when the key is missing. key is compared without regard to ASCII case.
  std::u16string Get(std::u16string_view key) const;
  // The text, or nullptr when the key is missing (a key with an empty text is there).
  const std::u16string* Find(std::u16string_view key) const;

 private:
  std::unordered_map<std::u16string, std::u16string> texts_;
};

// The table of a file, or nullptr when it is missing, unreadable or too large (a missing file is not
// kept, so a file that appears later is found).
std::shared_ptr<const LanguageTable> CachedLanguageTable(const std::filesystem::path& file);

// The English texts built into the program (data/language/1033.lan as it was built), parsed once.
const LanguageTable& BuiltInEnglishTable();

// Forgets which damaged language files were logged, so that they are logged again (tests).
void ClearToldLanguageFiles();

// Forgets every parsed file (tests; memory is otherwise a few tables at most).
void ClearLanguageCache();

// Batches nest and may overlap across threads; the files are looked at again once the last one ends.
void BeginLanguageBatch();
void EndLanguageBatch();

}  // namespace catalogue_internal
