// Lighting effects of a profile.
#include <sqlite3.h>

#include <string>

#include "base/text.h"
#include "store/config_store.h"
#include "store/config_store_p.h"
#include "store/setting_keys.h"

using store_internal::BindUtf8;
using store_internal::ColumnWide;
using store_internal::StepInsert;
using store_internal::StepOk;

namespace {
void ReadLight(SQLiteStatement& statement, LightEffect& record) {
  record.light_id = statement.ColumnInt(0);
  record.profile = statement.ColumnInt(1);
  record.name = ColumnWide(statement, 2);
  record.mode = statement.ColumnInt(3);
  record.brightness = statement.ColumnInt(4);
  record.speed = statement.ColumnInt(5);
  record.direction = statement.ColumnInt(6);
  record.colorful = statement.ColumnInt(7);
  record.colorindex = statement.ColumnInt(8);
  record.color_value1 = statement.ColumnInt(9);
  record.color_value2 = statement.ColumnInt(10);
  record.color_value3 = statement.ColumnInt(11);
  record.color_value4 = statement.ColumnInt(12);
  record.color_value5 = statement.ColumnInt(13);
  record.color_value6 = statement.ColumnInt(14);
  record.color_value7 = statement.ColumnInt(15);
  record.config_func = statement.ColumnInt(16);
  record.reserved = statement.ColumnInt(17);
  record.status = statement.ColumnInt(18);
}

// brightness .. reserved, the 14 values AddLight and UpdateLight share, from index first on.
void BindEffectValues(SQLiteStatement& statement, int first, const LightEffect& record) {
  const int values[] = {record.brightness,   record.speed,        record.direction,    record.colorful,
                        record.colorindex,   record.color_value1, record.color_value2, record.color_value3,
                        record.color_value4, record.color_value5, record.color_value6, record.color_value7,
                        record.config_func,  record.reserved};
  for (int i = 0; i < 14; ++i) statement.BindInt(first + i, values[i]);
}
}  // namespace

int ConfigStore::CountLights(int profile) {
  CriticalSectionGuard guard(&lock_);
  Statement use(*this, "select count(*) FROM t_light_data WHERE profile = ?");
  SQLiteStatement& statement = use.get();
  statement.BindInt(1, profile);
  if (statement.Step() != SQLITE_ROW) return 0;
  return statement.ColumnInt(0);
}

int ConfigStore::AddLight(const LightEffect& record) {
  CriticalSectionGuard guard(&lock_);
  std::string name = WideToUtf8(record.name);
  Statement use(
      *this,
      "INSERT INTO t_light_data(profile, name, mode, brightness, speed, direction, colorful, colorindex, "
      "color_value1, color_value2, color_value3, color_value4, color_value5, color_value6, color_value7, "
      "config_func, reserved, status) VALUES (?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?);");
  SQLiteStatement& statement = use.get();
  statement.BindInt(1, record.profile);
  BindUtf8(statement, 2, name);
  statement.BindInt(3, record.mode);
  BindEffectValues(statement, 4, record);
  statement.BindInt(18, record.status);
  return StepInsert(*this, statement);
}

bool ConfigStore::UpdateLight(int mode, const LightEffect& record) {
  CriticalSectionGuard guard(&lock_);
  Statement use(
      *this,
      "UPDATE t_light_data SET brightness = ?, speed = ?, direction = ?, colorful = ?, colorindex = ?, "
      "color_value1 = ?, color_value2 = ?, color_value3 = ?, color_value4 = ?, color_value5 = ?, "
      "color_value6 = ?, color_value7 = ?, config_func = ?, reserved = ? WHERE profile = ? and mode = ?");
  SQLiteStatement& statement = use.get();
  BindEffectValues(statement, 1, record);
  statement.BindInt(15, record.profile);
  statement.BindInt(16, mode);
  return StepOk(statement.Step());
}

bool ConfigStore::SetActiveLight(int profile, int mode) {
  CriticalSectionGuard guard(&lock_);
  // The profile's "lightmode" setting repeats the active mode; it changes here, with the rows' marks and
  // in their transaction, so that the two never disagree.
  const std::string mode_text = std::to_string(mode);
  const std::string key = setting_key::kLightMode;  // bound texts must outlive the step
  {
    // Every profile switch sets the mode it already has: a read that finds every row as the updates
    // would leave it spares the writes (and their commit). The read ends (the scope resets it) before
    // anything is written.
    Statement check(
        *this,
        "SELECT (SELECT count(*) FROM t_light_data WHERE profile = ? AND status IS NOT (CASE WHEN "
        "mode = ? THEN 1 ELSE 0 END)) + (SELECT count(*) FROM t_configdata WHERE profile = ? AND "
        "key = ? AND value IS NOT ?)");
    SQLiteStatement& statement = check.get();
    statement.BindInt(1, profile);
    statement.BindInt(2, mode);
    statement.BindInt(3, profile);
    BindUtf8(statement, 4, key);
    BindUtf8(statement, 5, mode_text);
    if (statement.Step() == SQLITE_ROW && statement.ColumnInt(0) == 0) return true;
  }
  OperationTransaction transaction(*this);
  {
    Statement clear(*this, "UPDATE t_light_data SET status = ? WHERE profile = ?");
    clear.get().BindInt(1, 0);
    clear.get().BindInt(2, profile);
    clear.get().Step();  // ignored: the second step decides
  }
  bool used = false;
  {
    Statement use(*this, "UPDATE t_light_data SET status = ? WHERE profile = ? and mode = ?");
    SQLiteStatement& statement = use.get();
    statement.BindInt(1, 1);
    statement.BindInt(2, profile);
    statement.BindInt(3, mode);
    used = StepOk(statement.Step());
  }
  bool mirrored = false;
  {
    Statement setting(*this, "UPDATE t_configdata SET value = ? WHERE profile = ? AND key = ?");
    SQLiteStatement& statement = setting.get();
    BindUtf8(statement, 1, mode_text);
    statement.BindInt(2, profile);
    BindUtf8(statement, 3, key);
    mirrored = StepOk(statement.Step());
  }
  return transaction.Commit() && used && mirrored;
}

int ConfigStore::GetActiveLightMode(int profile) {
  CriticalSectionGuard guard(&lock_);
  Statement use(*this, "SELECT mode FROM t_light_data WHERE profile = ? and status = ?");
  SQLiteStatement& statement = use.get();
  statement.BindInt(1, profile);
  statement.BindInt(2, 1);
  if (statement.Step() != SQLITE_ROW) return 0;
  return statement.ColumnInt(0);
}

bool ConfigStore::GetLight(int profile, int mode, LightEffect& record) {
  CriticalSectionGuard guard(&lock_);
  Statement use(*this, "SELECT * FROM t_light_data WHERE profile = ? AND mode = ?");
  SQLiteStatement& statement = use.get();
  statement.BindInt(1, profile);
  statement.BindInt(2, mode);
  if (statement.Step() != SQLITE_ROW) return false;
  ReadLight(statement, record);
  return true;
}

int ConfigStore::ListLights(int profile, LightEffectList& list) {
  CriticalSectionGuard guard(&lock_);
  list.clear();
  Statement use(*this, "SELECT * FROM t_light_data WHERE profile = ? ORDER BY light_id");
  SQLiteStatement& statement = use.get();
  statement.BindInt(1, profile);
  while (statement.Step() == SQLITE_ROW) {
    auto record = std::make_unique<LightEffect>();
    ReadLight(statement, *record);
    list.push_back(std::move(record));
  }
  return static_cast<int>(list.size());
}

bool ConfigStore::DeleteLights(int profile) {
  CriticalSectionGuard guard(&lock_);
  Statement use(*this, "DELETE FROM t_light_data WHERE profile = ?");
  SQLiteStatement& statement = use.get();
  statement.BindInt(1, profile);
  return StepOk(statement.Step());
}
