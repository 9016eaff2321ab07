// Locating, opening, checking and creating a model's database file.
#include "store/config_store.h"

#include <sqlite3.h>

#include <cctype>
#include <ctime>
#include <filesystem>
#include <string_view>
#include <system_error>

#include <fcntl.h>
#include <unistd.h>

#include "base/app_paths.h"
#include "base/files.h"
#include "base/log.h"
#include "base/text.h"
#include "store/config_store_p.h"
#include "store/sqlite_auto_transaction.h"

namespace {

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
  // The model name comes from the catalogue files; it must name a file inside the db folder, not a path.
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
  } else if (SQLiteDB::Open(path_.c_str(), kOpenReadOnly)) {
    // The check looks at the file through a connection that cannot write: a damaged file is set aside
    // exactly as it was found.
    bool tables_missing = false;
    FileState state = CheckOpenedFile(&tables_missing);
    if (state == FileState::kNeedsRecovery) {
      // A journal left by a crash: SQLite must write to read the file, and that recovery is what the
      // file is for. Look again through a connection that may.
      state = SQLiteDB::Open(path_.c_str(), kOpenExisting) ? CheckOpenedFile(&tables_missing)
                                                           : FileState::kUnavailable;
      if (state == FileState::kNeedsRecovery) state = FileState::kUnavailable;
    }
    switch (state) {
      case FileState::kUsable:
        result = OpenChecked(tables_missing);
        break;
      case FileState::kDamaged:
        result = MoveAside("corrupt") && CreateDatabase();
        break;
      case FileState::kIncompatible:
        result = MoveAside("incompatible") && CreateDatabase();
        break;
      case FileState::kUnavailable:
      case FileState::kNeedsRecovery:
        SQLiteDB::Close();
        result = false;
        break;
    }
  }
  opened_ = result;
  if (!result) Log(kLogError, "Settings database %s could not be opened", path_.c_str());
  return result;
}

bool ConfigStore::OpenChecked(bool tables_missing) {
  DropStatements();
  if (!SQLiteDB::Open(path_.c_str(), kOpenExisting)) return false;
  file_writable_ = access(path_.c_str(), W_OK) == 0;
  UseWriteAheadLog();
  // A valid file without (some of) the tables, such as one left by a first start that was cut short:
  // add what is missing and keep everything else.
  return !tables_missing || RunSchema();
}

bool ConfigStore::CreateDatabase() {
  CriticalSectionGuard guard(&lock_);
  if (IsOpen()) return true;
  // An empty name would make SQLite open a private temporary file.
  if (path_.empty()) return false;
  // SQLite would create the file, and its -wal and -shm after it, readable by everyone; the settings
  // hold recorded macros (keystrokes).
  const int fd = ::open(path_.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC | O_NOFOLLOW, 0600);
  if (fd >= 0) ::close(fd);
  if (!SQLiteDB::Open(path_.c_str(), kOpenCreate)) return false;
  file_writable_ = access(path_.c_str(), W_OK) == 0;
  UseWriteAheadLog();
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

ConfigStore::FileState ConfigStore::CheckOpenedFile(bool* tables_missing) {
  std::string check;
  int rc = Exec("PRAGMA quick_check", CollectFirstColumn, &check);
  if (IsDamageCode(rc) || (rc == SQLITE_OK && check != "ok")) return FileState::kDamaged;
  if ((rc & 0xff) == SQLITE_READONLY && IsReadOnly()) return FileState::kNeedsRecovery;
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
  *tables_missing = missing;
  return FileState::kUsable;
}

void ConfigStore::SetWriteFailureHandler(WriteFailureHandler handler) {
  CriticalSectionGuard guard(&lock_);
  write_failure_handler_ = std::move(handler);
  write_failure_reported_ = false;
}

void ConfigStore::OnFailure(int rc, const char* error, const char* sql, bool write) {
  Log(kLogError, "Settings database %s: %s failed: %s (SQLite code %d)", path_.c_str(),
      *sql != 0 ? sql : "opening", error, rc);
  if (!write || write_failure_reported_) return;
  // Once until a write succeeds again: the user learns that changes are not kept, not of each change.
  write_failure_reported_ = true;
  if (write_failure_handler_) write_failure_handler_(path_, error);
}

void ConfigStore::OnWriteDone(bool committed) {
  if (committed) write_failure_reported_ = false;
}

void ConfigStore::FollowFileAccess() {
  if (!IsOpen() || batch_depth_ > 0 || InTransaction()) return;
  for (const auto& [sql, slot] : statements_) {
    if (slot->in_use) return;
  }
  // The connection keeps the access it was opened with; a file made read-only (or writable again)
  // meanwhile would otherwise take every change without a word, or refuse them for good.
  const bool writable = access(path_.c_str(), W_OK) == 0;
  if (writable == file_writable_) return;
  file_writable_ = writable;
  Log(kLogWarn, "Settings database %s became %s; opened again", path_.c_str(),
      writable ? "writable" : "read-only");
  DropStatements();
  if (!SQLiteDB::Open(path_.c_str(), kOpenExisting)) {
    opened_ = false;
    return;
  }
  if (writable) UseWriteAheadLog();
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
    // An empty one (the check's read-only connection makes a -wal) holds nothing worth keeping.
    if (std::filesystem::file_size(path_ + suffix, ec) == 0 && !ec) {
      std::filesystem::remove(path_ + suffix, ec);
      continue;
    }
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
