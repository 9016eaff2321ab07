// Internals shared by the ConfigStore operation files.
#pragma once

#include <optional>
#include <string>

#include "store/config_store.h"
#include "store/sqlite_auto_transaction.h"
#include "store/sqlite_statement.h"

class SQLiteDB;

// The statement of one operation for sql, which must be a string literal: the store's kept statement,
// compiled on its first use, or, while the cache is off, the connection is closed, or the kept one is
// already in use further up the stack, a statement of its own compiled now. Leaving the scope resets a
// kept statement and clears its bindings, so that it holds no read snapshot and points at no text of
// the caller. The caller holds the store's lock for the object's whole life.
class ConfigStore::Statement {
 public:
  Statement(ConfigStore& store, const char* sql);
  ~Statement();
  Statement(const Statement&) = delete;
  Statement& operator=(const Statement&) = delete;

  SQLiteStatement& get() { return *used_; }

 private:
  SQLiteStatement own_;
  SQLiteStatement* used_ = &own_;
  StatementSlot* slot_ = nullptr;
};

// Who owns a transaction: whoever began it. An operation whose writes must commit together (a profile
// with its settings rows, a macro's events) begins one only while the connection has none open; inside
// a Batch, or a transaction of the caller's, it only joins, so that its commit cannot end the outer
// transaction early and take the outer writes with it. Leaving the scope without Commit still commits
// (there is no rollback). The caller holds the store's lock for the object's whole life.
class ConfigStore::OperationTransaction {
 public:
  explicit OperationTransaction(ConfigStore& store);
  ~OperationTransaction();
  OperationTransaction(const OperationTransaction&) = delete;
  OperationTransaction& operator=(const OperationTransaction&) = delete;

  // Ends the transaction begun here. True when it committed, or when the writes joined an outer
  // transaction (its owner commits them). A commit that fails is rolled back and logged, so that the
  // connection never stays inside the transaction; then false.
  bool Commit();

 private:
  ConfigStore& store_;
  std::optional<SQLiteAutoTransaction> own_;
};

namespace store_internal {

// A write succeeded when the step gave SQLITE_OK, SQLITE_ROW or SQLITE_DONE.
bool StepOk(int rc);
// Binds UTF-8 bytes that the caller keeps alive until the step.
int BindUtf8(SQLiteStatement& statement, int index, const std::string& text);
// A text column as UTF-16; NULL reads as empty.
std::u16string ColumnWide(SQLiteStatement& statement, int column);
// Steps an insert: the new row id (low 32 bits) when it succeeded, else 0.
int StepInsert(SQLiteDB& db, SQLiteStatement& statement);

// The 15 schema statements, in the order they run.
const char* const* SchemaStatements(int* count);

// The indexes the store's lookups use; not in SchemaStatements, since an older file lacks them.
struct LookupIndex {
  const char* name;
  const char* sql;
};
const LookupIndex* LookupIndexes(int* count);

// The tables the store reads, with their columns in table order; for checking an existing file.
struct TableColumns {
  const char* table;
  const char* columns;  // comma-separated, no spaces
};
const TableColumns* StoreTables(int* count);

// The settings keys with the text every new profile gets, in the order the rows are written.
struct DefaultSetting {
  const char* key;
  const char* value;
};
const DefaultSetting* DefaultSettings(int* count);

}  // namespace store_internal
