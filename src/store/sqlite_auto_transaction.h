// A scoped transaction. There is no rollback: whatever path leaves the scope, an active transaction
// ends with "END", keeping what was written.
#pragma once

class SQLiteDB;

class SQLiteAutoTransaction {
 public:
  // Runs "BEGIN" when database is open; marks the transaction active whenever database is not null.
  explicit SQLiteAutoTransaction(SQLiteDB* database);
  // Runs "END" when active and the connection is open.
  virtual ~SQLiteAutoTransaction();
  SQLiteAutoTransaction(const SQLiteAutoTransaction&) = delete;
  SQLiteAutoTransaction& operator=(const SQLiteAutoTransaction&) = delete;

  // False, issuing nothing, when database is null or a transaction is already active. On a closed
  // connection marks it active and returns false. Otherwise runs "BEGIN": true when it gave 0.
  bool Begin();
  // False when database is null; on a closed connection clears active and returns false. Otherwise
  // runs "END", clears active and returns true when it gave 0.
  bool Commit();
  bool IsActive() const { return active_; }

 private:
  SQLiteDB* database_;
  bool active_ = false;
};
