// Locating, opening, checking and creating a model's database file.
#include "store/config_store.h"

#include <sqlite3.h>

#include <cctype>
#include <cerrno>
#include <chrono>
#include <cstdio>
#include <cstring>
#include <ctime>
#include <filesystem>
#include <string_view>
#include <system_error>
#include <thread>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include "base/app_paths.h"
#include "base/files.h"
#include "base/log.h"
#include "base/text.h"
#include "store/config_store_p.h"
#include "store/held_file.h"
#include "store/sqlite_auto_transaction.h"

namespace {

// The new file a first start builds beside the database before putting it in place.
constexpr char kNewFileInfix[] = ".new-";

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

ConfigStore::ConfigStore() {
  idle_checkpoint_.SetJob([this] { CheckpointIfDue(); });
}

ConfigStore::~ConfigStore() {
  if (opened_) {
    Close();
    opened_ = false;
  }
}

bool ConfigStore::Close() {
  CriticalSectionGuard guard(&lock_);
  // Its job never waits for lock_, so this cannot wait for us; the close copies the log itself.
  idle_checkpoint_.Stop();
  {
    std::lock_guard<std::mutex> path_lock(checkpoint_path_mutex_);
    checkpoint_path_.clear();
  }
  // The close checkpoints (when it is the last connection), which must sync.
  if (first_header_unsynced_ && IsOpen()) EndFirstHeaderSkip();
  DropStatements();  // SQLite refuses to close a connection with compiled statements
  if (!SQLiteDB::Close()) return false;
  opened_ = false;
  in_memory_ = false;
  marker_.Release();
  return true;
}

bool ConfigStore::CloseForExit(int wait_ms) {
  const auto deadline = std::chrono::steady_clock::now() + std::chrono::milliseconds(wait_ms);
  while (!lock_.try_lock()) {
    if (std::chrono::steady_clock::now() >= deadline) return false;
    std::this_thread::sleep_for(std::chrono::milliseconds(1));
  }
  return Close();  // the lock stays taken: the process ends next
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
  last_failure_.clear();
  std::string folder_utf8 = WideToUtf8(folder);
  if (!folder_utf8.empty() && folder_utf8.back() != '/') folder_utf8.push_back('/');
  // A folder another user owns, or anybody may write, could hold a planted link in place of the
  // database or its log: the store stays closed rather than write through it.
  const bool folder_usable = !folder_utf8.empty() && folder_utf8[0] == '/' &&
                             IsOwnPrivateFolder(folder_utf8) && IsOwnPrivateFolder(folder_utf8 + "db");
  std::string path = folder_utf8 + "db/" + WideToUtf8(model_name) + "_data1.db";
  // Two threads may each load a model (the worker a connect, the UI thread a device chosen in the
  // list): a connection still open on another model's file is closed here, under the lock, rather than
  // kept under the new file's name.
  if (IsOpen() && path != path_ && !Close()) {
    opened_ = false;
    return false;
  }
  path_ = std::move(path);

  bool result = false;
  if (!folder_usable) {
    last_failure_ = "its folder " + folder_utf8 + "db is missing, another user's, or open to others";
    Log(kLogError, "Settings database %s: %s", path_.c_str(), last_failure_.c_str());
    if (IsOpen() && !in_memory_) Close();
    result = IsOpen() && in_memory_;
  } else if (!Exists(path_)) {
    result = CreateDatabase();
  } else if (IsOpen()) {
    result = true;
  } else {
    result = OpenExisting();
  }
  if (!result) marker_.Release();
  if (!result) Log(kLogError, "Settings database %s could not be opened", path_.c_str());
  if (!result && memory_fallback_) result = OpenInMemory();
  opened_ = result;
  return result;
}

bool ConfigStore::OpenInMemory() {
  if (IsOpen() && in_memory_) return true;
  if (!SQLiteDB::Open(":memory:", kOpenCreate) || !RunSchema()) {
    SQLiteDB::Close();
    return false;
  }
  in_memory_ = true;
  Log(kLogWarn, "Settings database %s cannot be used: this run keeps its settings in memory, unsaved",
      path_.c_str());
  // A file that failed a read (its check on a full disk) was not told as a write: the user must know
  // that nothing is kept.
  if (!write_failure_reported_) {
    write_failure_reported_ = true;
    if (write_failure_handler_) write_failure_handler_(path_, last_failure_);
  }
  return true;
}

void ConfigStore::SetMemoryFallback(bool enabled) {
  CriticalSectionGuard guard(&lock_);
  memory_fallback_ = enabled;
}

bool ConfigStore::InMemory() {
  CriticalSectionGuard guard(&lock_);
  return IsOpen() && in_memory_;
}

bool ConfigStore::OpenExisting() {
  // The thorough look reads every page, so it runs only when someone who had the file open ended
  // without closing it (or when no marker can be kept); after clean closes the layout check suffices,
  // and it cannot change a byte, so it runs on the connection that stays open.
  const bool marked = marker_.Take(path_);
  const bool unclean = InUseMarker::LeftBehind(path_);
  const bool thorough = unclean || !marked;
  bool tables_missing = false;
  FileState state = FileState::kUnavailable;
  if (!thorough) {
    if (!SQLiteDB::Open(path_.c_str(), kOpenExisting)) return false;
    state = CheckOpenedFile(false, &tables_missing);
  } else {
    // Through a connection that cannot write: a damaged file is set aside exactly as it was found.
    if (!SQLiteDB::Open(path_.c_str(), kOpenReadOnly)) return false;
    state = CheckOpenedFile(true, &tables_missing);
    if (state == FileState::kNeedsRecovery) {
      // A journal left by a crash: SQLite must write to read the file, and that recovery is what the
      // file is for. Look again through a connection that may.
      state = SQLiteDB::Open(path_.c_str(), kOpenExisting) ? CheckOpenedFile(true, &tables_missing)
                                                           : FileState::kUnavailable;
      if (state == FileState::kNeedsRecovery) state = FileState::kUnavailable;
    }
  }
  bool result = false;
  switch (state) {
    case FileState::kUsable:
      result = thorough ? OpenChecked(tables_missing) : FinishOpen(tables_missing);
      break;
    case FileState::kDamaged:
      result = MoveAside("corrupt") && CreateDatabase();
      break;
    case FileState::kIncompatible:
      result = MoveAside("incompatible") && CreateDatabase();
      break;
    case FileState::kUnavailable:
    case FileState::kNeedsRecovery:
      // Locked or unreadable: the markers stay, so that the check runs when the file can be read.
      SQLiteDB::Close();
      return false;
  }
  if (unclean) {
    InUseMarker::ClearLeftBehind(path_);
    store_internal::RemoveUnheldFiles(path_, kNewFileInfix);  // a build cut short after another's
  }
  return result;
}

bool ConfigStore::OpenChecked(bool tables_missing) {
  DropStatements();
  if (!SQLiteDB::Open(path_.c_str(), kOpenExisting)) return false;
  return FinishOpen(tables_missing);
}

bool ConfigStore::FinishOpen(bool tables_missing) {
  file_writable_ = access(path_.c_str(), W_OK) == 0;
  UseWriteAheadLog();
  UseFallbackCheckpoint();
  {
    std::lock_guard<std::mutex> path_lock(checkpoint_path_mutex_);
    checkpoint_path_ = path_;
  }
  if (!tables_missing) AddMissingIndexes();  // else RunSchema makes them with the tables
  SkipFirstHeaderSync();
  // A valid file without (some of) the tables, such as one left by a first start that was cut short:
  // add what is missing and keep everything else.
  return !tables_missing || RunSchema();
}

bool ConfigStore::CreateDatabase() {
  CriticalSectionGuard guard(&lock_);
  if (IsOpen()) return true;
  // An empty name would make SQLite open a private temporary file.
  if (path_.empty()) return false;
  marker_.Take(path_);
  // Markers of a file that is no longer there say nothing about the new one; a build cut short left
  // its half-written file.
  InUseMarker::ClearLeftBehind(path_);
  store_internal::RemoveUnheldFiles(path_, kNewFileInfix);
  switch (BuildNewFile()) {
    case NewFile::kPlaced:
      break;
    case NewFile::kFailed:
      return false;
    case NewFile::kAlreadyThere:
      // Another program (the window, the command-line tool) made it a moment ago: use theirs.
      return OpenExisting();
  }
  if (!SQLiteDB::Open(path_.c_str(), kOpenExisting)) return false;
  return FinishOpen(false);
}

ConfigStore::NewFile ConfigStore::BuildNewFile() {
  // Written whole under a name of its own, then put in place: a crash, a kill or a power cut during
  // the first start leaves no file or a whole one, never a half-made schema under the real name. The
  // schema is built in memory, so nothing waits for the disk (SQLite, building the file itself, would
  // sync six times) but the one fdatasync of the finished file before the rename.
  std::string image;
  if (!NewDatabaseImage(&image)) {
    Log(kLogError, "Settings database %s: the schema could not be built", path_.c_str());
    return NewFile::kFailed;
  }
  // Private (0600): the settings hold recorded macros (keystrokes); SQLite gives the -wal and -shm
  // files the database's mode. Held until it is placed or removed, so that another program's sweep
  // does not take it for the leftover of a crash.
  std::string temp;
  const int fd = store_internal::CreateHeldFile(path_, kNewFileInfix, &temp);
  if (fd < 0) {
    OnFailure(SQLITE_CANTOPEN, sqlite3_errstr(SQLITE_CANTOPEN), "", true);
    return NewFile::kFailed;
  }
  bool written = true;
  for (size_t done = 0; written && done < image.size();) {
    const ssize_t n = ::write(fd, image.data() + done, image.size() - done);
    if (n < 0 && errno == EINTR) continue;
    written = n > 0;
    if (written) done += static_cast<size_t>(n);
  }
  if (!written || ::fdatasync(fd) != 0) {
    const int error = errno;
    Log(kLogError, "Settings database %s: writing %s failed: %s", path_.c_str(), temp.c_str(),
        std::strerror(error));
    OnFailure(error == ENOSPC ? SQLITE_FULL : SQLITE_IOERR, std::strerror(error), "", true);
    written = false;
  }
  const NewFile outcome = written ? PlaceNewFile(temp) : NewFile::kFailed;
  if (outcome != NewFile::kPlaced) ::unlink(temp.c_str());
  ::close(fd);
  return outcome;
}

bool ConfigStore::NewDatabaseImage(std::string* image) {
  SQLiteDB memory;
  if (!memory.Open(":memory:", kOpenCreate)) return false;
  int count = 0;
  const char* const* statements = store_internal::SchemaStatements(&count);
  int index_count = 0;
  const store_internal::LookupIndex* indexes = store_internal::LookupIndexes(&index_count);
  bool all_ok = memory.Exec("BEGIN") == SQLITE_OK;
  for (int i = 0; i < count && all_ok; ++i) all_ok = memory.Exec(statements[i]) == SQLITE_OK;
  for (int i = 0; i < index_count && all_ok; ++i) all_ok = memory.Exec(indexes[i].sql) == SQLITE_OK;
  all_ok = memory.Exec("END") == SQLITE_OK && all_ok;
  sqlite3_int64 size = 0;
  unsigned char* bytes = all_ok ? sqlite3_serialize(memory.Handle(), "main", &size, 0) : nullptr;
  if (!bytes || size < 100) {
    sqlite3_free(bytes);
    return false;
  }
  // A write-ahead-log database from its first open: the header's file format versions (offsets 18 and
  // 19) say so, exactly as SQLite marks a file that it switches to WAL.
  bytes[18] = 2;
  bytes[19] = 2;
  image->assign(reinterpret_cast<const char*>(bytes), static_cast<size_t>(size));
  sqlite3_free(bytes);
  return true;
}

ConfigStore::NewFile ConfigStore::PlaceNewFile(const std::string& temp) {
  // Never over a file another program put there meanwhile: that one may already hold its profiles.
  if (::renameat2(AT_FDCWD, temp.c_str(), AT_FDCWD, path_.c_str(), RENAME_NOREPLACE) == 0)
    return NewFile::kPlaced;
  if (errno == EEXIST) return NewFile::kAlreadyThere;
  if (errno == EINVAL || errno == ENOSYS) {
    // A file system without the no-replace rename: a hard link refuses an existing name as well.
    if (::link(temp.c_str(), path_.c_str()) == 0) {
      ::unlink(temp.c_str());
      return NewFile::kPlaced;
    }
    if (errno == EEXIST) return NewFile::kAlreadyThere;
    // Nor links (FAT): the name was free a moment ago.
    if ((errno == EPERM || errno == EOPNOTSUPP) && !Exists(path_) &&
        ::rename(temp.c_str(), path_.c_str()) == 0)
      return NewFile::kPlaced;
  }
  Log(kLogError, "Settings database %s cannot be put in place: %s", path_.c_str(), std::strerror(errno));
  OnFailure(SQLITE_CANTOPEN, sqlite3_errstr(SQLITE_CANTOPEN), "", true);
  return NewFile::kFailed;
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
  int index_count = 0;
  const store_internal::LookupIndex* indexes = store_internal::LookupIndexes(&index_count);
  for (int i = 0; i < index_count; ++i) {
    if (Exec(indexes[i].sql) != SQLITE_OK) all_ok = false;
  }
  return transaction.Commit() && all_ok;
}

void ConfigStore::AddMissingIndexes() {
  // Read from the schema SQLite has already parsed: no page of the file is read for it.
  std::string present;
  if (Exec("SELECT name FROM sqlite_schema WHERE type = 'index'", CollectFirstColumn, &present) != SQLITE_OK)
    return;
  present = "," + present + ",";
  int count = 0;
  const store_internal::LookupIndex* indexes = store_internal::LookupIndexes(&count);
  for (int i = 0; i < count; ++i) {
    if (present.find(std::string(",") + indexes[i].name + ",") != std::string::npos) continue;
    // A file written before the index existed. Without it every lookup reads the whole table, which is
    // slower but right; so a file that cannot take it now (read-only, locked by another program) is
    // used as it is, and the user is not told that changes are not kept.
    if (!file_writable_ || IsReadOnly()) return;
    char* error = nullptr;
    if (sqlite3_exec(Handle(), indexes[i].sql, nullptr, nullptr, &error) != SQLITE_OK)
      Log(kLogWarn, "Settings database %s: %s failed: %s", path_.c_str(), indexes[i].sql, error ? error : "");
    sqlite3_free(error);
  }
}

ConfigStore::FileState ConfigStore::CheckOpenedFile(bool thorough, bool* tables_missing) {
  if (thorough) {
    std::string check;
    const int rc = Exec("PRAGMA quick_check", CollectFirstColumn, &check);
    if (IsDamageCode(rc) || (rc == SQLITE_OK && check != "ok")) return FileState::kDamaged;
    if ((rc & 0xff) == SQLITE_READONLY && IsReadOnly()) return FileState::kNeedsRecovery;
    if (rc != SQLITE_OK) return FileState::kUnavailable;  // locked, unreadable: leave the file alone
  }

  // A statement compiled (never run) names the table's columns in order from the schema SQLite has
  // already read: far cheaper than a pragma query per table. A missing table does not compile.
  int table_count = 0;
  const store_internal::TableColumns* tables = store_internal::StoreTables(&table_count);
  bool missing = false;
  for (int i = 0; i < table_count; ++i) {
    const std::string sql = std::string("SELECT * FROM ") + tables[i].table;
    sqlite3_stmt* statement = nullptr;
    const int rc = sqlite3_prepare_v2(Handle(), sql.c_str(), -1, &statement, nullptr);
    if (rc != SQLITE_OK) {
      sqlite3_finalize(statement);
      if (IsDamageCode(rc)) {
        OnFailure(rc, sqlite3_errmsg(Handle()), sql.c_str(), false);
        return FileState::kDamaged;
      }
      if (rc == SQLITE_ERROR) {  // no such table
        missing = true;
        continue;
      }
      OnFailure(rc, sqlite3_errmsg(Handle()), sql.c_str(), false);
      return FileState::kUnavailable;  // locked, unreadable: leave the file alone
    }
    std::string columns;
    for (int c = 0; c < sqlite3_column_count(statement); ++c) {
      if (c > 0) columns.push_back(',');
      for (const char* p = sqlite3_column_name(statement, c); p && *p; ++p)
        columns.push_back(static_cast<char>(std::tolower(static_cast<unsigned char>(*p))));
    }
    sqlite3_finalize(statement);
    if (columns != tables[i].columns) return FileState::kIncompatible;
  }
  *tables_missing = missing;
  return FileState::kUsable;
}

void ConfigStore::SetWriteFailureHandler(WriteFailureHandler handler) {
  CriticalSectionGuard guard(&lock_);
  write_failure_handler_ = std::move(handler);
  write_failure_reported_ = false;
}

std::string ConfigStore::LastFailure() {
  CriticalSectionGuard guard(&lock_);
  return last_failure_;
}

void ConfigStore::OnFailure(int rc, const char* error, const char* sql, bool write) {
  Log(kLogError, "Settings database %s: %s failed: %s (SQLite code %d)", path_.c_str(),
      *sql != 0 ? sql : "opening", error, rc);
  last_failure_ = error;
  if (!write || write_failure_reported_) return;
  // Once until a write succeeds again: the user learns that changes are not kept, not of each change.
  write_failure_reported_ = true;
  if (write_failure_handler_) write_failure_handler_(path_, error);
}

void ConfigStore::OnWriteDone(bool committed) {
  if (!committed) return;
  write_failure_reported_ = false;
  if (first_header_unsynced_) EndFirstHeaderSkip();
  bool copies_log = false;
  {
    std::lock_guard<std::mutex> path_lock(checkpoint_path_mutex_);
    copies_log = !checkpoint_path_.empty();  // not so for a store opened on ":memory:"
  }
  if (copies_log) idle_checkpoint_.Touch();
}

void ConfigStore::SkipFirstHeaderSync() {
  // SQLite syncs the log's header (and its folder) when the first frame goes into an empty log, so that
  // frames of an earlier generation can never pass for new ones. A log that is not there, or is empty,
  // has no earlier frames: the two syncs would only make the first change of every start wait for the
  // disk. Until the first commit the connection therefore runs with synchronous = OFF and without
  // automatic checkpoints; in WAL mode these are the only two things that setting changes, the commit
  // itself waits for the disk under NORMAL no more than under OFF. A crash can then lose that first
  // commit, as it could under NORMAL, and the checkpoint that later writes it into the file syncs the
  // log and its folder first.
  first_header_unsynced_ = false;
  if (!file_writable_ || IsReadOnly()) return;
  struct stat log {};
  if (::stat((path_ + "-wal").c_str(), &log) == 0 && log.st_size > 0) return;
  first_header_unsynced_ = Exec("PRAGMA synchronous = OFF; PRAGMA wal_autocheckpoint = 0;") == SQLITE_OK;
  if (!first_header_unsynced_) UseWriteAheadLog();
}

void ConfigStore::EndFirstHeaderSkip() {
  first_header_unsynced_ = false;
  Exec("PRAGMA synchronous = NORMAL");
  UseFallbackCheckpoint();
}

void ConfigStore::FollowFileAccess() {
  // Only the model's file is followed: a connection opened some other way (":memory:" in benchmarks and
  // tests) has no file to look at, and reopening it would lose its contents.
  if (!IsOpen() || path_.empty() || in_memory_ || batch_depth_ > 0 || InTransaction()) return;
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
  first_header_unsynced_ = false;
  if (!SQLiteDB::Open(path_.c_str(), kOpenExisting)) {
    opened_ = false;
    return;
  }
  if (!writable) return;
  UseWriteAheadLog();
  UseFallbackCheckpoint();
}

bool ConfigStore::MoveAside(const char* reason) {
  // A copy of the log into the file must not be running while the file is set aside as it was found.
  idle_checkpoint_.Stop();
  DropStatements();
  first_header_unsynced_ = false;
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
