// Which command a request names, and running it over a target.
#include "base/text.h"
#include "cli/ctl_commands.h"

int CtlFail(CtlOutput& output, int code, const std::string& message) {
  output.err += "korvanectl: " + message + "\n";
  return code;
}

std::string CheckCommand(const std::vector<std::string>& words) {
  if (words.empty()) return "no command (list, show, set, profile)";
  const std::string& command = words[0];
  const size_t args = words.size() - 1;
  if (command == "list" || command == "show") {
    return args == 0 ? "" : command + " takes no arguments";
  }
  if (command == "set") return "";  // the groups check their own values
  if (command == "profile") return args == 1 ? "" : "profile takes one number (1 to 4)";
  return "unknown command " + command + " (list, show, set, profile)";
}

int RunCommand(CtlTarget& target, const CtlOptions& options, const std::vector<std::string>& words,
               CtlOutput& output) {
  if (std::string error = CheckCommand(words); !error.empty()) return CtlFail(output, kExitUsage, error);
  const std::string& command = words[0];
  const std::vector<std::string> args(words.begin() + 1, words.end());
  if (command == "list") return RunList(target, options, output);
  if (command == "show") return RunShow(target, options, output);
  if (command == "set") return RunSet(target, options, args, output);
  return RunProfile(target, options, args[0], output);
}
