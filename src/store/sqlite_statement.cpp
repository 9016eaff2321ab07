/*
 * Carries one compiled statement through its life: SQLiteDB::Prepare fills handle_ and owner_,
 * values are bound, Step runs it and columns are read, then Reset readies it for new values. Step
 * also passes failures and finished writes to the owning connection, so its hooks hear of prepared
 * statements too.
 */
#include "store/sqlite_statement.h"

#include <sqlite3.h>

#include "store/sqlite_db.h"

SQLiteStatement::~SQLiteStatement() {
  Finalize();
}

int SQLiteStatement::BindInt(int index, int value) {
  if (!handle_) return SQLITE_MISUSE;
  return sqlite3_bind_int(handle_, index, value);
}

int SQLiteStatement::BindText(int index, const char* text, int length) {
  if (!handle_) return SQLITE_MISUSE;
  // A null pointer would bind NULL; an empty string must stay an empty text.
  return sqlite3_bind_text(handle_, index, text ? text : "", length, SQLITE_STATIC);
}

int SQLiteStatement::Step() {
  if (!handle_) return SQLITE_MISUSE;
  const int rc = sqlite3_step(handle_);
  if (owner_ != nullptr) {
    const bool write = sqlite3_stmt_readonly(handle_) == 0;
    if (rc != SQLITE_ROW && rc != SQLITE_DONE && rc != SQLITE_OK) {
      owner_->NoteFailure(rc, sqlite3_sql(handle_), write);
    } else if (write && rc == SQLITE_DONE) {
      owner_->NoteWriteStepped();
    }
  }
  return rc;
}

int SQLiteStatement::ColumnInt(int index) {
  if (!handle_) return 0;
  return sqlite3_column_int(handle_, index);
}

const char* SQLiteStatement::ColumnText(int index) {
  if (!handle_) return nullptr;
  // SQLite owns this text; the next Step, Reset or Finalize invalidates it, so copy it first.
  return reinterpret_cast<const char*>(sqlite3_column_text(handle_, index));
}

int SQLiteStatement::Reset() {
  if (!handle_) return SQLITE_MISUSE;
  // Repeats the error of a failed last step, so non-zero need not mean a new failure.
  const int rc = sqlite3_reset(handle_);
  sqlite3_clear_bindings(handle_);
  return rc;
}

int SQLiteStatement::Finalize() {
  int rc = sqlite3_finalize(handle_);  // a null statement gives SQLITE_OK
  if (rc == SQLITE_OK) handle_ = nullptr;
  return rc;
}
