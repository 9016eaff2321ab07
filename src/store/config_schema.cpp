// The file layout and the default settings of a new profile.
#include <cstring>
#include <iterator>
#include <optional>
#include <string>
#include <vector>

#include "base/text.h"

#include "store/config_store.h"
#include "store/config_store_p.h"
#include "store/setting_keys.h"
#include "store/sqlite_statement.h"

namespace store_internal {
namespace {

const char* const kSchema[] = {
    "CREATE TABLE IF NOT EXISTS t_configdata(config_id INTEGER PRIMARY KEY AUTOINCREMENT, profile INTEGER, "
    "key TEXT, value TEXT)",
    "CREATE TABLE IF NOT EXISTS t_profile_data(profile INTEGER PRIMARY KEY AUTOINCREMENT, name TEXT, "
    "status INTEGER, app TEXT, type INTEGER)",
    "CREATE INDEX IF NOT EXISTS profileindex ON t_profile_data(profile)",
    "CREATE TABLE IF NOT EXISTS t_key_macro_data(key_id INTEGER PRIMARY KEY AUTOINCREMENT, profile INTEGER, "
    "fn_layer INTEGER, key_code INTEGER, layout_value INTEGER, layout_desc TEXT, macro_type INTEGER, "
    "macro_value INTEGER, macro_value2 INTEGER, macro_value3 INTEGER, macro_desc TEXT)",
    "CREATE INDEX IF NOT EXISTS keyindex ON t_key_macro_data(key_id)",
    "CREATE TABLE IF NOT EXISTS t_key_otherdata(macro_value INTEGER PRIMARY KEY AUTOINCREMENT, "
    "macro_desc TEXT, param TEXT, type INTEGER)",
    "CREATE INDEX IF NOT EXISTS otheridindex ON t_key_otherdata(macro_value)",
    "CREATE TABLE IF NOT EXISTS t_macro_data(macro_id INTEGER PRIMARY KEY AUTOINCREMENT, name TEXT, "
    "play_type INTEGER, play_times INTEGER, delay_type INTEGER, delay_time INTEGER)",
    "CREATE INDEX IF NOT EXISTS macroidindex ON t_macro_data(macro_id)",
    "CREATE TABLE IF NOT EXISTS t_macrorecord(record_id INTEGER PRIMARY KEY AUTOINCREMENT, macro_id INTEGER, "
    "type INTEGER, record_index INTEGER, desc TEXT, value INTEGER, delay_time INTEGER)",
    "CREATE INDEX IF NOT EXISTS macrorecordindex ON t_macrorecord(record_id)",
    "CREATE TABLE IF NOT EXISTS t_light_data(light_id INTEGER PRIMARY KEY AUTOINCREMENT, profile INTEGER, "
    "name TEXT, mode INTEGER, brightness INTEGER, speed INTEGER, direction INTEGER, colorful INTEGER, "
    "colorindex INTEGER, color_value1 INTEGER, color_value2 INTEGER, color_value3 INTEGER, "
    "color_value4 INTEGER, color_value5 INTEGER, color_value6 INTEGER, color_value7 INTEGER, "
    "config_func INTEGER, reserved INTEGER, status INTEGER)",
    "CREATE INDEX IF NOT EXISTS lightindex ON t_light_data(light_id)",
    "CREATE TABLE IF NOT EXISTS t_key_light_data(keylight_id INTEGER PRIMARY KEY AUTOINCREMENT, "
    "profile INTEGER, light_id INTEGER, key_code INTEGER, key_rgb INTEGER)",
    "CREATE INDEX IF NOT EXISTS keylightindex ON t_key_light_data(keylight_id)",
};
static_assert(std::size(kSchema) == 15);

// The indexes of the lookups a connect and a save repeat. Files written before they existed get them
// when opened. Plain, not UNIQUE: such a file may hold a key twice, and the reads already take the
// first row of a key, which is also the first in the index. Only where each read names its order or
// wants one row: the lists of button assignments and lighting effects come in row order, which an
// index on them would change (exported profile files keep it), and those tables hold a few rows per
// profile.
const LookupIndex kLookupIndexes[] = {
    {"configkeyindex", "CREATE INDEX IF NOT EXISTS configkeyindex ON t_configdata(profile, key)"},
    {"macroeventindex",
     "CREATE INDEX IF NOT EXISTS macroeventindex ON t_macrorecord(macro_id, record_index)"},
};

const TableColumns kTables[] = {
    {"t_configdata", "config_id,profile,key,value"},
    {"t_profile_data", "profile,name,status,app,type"},
    {"t_key_macro_data",
     "key_id,profile,fn_layer,key_code,layout_value,layout_desc,macro_type,macro_value,macro_value2,"
     "macro_value3,macro_desc"},
    {"t_key_otherdata", "macro_value,macro_desc,param,type"},
    {"t_macro_data", "macro_id,name,play_type,play_times,delay_type,delay_time"},
    {"t_macrorecord", "record_id,macro_id,type,record_index,desc,value,delay_time"},
    {"t_light_data",
     "light_id,profile,name,mode,brightness,speed,direction,colorful,colorindex,color_value1,color_value2,"
     "color_value3,color_value4,color_value5,color_value6,color_value7,config_func,reserved,status"},
    {"t_key_light_data", "keylight_id,profile,light_id,key_code,key_rgb"},
};
static_assert(std::size(kTables) == 8);

const DefaultSetting kDefaults[] = {
    {setting_key::kVersion, "1.0.1"},
    {setting_key::kLightMode, "3"},
    {setting_key::kSleepLight, "1"},
    {setting_key::kMoveWakeUp, "1"},
    {setting_key::kMoveCloseLight, "1"},
    {setting_key::kReportRate, "2"},
    {setting_key::kReportRateWireless, "1"},
    {setting_key::kReportCount, "4"},
    {setting_key::kReportFlag, "127"},
    {setting_key::kButtonResponseTime, "8"},
    {setting_key::kSensorFlag, "53"},
    {setting_key::kLiftOffHeight, "1"},
    {setting_key::kScrollFlag, "1"},
    {setting_key::kEsportsFlag, "0"},
    {setting_key::kLeftButtonLock, "1"},
    {setting_key::kDpiFlag, "6"},
    {setting_key::kDpiIndex, "1"},
    {setting_key::kDpiCount, "6"},
    {setting_key::kDpiStageValues[0], "800"},
    {setting_key::kDpiStageValues[1], "1600"},
    {setting_key::kDpiStageValues[2], "2400"},
    {setting_key::kDpiStageValues[3], "3200"},
    {setting_key::kDpiStageValues[4], "6400"},
    {setting_key::kDpiStageValues[5], "26000"},
    {setting_key::kDpiStageValues[6], "26000"},
    {setting_key::kDpiStageValues[7], "0"},
    {setting_key::kDpiStageColours[0], "255"},       // 0000FF
    {setting_key::kDpiStageColours[1], "16711680"},  // FF0000
    {setting_key::kDpiStageColours[2], "65280"},     // 00FF00
    {setting_key::kDpiStageColours[3], "65535"},     // 00FFFF
    {setting_key::kDpiStageColours[4], "16711935"},  // FF00FF
    {setting_key::kDpiStageColours[5], "16776960"},  // FFFF00
    {setting_key::kDpiStageColours[6], "16712191"},  // FF01FF
    {setting_key::kDpiStageColours[7], "16777215"},  // FFFFFF
    {setting_key::kDpiStageColours[8], "2139135"},   // 20A3FF
    {setting_key::kMouseSpeed, "10"},
    {setting_key::kMouseSensitivity, "1"},
    {setting_key::kWheelScrollFlag, "0"},
    {setting_key::kWheelScrollLines, "3"},
    {setting_key::kDoubleClickTime, "550"},
};
static_assert(std::size(kDefaults) == 40);

}  // namespace

const char* const* SchemaStatements(int* count) {
  *count = static_cast<int>(std::size(kSchema));
  return kSchema;
}

const LookupIndex* LookupIndexes(int* count) {
  *count = static_cast<int>(std::size(kLookupIndexes));
  return kLookupIndexes;
}

const TableColumns* StoreTables(int* count) {
  *count = static_cast<int>(std::size(kTables));
  return kTables;
}

const DefaultSetting* DefaultSettings(int* count) {
  *count = static_cast<int>(std::size(kDefaults));
  return kDefaults;
}

}  // namespace store_internal

void ConfigStore::InsertDefaultConfig(int profile, const ConfigValueList& values) {
  int count = 0;
  const store_internal::DefaultSetting* defaults = store_internal::DefaultSettings(&count);
  // Each row is written once, with the value it is to hold.
  std::vector<std::optional<std::string>> given(static_cast<size_t>(count));
  for (const auto& [key, value] : values) {
    const std::string key_utf8 = WideToUtf8(key);
    for (int i = 0; i < count; ++i) {
      if (key_utf8 != defaults[i].key) continue;
      given[static_cast<size_t>(i)] = WideToUtf8(value);
      break;
    }
  }
  // All of a profile's rows in one statement: one step rather than one per row, in the order listed.
  // Built once and never freed, so its text can key the kept statement as a literal would.
  static const std::string kInsertAll = [count] {
    std::string sql = "INSERT INTO t_configdata(profile, key, value) VALUES ";
    for (int i = 0; i < count; ++i)
      sql += Format("%s(?1, ?%d, ?%d)", i > 0 ? ", " : "", 2 * i + 2, 2 * i + 3);
    return sql;
  }();
  Statement use(*this, kInsertAll.c_str());
  SQLiteStatement& statement = use.get();
  statement.BindInt(1, profile);
  for (int i = 0; i < count; ++i) {
    const std::optional<std::string>& value = given[static_cast<size_t>(i)];
    statement.BindText(2 * i + 2, defaults[i].key, static_cast<int>(std::strlen(defaults[i].key)));
    if (value) {
      statement.BindText(2 * i + 3, value->c_str(), static_cast<int>(value->size()));
    } else {
      statement.BindText(2 * i + 3, defaults[i].value, static_cast<int>(std::strlen(defaults[i].value)));
    }
  }
  statement.Step();
}
