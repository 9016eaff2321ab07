// One compiled statement, created on the stack of the operation that uses it and never shared between
// operations or threads. Every call on an empty object gives 21 (SQLITE_MISUSE), 0 or null as noted.
#pragma once

struct sqlite3_stmt;
class SQLiteDB;

class SQLiteStatement {
 public:
  SQLiteStatement() = default;
  // Finalises the statement.
  virtual ~SQLiteStatement();
  SQLiteStatement(const SQLiteStatement&) = delete;
  SQLiteStatement& operator=(const SQLiteStatement&) = delete;

  bool IsPrepared() const { return handle_ != nullptr; }

  // index is 1-based. 21 when nothing is compiled.
  int BindInt(int index, int value);
  // Binds without copying: the caller keeps text alive until the statement has been stepped. length is
  // in bytes without terminator; an empty text binds '' (not NULL).
  int BindText(int index, const char* text, int length);
  // sqlite3_step; 21 when nothing is compiled. A failure is told to the connection that compiled the
  // statement (SQLiteDB::OnFailure) with SQLite's error text, before anything can overwrite it.
  int Step();
  // index is 0-based. 0 / null when nothing is compiled; a NULL column gives 0 / null as well.
  int ColumnInt(int index);
  const char* ColumnText(int index);
  // sqlite3_reset, then every binding cleared, so that the statement can run again with new values.
  // 21 when nothing is compiled.
  int Reset();
  // sqlite3_finalize; the object is empty afterwards when that gave 0.
  int Finalize();

 private:
  friend class SQLiteDB;
  sqlite3_stmt* handle_ = nullptr;
  SQLiteDB* owner_ = nullptr;  // set by SQLiteDB::Prepare
};
