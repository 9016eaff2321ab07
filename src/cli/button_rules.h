// What `korvanectl set button N FUNCTION...` may store: the button page's choices, named as a user sees
// them (English names, or the current language's), turned into the stored assignment row. Pure; any
// thread (it reads the language texts).
//
//   "Middle click", "Volume up", "DPI +", ...   a function of the page's lists (case, blanks, '-' and
//                                               '_' inside a name do not matter)
//   key [MODIFIER+]...KEY | key MODIFIER...     a key with Shift, Ctrl, Alt, Win ("key ctrl+c", "key f5")
//   macro NAME                                  a macro by its name
//   repeat INTERVAL COUNT                       a repeated click
//   disable                                     the button does nothing
//   default                                     the model's own function again
#pragma once

#include <string>
#include <vector>

#include "catalogue/device_file.h"
#include "store/config_records.h"

struct ButtonRequest {
  bool ok = false;
  std::string error;     // names the allowed values when !ok
  KeyAssignment record;  // key_code, macro_type, values and description; profile left to the caller
  std::string shown;     // the button and its new function, for the tool's answer
};

// A button of the page's list as it is in a profile.
struct ButtonShown {
  std::string name;                // the button's caption
  std::string function;            // its function as the button page names it
  std::vector<std::string> words;  // what follows `set button N` to give it this function again; empty
                                   // when no words do (a function only the window or a file can set)
};

// buttons: the model's, in the page's order; stored: the profile's assignments (layer 0); macros: those
// an assignment may name. One entry per button, in that order.
std::vector<ButtonShown> ShownButtons(const std::vector<DeviceButton>& buttons,
                                      const KeyAssignmentList& stored, const MacroList& macros);

// args: the button number (1-based, in the page's list order) and the function words. buttons: the
// model's, in that order; macros: those a function may name.
ButtonRequest ParseButtonRequest(const std::vector<std::string>& args,
                                 const std::vector<DeviceButton>& buttons, const MacroList& macros);
