#include "store/sqlite_db.h"

#include <sqlite3.h>

#include <cstring>
#include <string>
#include <string_view>

#include "base/text.h"
#include "store/sqlite_statement.h"

SQLiteDB::~SQLiteDB() {
  InterruptAndClose();
}

void SQLiteDB::InterruptAndClose() {
  if (!handle_) return;
  sqlite3_interrupt(handle_);
  if (sqlite3_close(handle_) == SQLITE_OK) handle_ = nullptr;
}

bool SQLiteDB::Open(const char* path, int flags) {
  InterruptAndClose();
  if (!path) return false;
  sqlite3* handle = nullptr;
  const int rc = sqlite3_open_v2(path, &handle, flags, nullptr);
  if (rc != SQLITE_OK) {
    OnFailure(rc, handle ? sqlite3_errmsg(handle) : sqlite3_errstr(rc), "", (flags & 0x2) != 0);
    if (handle && sqlite3_close(handle) != SQLITE_OK) {
      // A handle from a failed open has no statements, so this cannot happen; keep it rather than leak.
      handle_ = handle;
    }
    return false;
  }
  handle_ = handle;
  // Before any statement reads the file, so that the first one already waits for another process's lock.
  sqlite3_busy_timeout(handle_, kBusyTimeoutMs);
  return true;
}

void SQLiteDB::UseWriteAheadLog() {
  // WAL with synchronous = NORMAL never corrupts the file on a crash or power loss and still does not
  // wait for the disk on a commit. One Exec stops at the first failure: a locked file costs one
  // timeout, and the connection keeps the default (stricter) synchronous setting.
  Exec("PRAGMA journal_mode = WAL; PRAGMA synchronous = NORMAL;");
}

void SQLiteDB::OnFailure(int, const char*, const char*, bool) {}

void SQLiteDB::OnWriteDone(bool) {}

bool SQLiteDB::InTransaction() const {
  return handle_ != nullptr && sqlite3_get_autocommit(handle_) == 0;
}

bool SQLiteDB::IsReadOnly() const {
  return handle_ != nullptr && sqlite3_db_readonly(handle_, "main") == 1;
}

void SQLiteDB::NoteFailure(int rc, const char* sql, bool write) {
  // The text first: whatever runs next may replace it.
  std::string error = handle_ ? sqlite3_errmsg(handle_) : sqlite3_errstr(rc);
  // "disk I/O error" alone does not tell a full disk from a failing one: the system's reason does.
  const int primary = rc & 0xff;
  if (handle_ && (primary == SQLITE_IOERR || primary == SQLITE_CANTOPEN)) {
    if (const int system_error = sqlite3_system_errno(handle_); system_error != 0)
      error += std::string(" (") + std::strerror(system_error) + ")";
  }
  OnFailure(rc, error.c_str(), sql ? sql : "", write);
}

void SQLiteDB::NoteWriteStepped() {
  OnWriteDone(!InTransaction());
}

bool SQLiteDB::Close() {
  if (!handle_) return true;
  if (sqlite3_close(handle_) != SQLITE_OK) return false;
  handle_ = nullptr;
  return true;
}

int SQLiteDB::Exec(const char* sql, SQLiteExecCallback callback, void* context) {
  if (!handle_ || !sql) return SQLITE_MISUSE;
  const int rc = sqlite3_exec(handle_, sql, callback, context, nullptr);
  // Only SELECT and PRAGMA statements of this program read without writing; a failed END is a lost
  // commit.
  const std::string_view text(sql);
  const bool write = !text.starts_with("SELECT") && !text.starts_with("PRAGMA");
  if (rc != SQLITE_OK && rc != SQLITE_ABORT) {
    NoteFailure(rc, sql, write);
  } else if (rc == SQLITE_OK && (text == "END" || text == "COMMIT")) {
    OnWriteDone(true);
  }
  return rc;
}

int SQLiteDB::Prepare(SQLiteStatement& statement, const char* sql, int length) {
  if (statement.handle_ && sqlite3_finalize(statement.handle_) == SQLITE_OK) statement.handle_ = nullptr;
  if (!handle_ || !sql) return SQLITE_MISUSE;
  if (length < 0) length = static_cast<int>(std::strlen(sql)) + 1;
  prepare_count_.fetch_add(1, std::memory_order_relaxed);
  statement.owner_ = this;
  const int rc = sqlite3_prepare_v2(handle_, sql, length, &statement.handle_, nullptr);
  if (rc != SQLITE_OK) NoteFailure(rc, sql, false);
  return rc;
}

int64_t SQLiteDB::LastInsertRowId() {
  if (!handle_) return -1;
  return sqlite3_last_insert_rowid(handle_);
}
