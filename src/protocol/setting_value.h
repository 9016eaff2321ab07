// One setting of a profile as the settings store keeps it: a key of the schema and its decimal text.
#pragma once

#include <string>

struct SettingValue {
  std::string key;
  std::string value;

  bool operator==(const SettingValue&) const = default;
};
