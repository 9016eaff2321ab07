// Locating, opening, checking and creating a model's database file.
#include "store/config_store.h"

#include <sqlite3.h>

#include <cctype>
#include <ctime>
#include <filesystem>
#include <string_view>
#include <system_error>

#include "base/app_paths.h"
#include "base/log.h"
#include "base/text.h"
#include "store/config_store_p.h"
#include "store/sqlite_auto_transaction.h"

namespace {

// The model name comes from the catalogue files; it must name a file inside the db folder, not a path.
bool IsPlainFileName(const std::u16string& name) {
  if (name.empty() || name == u"." || name == u"..") return false;
  for (char16_t c : name) {
    if (c == u'/' || c == u'\\' || c == 0) return false;
  }
  return true;
}

bool Exists(const std::string& path) {
  std::error_code ec;
  return std::filesystem::exists(path, ec);
}

// Collects the first column of every row into a list of lower-case, comma-joined names.
int CollectFirstColumn(void* context, int columns, char** values, char**) {
  auto* out = static_cast<std::string*>(context);
  if (!out->empty()) out->push_back(',');
  if (columns > 0 && values[0]) {
    for (const char* p = values[0]; *p; ++p)
      out->push_back(static_cast<char>(std::tolower(static_cast<unsigned char>(*p))));
  }
  return 0;
}

std::string LocalTimestamp() {
  std::time_t now = std::time(nullptr);
  std::tm parts{};
  localtime_r(&now, &parts);
  char text[32];
  std::strftime(text, sizeof text, "%Y%m%d-%H%M%S", &parts);
  return text;
}

bool IsDamageCode(int rc) {
  rc &= 0xff;
  return rc == SQLITE_NOTADB || rc == SQLITE_CORRUPT;
}

}  // namespace

ConfigStore& ConfigStore::Instance() {
  static ConfigStore store;
  return store;
}

ConfigStore::~ConfigStore() {
  if (opened_) {
    Close();
    opened_ = false;
  }
}

bool ConfigStore::Close() {
  CriticalSectionGuard guard(&lock_);
  DropStatements();  // SQLite refuses to close a connection with compiled statements
  if (!SQLiteDB::Close()) return false;
  opened_ = false;
  return true;
}

bool ConfigStore::OpenForModel(const std::u16string& model_name) {
  return OpenForModel(Utf8ToWide(GetAppDataFolder().string()), model_name);
}

bool ConfigStore::OpenForModel(const std::u16string& folder, const std::u16string& model_name) {
  // Taking the lock keeps an operation of the other thread from using the connection while it is
  // replaced; it is re-entrant, so CreateDatabase may take it again.
  CriticalSectionGuard guard(&lock_);
  if (!IsPlainFileName(model_name)) {
    opened_ = false;
    return false;
  }
  std::string folder_utf8 = WideToUtf8(folder);
  if (!folder_utf8.empty() && folder_utf8.back() != '/') folder_utf8.push_back('/');
  path_ = folder_utf8 + "db/" + WideToUtf8(model_name) + "_data1.db";

  bool result = false;
  if (!Exists(path_)) {
    result = CreateDatabase();
  } else if (IsOpen()) {
    result = true;
  } else if (SQLiteDB::Open(path_.c_str(), kOpenExisting)) {
    switch (CheckOpenedFile()) {
      case FileState::kUsable:
        result = true;
        break;
      case FileState::kDamaged:
        result = MoveAside("corrupt") && CreateDatabase();
        break;
      case FileState::kIncompatible:
        result = MoveAside("incompatible") && CreateDatabase();
        break;
      case FileState::kUnavailable:
        SQLiteDB::Close();
        result = false;
        break;
    }
  }
  opened_ = result;
  return result;
}

bool ConfigStore::CreateDatabase() {
  CriticalSectionGuard guard(&lock_);
  if (IsOpen()) return true;
  // An empty name would make SQLite open a private temporary file.
  if (path_.empty() || !SQLiteDB::Open(path_.c_str(), kOpenCreate)) return false;
  return RunSchema();
}

bool ConfigStore::RunSchema() {
  int count = 0;
  const char* const* statements = store_internal::SchemaStatements(&count);
  // One transaction, so that a crash during the first start leaves no half-made schema behind.
  SQLiteAutoTransaction transaction(this);
  bool all_ok = true;
  for (int i = 0; i < count; ++i) {
    if (Exec(statements[i]) != SQLITE_OK) all_ok = false;  // the others still run
  }
  return transaction.Commit() && all_ok;
}

ConfigStore::FileState ConfigStore::CheckOpenedFile() {
  std::string check;
  int rc = Exec("PRAGMA quick_check", CollectFirstColumn, &check);
  if (IsDamageCode(rc) || (rc == SQLITE_OK && check != "ok")) return FileState::kDamaged;
  if (rc != SQLITE_OK) return FileState::kUnavailable;  // locked, unreadable: leave the file alone

  int table_count = 0;
  const store_internal::TableColumns* tables = store_internal::StoreTables(&table_count);
  bool missing = false;
  for (int i = 0; i < table_count; ++i) {
    std::string columns;
    std::string sql = Format("SELECT name FROM pragma_table_info('%s') ORDER BY cid", tables[i].table);
    rc = Exec(sql.c_str(), CollectFirstColumn, &columns);
    if (IsDamageCode(rc)) return FileState::kDamaged;
    if (rc != SQLITE_OK) return FileState::kUnavailable;
    if (columns.empty()) {
      missing = true;
    } else if (columns != tables[i].columns) {
      return FileState::kIncompatible;
    }
  }
  // A valid file without (some of) the tables, such as one left by a first start that was cut short:
  // add what is missing and keep everything else.
  if (missing && !RunSchema()) return FileState::kUnavailable;
  return FileState::kUsable;
}

bool ConfigStore::MoveAside(const char* reason) {
  DropStatements();
  if (!SQLiteDB::Close()) return false;
  std::string base = path_ + "." + reason + "-" + LocalTimestamp();
  std::string target = base;
  for (int n = 2; Exists(target) || Exists(target + "-wal"); ++n) target = Format("%s-%d", base.c_str(), n);
  // The journal files go first: left beside a new file, SQLite would replay them into it.
  std::error_code ec;
  for (const char* suffix : {"-wal", "-journal"}) {
    if (!Exists(path_ + suffix)) continue;
    std::filesystem::rename(path_ + suffix, target + suffix, ec);
    if (ec) break;
  }
  if (!ec) std::filesystem::rename(path_, target, ec);
  if (ec) {
    Log(kLogError, "Settings database %s is %s but cannot be moved aside: %s", path_.c_str(), reason,
        ec.message().c_str());
    return false;
  }
  std::filesystem::remove(path_ + "-shm", ec);
  Log(kLogWarn, "Settings database %s is %s; kept as %s, starting with a new one", path_.c_str(), reason,
      target.c_str());
  return true;
}
