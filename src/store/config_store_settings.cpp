// Settings values and profiles.
#include <sqlite3.h>

#include "base/text.h"
#include "store/config_store.h"
#include "store/config_store_p.h"

using store_internal::BindUtf8;
using store_internal::ColumnWide;
using store_internal::StepInsert;
using store_internal::StepOk;

bool ConfigStore::GetConfig(int profile, const std::u16string& key, std::u16string& value) {
  CriticalSectionGuard guard(&lock_);
  value.clear();
  std::string key_utf8 = WideToUtf8(key);
  Statement use(*this, "SELECT value FROM t_configdata WHERE profile = ? and key = ?");
  SQLiteStatement& statement = use.get();
  statement.BindInt(1, profile);
  BindUtf8(statement, 2, key_utf8);
  if (statement.Step() != SQLITE_ROW) return false;
  value = ColumnWide(statement, 0);
  return true;
}

bool ConfigStore::SetConfig(int profile, const std::u16string& key, const std::u16string& value) {
  CriticalSectionGuard guard(&lock_);
  std::string key_utf8 = WideToUtf8(key);
  std::string value_utf8 = WideToUtf8(value);
  Statement use(*this, "UPDATE t_configdata SET value = ? WHERE profile = ? and key = ?");
  SQLiteStatement& statement = use.get();
  BindUtf8(statement, 1, value_utf8);
  statement.BindInt(2, profile);
  BindUtf8(statement, 3, key_utf8);
  return StepOk(statement.Step());
}

int ConfigStore::GetConfigs(int profile, ConfigMap& values) {
  CriticalSectionGuard guard(&lock_);
  values.clear();
  // Rowid order, the order GetConfig's scan meets the rows in: the first row of a key wins.
  Statement use(*this, "SELECT key, value FROM t_configdata WHERE profile = ? ORDER BY config_id");
  SQLiteStatement& statement = use.get();
  statement.BindInt(1, profile);
  while (statement.Step() == SQLITE_ROW) values.emplace(ColumnWide(statement, 0), ColumnWide(statement, 1));
  return static_cast<int>(values.size());
}

int ConfigStore::SetConfigs(int profile, const ConfigValueList& values) {
  Batch batch(*this);
  Statement use(*this, "UPDATE t_configdata SET value = ? WHERE profile = ? and key = ?");
  SQLiteStatement& statement = use.get();
  int stored = 0;
  for (const auto& [key, value] : values) {
    const std::string key_utf8 = WideToUtf8(key);
    const std::string value_utf8 = WideToUtf8(value);
    BindUtf8(statement, 1, value_utf8);
    statement.BindInt(2, profile);
    BindUtf8(statement, 3, key_utf8);
    if (StepOk(statement.Step())) ++stored;
    statement.Reset();
  }
  // Stepped is not kept: on a full disk the commit is where the write fails.
  if (stored > 0 && !batch.Commit()) return 0;
  return stored;
}

int ConfigStore::AddProfile(const ProfileInfo& info, const ConfigValueList& values) {
  CriticalSectionGuard guard(&lock_);
  std::string name = WideToUtf8(info.name);
  std::string app = WideToUtf8(info.app);
  // The profile row and its 40 settings rows commit together: a profile cut short by a crash would
  // lack keys for good, and SetConfig on a missing key stores nothing.
  OperationTransaction transaction(*this);
  int profile = 0;
  {
    Statement use(*this, "INSERT INTO t_profile_data(name, status, app, type) VALUES (?, ?, ?, ?);");
    SQLiteStatement& statement = use.get();
    BindUtf8(statement, 1, name);
    statement.BindInt(2, 0);
    BindUtf8(statement, 3, app);
    statement.BindInt(4, 0);
    profile = StepInsert(*this, statement);
  }
  if (profile != 0) InsertDefaultConfig(profile, values);
  if (!transaction.Commit()) return 0;
  return profile;
}

bool ConfigStore::RenameProfile(int profile, const std::u16string& name) {
  CriticalSectionGuard guard(&lock_);
  std::string name_utf8 = WideToUtf8(name);
  Statement use(*this, "UPDATE t_profile_data SET name = ? WHERE profile = ?");
  SQLiteStatement& statement = use.get();
  BindUtf8(statement, 1, name_utf8);
  statement.BindInt(2, profile);
  return StepOk(statement.Step());
}

bool ConfigStore::GetProfileName(int profile, std::u16string& name) {
  CriticalSectionGuard guard(&lock_);
  name.clear();
  Statement use(*this, "SELECT name FROM t_profile_data WHERE profile = ?");
  SQLiteStatement& statement = use.get();
  statement.BindInt(1, profile);
  if (statement.Step() != SQLITE_ROW) return false;
  name = ColumnWide(statement, 0);
  return true;
}

int ConfigStore::ListProfiles(ProfileList& list) {
  CriticalSectionGuard guard(&lock_);
  list.clear();
  Statement use(*this, "SELECT * FROM t_profile_data ORDER BY profile");
  SQLiteStatement& statement = use.get();
  while (statement.Step() == SQLITE_ROW) {
    auto record = std::make_unique<ProfileInfo>();
    record->profile = statement.ColumnInt(0);
    record->name = ColumnWide(statement, 1);
    record->status = statement.ColumnInt(2);
    record->app = ColumnWide(statement, 3);
    record->type = statement.ColumnInt(4);
    list.push_back(std::move(record));
  }
  return static_cast<int>(list.size());
}

bool ConfigStore::SetActiveProfile(int profile) {
  CriticalSectionGuard guard(&lock_);
  {
    Statement clear(*this, "UPDATE t_profile_data SET status = ?");
    clear.get().BindInt(1, 0);
    clear.get().Step();  // ignored: the second step decides
  }
  Statement use(*this, "UPDATE t_profile_data SET status = ? WHERE profile = ?");
  SQLiteStatement& statement = use.get();
  statement.BindInt(1, 1);
  statement.BindInt(2, profile);
  return StepOk(statement.Step());
}

int ConfigStore::GetActiveProfile() {
  CriticalSectionGuard guard(&lock_);
  Statement use(*this, "SELECT profile FROM t_profile_data WHERE status = ?");
  SQLiteStatement& statement = use.get();
  statement.BindInt(1, 1);
  if (statement.Step() != SQLITE_ROW) return 0;
  return statement.ColumnInt(0);
}
