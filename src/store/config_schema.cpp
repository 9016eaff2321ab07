// The file layout and the default settings of a new profile.
#include <cstring>
#include <iterator>

#include "store/config_store.h"
#include "store/config_store_p.h"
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
    {"version", "1.0.1"},
    {"lightmode", "3"},
    {"sleep_light", "1"},
    {"move_wakeup", "1"},
    {"move_closelight", "1"},
    {"report_rate", "2"},
    {"report_rate_wireless", "1"},
    {"report_count", "4"},
    {"report_flag", "127"},
    {"button_respondtime", "8"},
    {"sensor_flag", "53"},
    {"liftoff_height", "1"},
    {"scroll_flag", "1"},
    {"e-sports_flag", "0"},
    {"leftbtn_lock", "1"},
    {"dpi_flag", "6"},
    {"dpi_index", "1"},
    {"dpi_count", "6"},
    {"dpi_group0_value", "800"},
    {"dpi_group1_value", "1600"},
    {"dpi_group2_value", "2400"},
    {"dpi_group3_value", "3200"},
    {"dpi_group4_value", "6400"},
    {"dpi_group5_value", "26000"},
    {"dpi_group6_value", "26000"},
    {"dpi_group7_value", "0"},
    {"dpi_group0_rgb", "255"},       // 0000FF
    {"dpi_group1_rgb", "16711680"},  // FF0000
    {"dpi_group2_rgb", "65280"},     // 00FF00
    {"dpi_group3_rgb", "65535"},     // 00FFFF
    {"dpi_group4_rgb", "16711935"},  // FF00FF
    {"dpi_group5_rgb", "16776960"},  // FFFF00
    {"dpi_group6_rgb", "16712191"},  // FF01FF
    {"dpi_group7_rgb", "16777215"},  // FFFFFF
    {"dpi_group8_rgb", "2139135"},   // 20A3FF
    {"mouse_speed", "10"},
    {"mouse_sensitivity", "1"},
    {"wheel_scrollflag", "0"},
    {"wheel_scrolllines", "3"},
    {"doubleclick_time", "550"},
};
static_assert(std::size(kDefaults) == 40);

}  // namespace

const char* const* SchemaStatements(int* count) {
  *count = static_cast<int>(std::size(kSchema));
  return kSchema;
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

void ConfigStore::InsertDefaultConfig(int profile) {
  int count = 0;
  const store_internal::DefaultSetting* defaults = store_internal::DefaultSettings(&count);
  Statement use(*this, "INSERT INTO t_configdata(profile, key, value) VALUES (?, ?, ?);");
  SQLiteStatement& statement = use.get();
  for (int i = 0; i < count; ++i) {
    statement.BindInt(1, profile);
    statement.BindText(2, defaults[i].key, static_cast<int>(std::strlen(defaults[i].key)));
    statement.BindText(3, defaults[i].value, static_cast<int>(std::strlen(defaults[i].value)));
    statement.Step();  // a failed row does not stop the others
    statement.Reset();
  }
}
