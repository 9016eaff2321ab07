#include "store/sqlite_db.h"

#include <sqlite3.h>

#include <cstring>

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
  if (sqlite3_open_v2(path, &handle, flags, nullptr) != SQLITE_OK) {
    if (handle && sqlite3_close(handle) != SQLITE_OK) {
      // A handle from a failed open has no statements, so this cannot happen; keep it rather than leak.
      handle_ = handle;
    }
    return false;
  }
  handle_ = handle;
  // The busy timeout comes first so that the journal switch, the first statement that reads the file,
  // already waits for another process's lock. WAL with synchronous = NORMAL never corrupts the file on
  // a crash or power loss and still does not wait for the disk on a commit. One Exec stops at the
  // first failure: a locked file costs one timeout, and the connection keeps the default (stricter)
  // synchronous setting.
  Exec(Format("PRAGMA busy_timeout = %d; PRAGMA journal_mode = WAL; PRAGMA synchronous = NORMAL;",
              kBusyTimeoutMs)
           .c_str());
  return true;
}

bool SQLiteDB::Close() {
  if (!handle_) return true;
  if (sqlite3_close(handle_) != SQLITE_OK) return false;
  handle_ = nullptr;
  return true;
}

int SQLiteDB::Exec(const char* sql, SQLiteExecCallback callback, void* context) {
  if (!handle_ || !sql) return SQLITE_MISUSE;
  return sqlite3_exec(handle_, sql, callback, context, nullptr);
}

int SQLiteDB::Prepare(SQLiteStatement& statement, const char* sql, int length) {
  if (statement.handle_ && sqlite3_finalize(statement.handle_) == SQLITE_OK) statement.handle_ = nullptr;
  if (!handle_ || !sql) return SQLITE_MISUSE;
  if (length < 0) length = static_cast<int>(std::strlen(sql)) + 1;
  prepare_count_.fetch_add(1, std::memory_order_relaxed);
  return sqlite3_prepare_v2(handle_, sql, length, &statement.handle_, nullptr);
}

int64_t SQLiteDB::LastInsertRowId() {
  if (!handle_) return -1;
  return sqlite3_last_insert_rowid(handle_);
}
