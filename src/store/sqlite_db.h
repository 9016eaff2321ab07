// A thin owner of one SQLite connection. Results are SQLite's own codes (0 = SQLITE_OK, 21 =
// SQLITE_MISUSE for a call on a closed connection); nothing here turns them into messages.
#pragma once

#include <atomic>
#include <cstdint>

struct sqlite3;
class SQLiteStatement;

// The row callback of SQLiteDB::Exec: context, column count, column texts, column names; non-zero
// stops the statement.
using SQLiteExecCallback = int (*)(void*, int, char**, char**);

class SQLiteDB {
 public:
  // Open flags used by the store: read-write, serialized (0x10002), and the same with create (0x10006).
  static constexpr int kOpenExisting = 0x00010002;
  static constexpr int kOpenCreate = 0x00010006;
  // Read-only, serialized: for looking at a file without changing a byte of it.
  static constexpr int kOpenReadOnly = 0x00010001;
  // How long a statement waits for another process's lock on the file before it gives SQLITE_BUSY.
  static constexpr int kBusyTimeoutMs = 1000;

  SQLiteDB() = default;
  // Interrupts and closes an open connection.
  virtual ~SQLiteDB();
  SQLiteDB(const SQLiteDB&) = delete;
  SQLiteDB& operator=(const SQLiteDB&) = delete;

  // Closes an open connection first, then opens path (UTF-8) with the sqlite3_open_v2 flags. On
  // success sets a busy timeout; nothing is written to the file. False on a null path or a failed open
  // (told to OnFailure); the connection is then closed.
  bool Open(const char* path, int flags);
  // The WAL journal and synchronous = NORMAL, once the file is known to be sound: switching the journal
  // writes to the file. Results are not examined (a locked file shows itself at the next statement).
  void UseWriteAheadLog();
  // True when nothing is open or the close succeeded. False when SQLite refuses (a statement is still
  // compiled); the connection then stays open.
  bool Close();
  bool IsOpen() const { return handle_ != nullptr; }

  // sqlite3_exec; 21 when closed or sql is null. A failure is told to OnFailure.
  int Exec(const char* sql, SQLiteExecCallback callback = nullptr, void* context = nullptr);
  // Compiles sql into statement, finalising what it held first. A negative length means up to the
  // terminator. 21 when closed or sql is null.
  int Prepare(SQLiteStatement& statement, const char* sql, int length = -1);
  // The row id of the last insert on this connection; -1 when closed.
  int64_t LastInsertRowId();

  // How many statements Prepare has compiled on this object so far (any thread).
  uint64_t PrepareCount() const { return prepare_count_.load(std::memory_order_relaxed); }
  // The raw connection for diagnostics (tracing, tests); null while closed. Never close it.
  sqlite3* Handle() const { return handle_; }

 protected:
  // A statement, an Exec or an open failed: rc is SQLite's code, error its text (never null), sql the
  // statement (empty for an open), write whether it would have changed the file. Called with the
  // connection's state as the failure left it; must not run statements. The default does nothing.
  virtual void OnFailure(int rc, const char* error, const char* sql, bool write);
  // A write was stepped, and committed when no transaction is open (InTransaction). Default: nothing.
  virtual void OnWriteDone(bool committed);

 public:
  // Whether a transaction is open on the connection (false when closed).
  bool InTransaction() const;
  // Whether the connection can only read (the file or its folder was read-only when it was opened).
  bool IsReadOnly() const;

 private:
  friend class SQLiteStatement;
  void NoteFailure(int rc, const char* sql, bool write);
  void NoteWriteStepped();
  void InterruptAndClose();

  sqlite3* handle_ = nullptr;
  std::atomic<uint64_t> prepare_count_{0};
};
