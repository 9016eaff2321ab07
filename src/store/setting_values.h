// The integer a stored setting holds, read one way for every reader of the settings table: the pages,
// the device layer's writes, korvanectl and the profile files.
#pragma once

#include <string_view>

#include "store/config_records.h"

class ConfigStore;

// The value of key among one profile's settings (as ConfigStore::GetConfigs gives them): its text read
// as atoi reads it, so empty or non-numeric text is 0, digits end at the first non-digit and values
// beyond the int range saturate. fallback only for a key the profile has no row of.
int SettingInt(const ConfigMap& settings, std::string_view key, int fallback = 0);
// The same for one key of profile in one query; fallback also while no database is open.
int SettingInt(ConfigStore& store, int profile, std::string_view key, int fallback = 0);
