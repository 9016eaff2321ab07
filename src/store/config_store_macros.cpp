// Macros of the model and their events.
#include <sqlite3.h>

#include "base/log.h"
#include "base/text.h"
#include "store/config_store.h"
#include "store/config_store_p.h"

using store_internal::BindUtf8;
using store_internal::ColumnWide;
using store_internal::StepInsert;
using store_internal::StepOk;

namespace {
constexpr const char* kInsertMacro =
    "INSERT INTO t_macro_data(name, play_type, play_times, delay_type, delay_time) VALUES (?, ?, ?, ?, ?);";
constexpr const char* kInsertEvent =
    "INSERT INTO t_macrorecord(macro_id, type, record_index, desc, value, delay_time) VALUES (?, ?, ?, ?, ?, "
    "?);";

// statement is kInsertMacro, prepared.
int InsertMacro(SQLiteDB& db, SQLiteStatement& statement, const std::u16string& name, int play_type,
                int play_times, int delay_type, int delay_time) {
  std::string name_utf8 = WideToUtf8(name);
  BindUtf8(statement, 1, name_utf8);
  statement.BindInt(2, play_type);
  statement.BindInt(3, play_times);
  statement.BindInt(4, delay_type);
  statement.BindInt(5, delay_time);
  return StepInsert(db, statement);
}

// Steps the prepared event insert (kInsertEvent) for record, then resets it for the next event.
int InsertEvent(SQLiteDB& db, SQLiteStatement& statement, const MacroEvent& record) {
  std::string desc = WideToUtf8(record.desc);
  statement.BindInt(1, record.macro_id);
  statement.BindInt(2, record.type);
  statement.BindInt(3, record.record_index);
  BindUtf8(statement, 4, desc);
  statement.BindInt(5, record.value);
  statement.BindInt(6, record.delay_time);
  const int id = StepInsert(db, statement);
  statement.Reset();
  return id;
}

void ReadMacro(SQLiteStatement& statement, MacroInfo& record) {
  record.macro_id = statement.ColumnInt(0);
  record.name = ColumnWide(statement, 1);
  record.play_type = statement.ColumnInt(2);
  record.play_times = statement.ColumnInt(3);
  record.delay_type = statement.ColumnInt(4);
  record.delay_time = statement.ColumnInt(5);
}
}  // namespace

int ConfigStore::CreateMacro(const std::u16string& name) {
  CriticalSectionGuard guard(&lock_);
  Statement use(*this, kInsertMacro);
  return InsertMacro(*this, use.get(), name, 0, 1, 1, 0);
}

int ConfigStore::AddMacro(const MacroInfo& record) {
  CriticalSectionGuard guard(&lock_);
  Statement use(*this, kInsertMacro);
  return InsertMacro(*this, use.get(), record.name, record.play_type, record.play_times, record.delay_type,
                     record.delay_time);
}

bool ConfigStore::RenameMacro(int macro_id, const std::u16string& name) {
  CriticalSectionGuard guard(&lock_);
  std::string name_utf8 = WideToUtf8(name);
  Statement use(*this, "UPDATE t_macro_data SET name = ? WHERE macro_id = ?");
  SQLiteStatement& statement = use.get();
  BindUtf8(statement, 1, name_utf8);
  statement.BindInt(2, macro_id);
  return StepOk(statement.Step());
}

bool ConfigStore::DeleteMacro(int macro_id) {
  CriticalSectionGuard guard(&lock_);
  {
    Statement header(*this, "DELETE FROM t_macro_data WHERE macro_id = ?");
    header.get().BindInt(1, macro_id);
    if (!StepOk(header.get().Step())) return false;
  }
  Statement events(*this, "DELETE FROM t_macrorecord WHERE macro_id = ?");
  events.get().BindInt(1, macro_id);
  return StepOk(events.get().Step());
}

bool ConfigStore::GetMacro(int macro_id, MacroInfo& record) {
  CriticalSectionGuard guard(&lock_);
  Statement use(*this, "SELECT * FROM t_macro_data WHERE macro_id = ?");
  SQLiteStatement& statement = use.get();
  statement.BindInt(1, macro_id);
  if (statement.Step() != SQLITE_ROW) return false;
  ReadMacro(statement, record);
  return true;
}

bool ConfigStore::UpdateMacro(const MacroInfo& record) {
  CriticalSectionGuard guard(&lock_);
  std::string name = WideToUtf8(record.name);
  Statement use(
      *this,
      "UPDATE t_macro_data SET name = ?, play_type = ?, play_times = ?, delay_type = ?,delay_time = ? "
      "WHERE macro_id = ?");
  SQLiteStatement& statement = use.get();
  BindUtf8(statement, 1, name);
  statement.BindInt(2, record.play_type);
  statement.BindInt(3, record.play_times);
  statement.BindInt(4, record.delay_type);
  statement.BindInt(5, record.delay_time);
  statement.BindInt(6, record.macro_id);
  return StepOk(statement.Step());
}

int ConfigStore::ListMacros(MacroList& list) {
  CriticalSectionGuard guard(&lock_);
  list.clear();
  Statement use(*this, "SELECT * FROM t_macro_data ORDER BY macro_id");
  SQLiteStatement& statement = use.get();
  while (statement.Step() == SQLITE_ROW) {
    auto record = std::make_unique<MacroInfo>();
    ReadMacro(statement, *record);
    list.push_back(std::move(record));
  }
  return static_cast<int>(list.size());
}

int ConfigStore::AddMacroEvent(const MacroEvent& record) {
  CriticalSectionGuard guard(&lock_);
  Statement use(*this, kInsertEvent);
  return InsertEvent(*this, use.get(), record);
}

void ConfigStore::AddMacroEvents(MacroEventList events) {
  CriticalSectionGuard guard(&lock_);
  Statement use(*this, kInsertEvent);
  SQLiteStatement& statement = use.get();
  // One commit for the whole macro; inside a Batch the events are the batch's to commit.
  OperationTransaction transaction(*this);
  for (const auto& event : events) {
    if (event) InsertEvent(*this, statement, *event);  // a failed event is skipped
  }
  transaction.Commit();
}

int ConfigStore::ListMacroEvents(int macro_id, MacroEventList& list) {
  CriticalSectionGuard guard(&lock_);
  list.clear();
  Statement use(*this, "SELECT * FROM t_macrorecord WHERE macro_id = ? ORDER BY record_index ASC");
  SQLiteStatement& statement = use.get();
  statement.BindInt(1, macro_id);
  while (statement.Step() == SQLITE_ROW) {
    auto record = std::make_unique<MacroEvent>();
    record->record_id = statement.ColumnInt(0);
    record->macro_id = statement.ColumnInt(1);
    record->type = statement.ColumnInt(2);
    record->record_index = statement.ColumnInt(3);
    record->desc = ColumnWide(statement, 4);
    record->value = statement.ColumnInt(5);
    record->delay_time = statement.ColumnInt(6);
    list.push_back(std::move(record));
  }
  return static_cast<int>(list.size());
}

bool ConfigStore::DeleteMacroEvents(int macro_id) {
  CriticalSectionGuard guard(&lock_);
  Statement use(*this, "DELETE FROM t_macrorecord WHERE macro_id = ?");
  SQLiteStatement& statement = use.get();
  statement.BindInt(1, macro_id);
  return StepOk(statement.Step());
}

bool ConfigStore::ReplaceMacroEvents(int macro_id, const MacroEventList& events) {
  CriticalSectionGuard guard(&lock_);
  if (!IsOpen()) return false;
  // A savepoint, not a transaction: it nests inside a Batch, and rolling back to it undoes only this.
  if (Exec("SAVEPOINT replace_events") != 0) return false;
  bool ok = false;
  {
    Statement remove(*this, "DELETE FROM t_macrorecord WHERE macro_id = ?");
    remove.get().BindInt(1, macro_id);
    ok = StepOk(remove.get().Step());
  }
  if (ok) {
    Statement use(*this, kInsertEvent);
    for (const auto& event : events) {
      if (!event) continue;
      MacroEvent record = *event;
      record.macro_id = macro_id;
      if (InsertEvent(*this, use.get(), record) <= 0) {
        ok = false;
        break;
      }
    }
  }
  if (ok && Exec("RELEASE replace_events") == 0) return true;
  Log(kLogWarn, "macro %d: its events could not be saved; the previous ones are kept", macro_id);
  Exec("ROLLBACK TO replace_events");
  Exec("RELEASE replace_events");
  return false;
}
