#include "catalogue/language.h"

#include <algorithm>
#include <atomic>
#include <mutex>
#include <set>
#include <system_error>

#include "base/app_paths.h"
#include "base/log.h"
#include "base/text.h"
#include "catalogue/language_cache_p.h"

namespace {
std::atomic<int> g_current_language{kLanguageChineseSimplified};

std::mutex g_mutex;  // guards the two values below
std::vector<int>& SupportedStorage() {
  static std::vector<int> ids;
  return ids;
}
std::filesystem::path& FolderOverride() {
  static std::filesystem::path folder;
  return folder;
}

struct KnownLanguage {
  int id;
  const char16_t* label;
};
// The options page's order. The Spanish name is spelt in full.
constexpr KnownLanguage kKnownLanguages[] = {
    {2052, u"简体中文"},     {1028, u"繁体中文"},  {1033, u"English"},        {1066, u"Tiếng Việt"},
    {1049, u"Русский язык"}, {1031, u"Deutsch"},   {1036, u"Français"},       {1034, u"Español"},
    {1040, u"Italiano"},     {2070, u"Português"}, {1041, u"日本語にほんご"}, {1045, u"Polski"},
};

// The executable does not move while it runs; reading /proc/self/exe per lookup was a measurable part
// of start-up.
const std::filesystem::path& ModuleFolder() {
  static const std::filesystem::path folder = GetModuleFolder();
  return folder;
}
}  // namespace

int CurrentLanguageId() {
  return g_current_language.load(std::memory_order_relaxed);
}
void SetCurrentLanguageId(int language_id) {
  g_current_language.store(language_id, std::memory_order_relaxed);
}

std::vector<int> SupportedLanguages() {
  std::lock_guard lock(g_mutex);
  return SupportedStorage();
}

void SetSupportedLanguages(const std::vector<int>& language_ids) {
  std::lock_guard lock(g_mutex);
  SupportedStorage().clear();
  for (int id : language_ids) {
    if (std::find(SupportedStorage().begin(), SupportedStorage().end(), id) == SupportedStorage().end()) {
      SupportedStorage().push_back(id);
    }
  }
}

void ClearSupportedLanguages() {
  std::lock_guard lock(g_mutex);
  SupportedStorage().clear();
}

void AddSupportedLanguage(int language_id) {
  std::lock_guard lock(g_mutex);
  auto& ids = SupportedStorage();
  if (std::find(ids.begin(), ids.end(), language_id) == ids.end()) ids.push_back(language_id);
}

bool IsLanguageSupported(int language_id) {
  std::lock_guard lock(g_mutex);
  const auto& ids = SupportedStorage();
  return std::find(ids.begin(), ids.end(), language_id) != ids.end();
}

std::filesystem::path LanguageFolder() {
  {
    std::lock_guard lock(g_mutex);
    if (!FolderOverride().empty()) return FolderOverride();
  }
  return ModuleFolder() / "language";
}

void SetLanguageFolder(const std::filesystem::path& folder) {
  std::lock_guard lock(g_mutex);
  FolderOverride() = folder;
}

std::filesystem::path LanguageFilePath(int language_id) {
  return LanguageFolder() / (std::to_string(language_id) + ".lan");
}

std::u16string GetLanTextIn(int language_id, int id) {
  auto table = catalogue_internal::CachedLanguageTable(LanguageFilePath(language_id));
  return table ? table->Get(IntToWide(id)) : std::u16string();
}

namespace {

std::mutex g_told_mutex;
std::set<std::string>& ToldFiles() {
  static std::set<std::string> files;
  return files;
}

// Once per file and run: a damaged file would otherwise log for every one of its texts.
void TellDamaged(const std::filesystem::path& file, bool readable, int id) {
  {
    std::lock_guard lock(g_told_mutex);
    if (!ToldFiles().insert(file.native()).second) return;
  }
  std::error_code ec;
  if (!readable && !std::filesystem::exists(file, ec)) {
    Log(kLogInfo, "language file %s is missing; its texts are shown in English", file.c_str());
    return;
  }
  Log(kLogError, "language file %s is damaged (%s, text %d); the texts it lacks are shown in English",
      file.c_str(), readable ? "texts are missing" : "it cannot be read", id);
}

}  // namespace

void catalogue_internal::ClearToldLanguageFiles() {
  std::lock_guard lock(g_told_mutex);
  ToldFiles().clear();
}

std::u16string GetLanText(int id) {
  const std::u16string key = IntToWide(id);
  // Text by text: what the language lacks comes from the English file, and what that lacks (it is
  // damaged too) from the English built into the program. Only a text the program has in English
  // makes a file damaged by its absence: other ids are asked for on purpose and may be absent. The
  // built-in table is read only once a text is missing, not at every start.
  const std::u16string* built_in = nullptr;
  for (const int language : {CurrentLanguageId(), kLanguageEnglish}) {
    const std::filesystem::path file = LanguageFilePath(language);
    auto table = catalogue_internal::CachedLanguageTable(file);
    if (const std::u16string* text = table ? table->Find(key) : nullptr) return *text;
    if (!built_in) built_in = catalogue_internal::BuiltInEnglishTable().Find(key);
    if (built_in) TellDamaged(file, table != nullptr, id);
    if (language == kLanguageEnglish) break;
  }
  return built_in ? *built_in : std::u16string();
}

LanguageTextBatch::LanguageTextBatch() {
  catalogue_internal::BeginLanguageBatch();
}
LanguageTextBatch::~LanguageTextBatch() {
  catalogue_internal::EndLanguageBatch();
}

std::vector<LanguageChoice> LanguageChoices() {
  std::vector<LanguageChoice> out;
  for (const KnownLanguage& known : kKnownLanguages) {
    if (IsLanguageSupported(known.id)) out.push_back(LanguageChoice{known.id, known.label});
  }
  return out;
}

int CurrentLanguageChoiceIndex(const std::vector<LanguageChoice>& choices) {
  const int current = CurrentLanguageId();
  for (size_t i = 0; i < choices.size(); ++i) {
    if (choices[i].language_id == current) return static_cast<int>(i);
  }
  return -1;
}
