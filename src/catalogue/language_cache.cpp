#include <sys/stat.h>

#include <chrono>
#include <ctime>
#include <mutex>

#include "base/text.h"
#include "catalogue/ini_file.h"
#include "catalogue/language_cache_p.h"

namespace catalogue_internal {
namespace {

const std::u16string kSection = u"LAN";

struct FileStamp {
  bool ok = false;
  dev_t device = 0;
  ino_t inode = 0;
  off_t size = 0;
  timespec modified{};

  bool operator==(const FileStamp& other) const {
    return ok == other.ok && device == other.device && inode == other.inode && size == other.size &&
           modified.tv_sec == other.modified.tv_sec && modified.tv_nsec == other.modified.tv_nsec;
  }
};

FileStamp StampOf(const std::filesystem::path& file) {
  FileStamp stamp;
  struct stat st {};
  if (::stat(file.c_str(), &st) != 0 || !S_ISREG(st.st_mode)) return stamp;
  stamp.ok = true;
  stamp.device = st.st_dev;
  stamp.inode = st.st_ino;
  stamp.size = st.st_size;
  stamp.modified = st.st_mtim;
  return stamp;
}

// False while the file's time is too close to now to tell two writes apart (or lies in the future).
bool SettledAt(const FileStamp& stamp) {
  timespec now{};
  clock_gettime(CLOCK_REALTIME, &now);
  return now.tv_sec - stamp.modified.tv_sec >= kRecentlyModified.count() + 1;
}

struct Entry {
  FileStamp stamp;  // not ok: the file was missing (kept only within a batch)
  bool settled = false;
  std::chrono::steady_clock::time_point checked;
  std::shared_ptr<const LanguageTable> table;  // nullptr: the file did not parse (too large, unreadable)
  unsigned long long batch = 0;                // the batch that last looked at the file; 0: none
};

// An entry that answers for the file as it is now, without reading it again.
bool Answers(const Entry& entry, const FileStamp& stamp, std::chrono::steady_clock::time_point now) {
  if (!(entry.stamp == stamp)) return false;
  // A file too fresh to trust its stamp (or dated in the future) is looked at again, but not for every
  // text: at most once per kRecheckInterval.
  return entry.settled || now - entry.checked < kRecheckInterval;
}

std::mutex g_cache_mutex;  // guards the cache and the batch count below
std::unordered_map<std::string, Entry>& Cache() {
  static std::unordered_map<std::string, Entry> cache;
  return cache;
}
int g_open_batches = 0;
unsigned long long g_batch = 0;  // the current batch while g_open_batches > 0

unsigned long long OpenBatch() {
  return g_open_batches > 0 ? g_batch : 0;
}

std::unordered_map<std::u16string, std::u16string> TextsOf(const IniFile& ini) {
  std::unordered_map<std::u16string, std::u16string> texts;
  if (const IniFile::Section* section = ini.FindSection(kSection)) {
    for (const IniFile::Entry& e : section->entries) texts.emplace(AsciiLower(e.key), e.value);
  }
  return texts;
}

std::shared_ptr<const LanguageTable> Parse(const std::filesystem::path& file) {
  IniFile ini;
  if (!ini.Load(file)) return nullptr;
  return std::make_shared<const LanguageTable>(TextsOf(ini));
}

}  // namespace

std::u16string LanguageTable::Get(std::u16string_view key) const {
  const std::u16string* text = Find(key);
  return text ? *text : std::u16string();
}

const std::u16string* LanguageTable::Find(std::u16string_view key) const {
  auto it = texts_.find(AsciiLower(key));
  return it == texts_.end() ? nullptr : &it->second;
}

extern const unsigned char kBuiltInEnglish[];
extern const size_t kBuiltInEnglish_size;

const LanguageTable& BuiltInEnglishTable() {
  static const LanguageTable table = [] {
    IniFile ini;
    ini.Parse(std::string_view(reinterpret_cast<const char*>(kBuiltInEnglish), kBuiltInEnglish_size));
    return LanguageTable(TextsOf(ini));
  }();
  return table;
}

std::shared_ptr<const LanguageTable> CachedLanguageTable(const std::filesystem::path& file) {
  const std::string key = file.native();
  unsigned long long batch;
  {
    std::lock_guard lock(g_cache_mutex);
    batch = OpenBatch();
    auto it = Cache().find(key);
    if (batch != 0 && it != Cache().end() && it->second.batch == batch) return it->second.table;
  }
  const FileStamp stamp = StampOf(file);
  {
    std::lock_guard lock(g_cache_mutex);
    if (!stamp.ok) {
      // Within a batch the absence is kept too: a language without a file falls back for every text.
      if (batch != 0) {
        Cache()[key] = Entry{stamp, false, {}, nullptr, batch};
      } else {
        Cache().erase(key);
      }
      return nullptr;
    }
    auto it = Cache().find(key);
    if (it != Cache().end() && Answers(it->second, stamp, std::chrono::steady_clock::now())) {
      it->second.batch = batch;
      return it->second.table;
    }
  }
  // Parsed outside the lock: two threads may both parse a changed file, and either result is right.
  std::shared_ptr<const LanguageTable> table = Parse(file);
  std::lock_guard lock(g_cache_mutex);
  // A file that did not parse is remembered too, so that it is not read again until it changes.
  Cache()[key] = Entry{stamp, SettledAt(stamp), std::chrono::steady_clock::now(), table, batch};
  return table;
}

void BeginLanguageBatch() {
  std::lock_guard lock(g_cache_mutex);
  if (g_open_batches++ == 0) ++g_batch;
}

void EndLanguageBatch() {
  std::lock_guard lock(g_cache_mutex);
  if (g_open_batches > 0) --g_open_batches;
}

void ClearLanguageCache() {
  std::lock_guard lock(g_cache_mutex);
  Cache().clear();
}

}  // namespace catalogue_internal
