// Button assignments. The layer column is always 0.
#include <sqlite3.h>

#include "base/text.h"
#include "store/config_store.h"
#include "store/config_store_p.h"

using store_internal::BindUtf8;
using store_internal::ColumnWide;
using store_internal::StepInsert;
using store_internal::StepOk;

namespace {
// Reads by position from SELECT *, so the indexes follow the table's column order, with key_id
// first. A column inserted or moved in the schema would shift the fields here without any error
// from SQLite.
void ReadKeyAssignment(SQLiteStatement& statement, KeyAssignment& record) {
  record.key_id = statement.ColumnInt(0);
  record.profile = statement.ColumnInt(1);
  record.fn_layer = statement.ColumnInt(2);
  record.key_code = statement.ColumnInt(3);
  record.layout_value = statement.ColumnInt(4);
  record.layout_desc = ColumnWide(statement, 5);
  record.macro_type = statement.ColumnInt(6);
  record.macro_value = statement.ColumnInt(7);
  record.macro_value2 = statement.ColumnInt(8);
  record.macro_value3 = statement.ColumnInt(9);
  record.macro_desc = ColumnWide(statement, 10);
}
}  // namespace

// Replaces by deleting and then inserting, so a button has at most one row per layer after a
// successful delete. The layer comes from record.fn_layer, while the reads below look only in
// layer 0: a record with another layer would be stored but not found by them.
int ConfigStore::SetKeyAssignment(const KeyAssignment& record) {
  CriticalSectionGuard guard(&lock_);
  // Converted before either statement is made, so the text outlives the statement it is bound to.
  std::string layout_desc = WideToUtf8(record.layout_desc);
  std::string macro_desc = WideToUtf8(record.macro_desc);
  {
    // The inner block releases the delete's statement before the insert's is taken.
    Statement remove(*this,
                     "DELETE FROM t_key_macro_data WHERE profile = ? and fn_layer = ? and key_code = ?");
    SQLiteStatement& statement = remove.get();
    statement.BindInt(1, record.profile);
    statement.BindInt(2, record.fn_layer);
    statement.BindInt(3, record.key_code);
    statement.Step();  // ignored
  }
  // Both values 0 means the model's default function, which has no row.
  if (record.macro_value == 0 && record.macro_value2 == 0) return 0;
  // Reached when either value is set: macro_value 0 with macro_value2 5 is stored, whatever
  // macro_type and macro_value3 hold. key_id is not in the column list, so the database assigns it
  // and record.key_id is ignored.
  Statement use(
      *this,
      "INSERT INTO t_key_macro_data(profile, fn_layer, key_code, layout_value, layout_desc, macro_type, "
      "macro_value, macro_value2, macro_value3, macro_desc) VALUES (?, ?, ?, ?, ?, ?, ?, ?, ?, ?);");
  SQLiteStatement& statement = use.get();
  statement.BindInt(1, record.profile);
  statement.BindInt(2, record.fn_layer);
  statement.BindInt(3, record.key_code);
  statement.BindInt(4, record.layout_value);
  BindUtf8(statement, 5, layout_desc);
  statement.BindInt(6, record.macro_type);
  statement.BindInt(7, record.macro_value);
  statement.BindInt(8, record.macro_value2);
  statement.BindInt(9, record.macro_value3);
  BindUtf8(statement, 10, macro_desc);
  return StepInsert(*this, statement);
}

// False is also the answer for a button on its default function, since that has no row; record
// then keeps what it held.
bool ConfigStore::GetKeyAssignment(int profile, int key_code, KeyAssignment& record) {
  CriticalSectionGuard guard(&lock_);
  Statement use(*this, "SELECT * FROM t_key_macro_data WHERE profile = ? and fn_layer = ? and key_code = ?");
  SQLiteStatement& statement = use.get();
  statement.BindInt(1, profile);
  statement.BindInt(2, 0);
  statement.BindInt(3, key_code);
  if (statement.Step() != SQLITE_ROW) return false;
  ReadKeyAssignment(statement, record);
  return true;
}

// An UPDATE that matches no row ends in SQLite just like one that changed a row, so the result
// does not tell whether the button has an assignment.
bool ConfigStore::SetKeyAssignmentDesc(int profile, int key_code, const std::u16string& desc) {
  CriticalSectionGuard guard(&lock_);
  std::string desc_utf8 = WideToUtf8(desc);
  Statement use(
      *this,
      "UPDATE t_key_macro_data SET macro_desc = ? WHERE profile = ? and fn_layer = ? and key_code = ?");
  SQLiteStatement& statement = use.get();
  BindUtf8(statement, 1, desc_utf8);
  statement.BindInt(2, profile);
  statement.BindInt(3, 0);
  statement.BindInt(4, key_code);
  return StepOk(statement.Step());
}

int ConfigStore::ListKeyAssignments(int profile, KeyAssignmentList& list) {
  CriticalSectionGuard guard(&lock_);
  list.clear();
  Statement use(*this, "SELECT * FROM t_key_macro_data WHERE profile = ? and fn_layer = ? ORDER BY key_id");
  SQLiteStatement& statement = use.get();
  statement.BindInt(1, profile);
  statement.BindInt(2, 0);
  // Any result other than a row ends the loop, so a read that fails midway leaves the rows fetched
  // so far and returns their count.
  while (statement.Step() == SQLITE_ROW) {
    auto record = std::make_unique<KeyAssignment>();
    ReadKeyAssignment(statement, *record);
    list.push_back(std::move(record));
  }
  return static_cast<int>(list.size());
}

bool ConfigStore::DeleteKeyAssignments(int profile) {
  // Under the lock like every other operation: without it a Close on the other thread could free the
  // connection while this statement uses it.
  CriticalSectionGuard guard(&lock_);
  // Has no fn_layer condition, unlike the other statements here, so the profile's rows of every
  // layer go.
  Statement use(*this, "DELETE FROM t_key_macro_data WHERE profile = ?");
  SQLiteStatement& statement = use.get();
  statement.BindInt(1, profile);
  return StepOk(statement.Step());
}
