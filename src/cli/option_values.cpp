/*
 * Matches arguments against option names and turns the text of their values into a number or a
 * fault plan; problems come back as text in `error`, and since TakeOptionValue returns true even
 * when the value is missing, its caller has to look at `error` too.
 */
#include "cli/option_values.h"

#include "base/text.h"

bool TakeOptionValue(std::string_view arg, std::string_view name, int argc, const char* const* argv, int& i,
                     std::string& value, std::string& error) {
  if (arg == name) {
    if (i + 1 >= argc) {
      error = std::string(name) + " needs a value";
      return true;
    }
    value = argv[++i];
    return true;
  }
  // The '=' has to follow the name directly, so --profiles=1 is not taken for --profile. "--name="
  // yields an empty value.
  if (arg.size() > name.size() && arg.substr(0, name.size()) == name && arg[name.size()] == '=') {
    value = std::string(arg.substr(name.size() + 1));
    return true;
  }
  return false;
}

std::string BadOptionValue(std::string_view name, std::string_view value, std::string_view takes) {
  return std::string(name) + " " + std::string(value) + ": takes " + std::string(takes);
}

bool ReadIntOption(std::string_view name, std::string_view value, int min, int max, int& out,
                   std::string& error) {
  const int number = AtoI(value);
  // Only text that prints back identically passes, so "007", "+5" and "5x" are refused whatever
  // number AtoI makes of them.
  if (value != std::to_string(number) || number < min || number > max) {
    error = BadOptionValue(name, value, std::to_string(min) + " to " + std::to_string(max));
    return false;
  }
  out = number;
  return true;
}

bool ReadFaultOption(std::string_view name, std::string_view value, sim::FaultPlan& plan,
                     std::string& error) {
  std::string unknown;
  if (sim::ParseFaultNames(value, plan, unknown)) return true;
  error = BadOptionValue(name, value, "names from " + sim::FaultNames() + ", separated by commas");
  return false;
}
