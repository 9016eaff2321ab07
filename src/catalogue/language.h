// The interface language and its texts. Every visible text is a decimal text id looked up in
// "<language folder>/<CurrentLanguageId>.lan", section "LAN".
//
// Threads: CurrentLanguageId and SupportedLanguages are written on the UI thread (start-up, options page)
// and may be read from any thread; GetLanText may be called from any thread (the worker labels a few
// controls too). The values are guarded, so a reader never sees a half-written list.
#pragma once

#include <filesystem>
#include <string>
#include <vector>

inline constexpr int kLanguageEnglish = 1033;
inline constexpr int kLanguageChineseSimplified = 2052;

// The current interface language (a Windows language id). 2052 until start-up sets it.
int CurrentLanguageId();
void SetCurrentLanguageId(int language_id);

// The installed languages, in the order config.xml lists them (an id listed twice is kept once).
std::vector<int> SupportedLanguages();
void SetSupportedLanguages(const std::vector<int>& language_ids);
void ClearSupportedLanguages();
void AddSupportedLanguage(int language_id);
bool IsLanguageSupported(int language_id);

// The folder holding the .lan files: GetModuleFolder()/language unless overridden (tests). An empty path
// restores the default.
std::filesystem::path LanguageFolder();
void SetLanguageFolder(const std::filesystem::path& folder);

// The file of a language: LanguageFolder()/<language_id>.lan.
std::filesystem::path LanguageFilePath(int language_id);

// The text of id in the current language. The file's path is built anew for every call, so a language
// change takes effect at the next lookup; parsed files are kept and re-read when their modification
// time, size or inode change, so an edited file is seen at the next lookup too. A text the current
// language's file lacks (the file is missing, unreadable, truncated, random bytes) comes from the English
// (1033) file, and one that lacks too from the English texts built into the program, so no label is ever
// blank for a damaged file; a damaged file is logged once. Empty only for an id no English text has.
std::u16string GetLanText(int id);
// The same for a given language, without the English fallback.
std::u16string GetLanTextIn(int language_id, int id);

// While one exists (on any thread), each language file is looked at once rather than for every text:
// the window's construction and a change of language look up a few hundred texts in a row, and one
// stat each was a measurable part of start-up. A file edited meanwhile is seen by the first lookup
// after the last batch ends.
class LanguageTextBatch {
 public:
  LanguageTextBatch();
  ~LanguageTextBatch();
  LanguageTextBatch(const LanguageTextBatch&) = delete;
  LanguageTextBatch& operator=(const LanguageTextBatch&) = delete;
};

// One entry of the language list of the options page.
struct LanguageChoice {
  int language_id = 0;
  std::u16string label;  // the language's own name
};

// The languages Korvane knows a name for, in the fixed order of the options page, filtered by
// SupportedLanguages. Whatever the order in config.xml, the order here is the fixed one.
std::vector<LanguageChoice> LanguageChoices();
// Index into LanguageChoices() of the entry whose id is CurrentLanguageId, or -1.
int CurrentLanguageChoiceIndex(const std::vector<LanguageChoice>& choices);
