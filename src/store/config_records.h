// In-memory records of the settings store, one per table row. Numbers are 32-bit; strings are UTF-16
// and cross to UTF-8 at the store's boundary. A new record has every number 0 and every string empty.
#pragma once

#include <map>
#include <memory>
#include <string>
#include <utility>
#include <vector>

struct ProfileInfo {  // a t_profile_data row
  int profile = 0;
  std::u16string name;
  std::u16string app;
  int type = 0;
  int status = 0;
};

struct KeyAssignment {  // a t_key_macro_data row
  int key_id = 0;
  int profile = 0;
  int fn_layer = 0;
  int key_code = 0;
  int layout_value = 0;
  std::u16string layout_desc;
  int macro_type = 0;
  int macro_value = 0;
  int macro_value2 = 0;
  int macro_value3 = 0;
  std::u16string macro_desc;
};

struct LightEffect {  // a t_light_data row
  int light_id = 0;
  int profile = 0;
  std::u16string name;
  int mode = 0;
  int brightness = 0;
  int speed = 0;
  int direction = 0;
  int colorful = 0;
  int colorindex = 0;
  int color_value1 = 0;
  int color_value2 = 0;
  int color_value3 = 0;
  int color_value4 = 0;
  int color_value5 = 0;
  int color_value6 = 0;
  int color_value7 = 0;
  int config_func = 0;
  int reserved = 0;
  int status = 0;
};

struct MacroInfo {  // a t_macro_data row
  int macro_id = 0;
  std::u16string name;
  int play_type = 0;
  int play_times = 0;
  int delay_type = 0;
  int delay_time = 0;
};

struct MacroEvent {  // a t_macrorecord row
  int record_id = 0;
  int macro_id = 0;
  int type = 0;
  int record_index = 0;
  int value = 0;
  int delay_time = 0;
  std::u16string desc;
};

// List outputs own their records.
using ProfileList = std::vector<std::unique_ptr<ProfileInfo>>;
using KeyAssignmentList = std::vector<std::unique_ptr<KeyAssignment>>;
using LightEffectList = std::vector<std::unique_ptr<LightEffect>>;
using MacroList = std::vector<std::unique_ptr<MacroInfo>>;
using MacroEventList = std::vector<std::unique_ptr<MacroEvent>>;

// Settings of one profile (t_configdata key and value).
using ConfigValue = std::pair<std::u16string, std::u16string>;
using ConfigValueList = std::vector<ConfigValue>;
using ConfigMap = std::map<std::u16string, std::u16string>;
