/*
 * Brackets a scope's statements with BEGIN and END on a borrowed connection, which must outlive
 * this object; active_ tells the destructor whether an END is still due.
 */
#include "store/sqlite_auto_transaction.h"

#include "store/sqlite_db.h"

SQLiteAutoTransaction::SQLiteAutoTransaction(SQLiteDB* database) : database_(database) {
  if (!database_) return;
  if (database_->IsOpen()) database_->Exec("BEGIN");
  active_ = true;
}

SQLiteAutoTransaction::~SQLiteAutoTransaction() {
  if (!active_ || !database_) return;
  if (database_->IsOpen()) database_->Exec("END");
  active_ = false;
}

bool SQLiteAutoTransaction::Begin() {
  if (!database_ || active_) return false;
  active_ = true;
  if (!database_->IsOpen()) return false;
  return database_->Exec("BEGIN") == 0;
}

bool SQLiteAutoTransaction::Commit() {
  if (!database_) return false;
  // Cleared before END runs, so after a failed END the destructor sends no second one.
  active_ = false;
  if (!database_->IsOpen()) return false;
  return database_->Exec("END") == 0;
}
