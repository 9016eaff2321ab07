// Which command a request names, and running it over a target.
#include "base/text.h"
#include "cli/ctl_commands.h"
#include "store/config_store.h"

namespace {
constexpr char kCommands[] = "list, show, set, profile, export, import, flash, reset";
}  // namespace

// Appends to the error text and hands `code` back, so that a caller can report and leave in one
// return statement.
int CtlFail(CtlOutput& output, int code, const std::string& message) {
  output.err += "korvanectl: " + message + "\n";
  return code;
}

int CtlStoreRefused(CtlOutput& output, ConfigStore& store, const std::string& what) {
  const std::string reason = store.LastFailure();
  // Without a recorded reason the message ends after `what`, with no dangling colon.
  return CtlFail(output, kExitDevice,
                 "the settings database did not keep " + what + (reason.empty() ? "" : ": " + reason));
}

// A callback, when set, gets the line at once and without a newline; otherwise the line collects
// in `err` with one added.
void CtlProgress(CtlOutput& output, const std::string& line) {
  if (output.progress) {
    output.progress(line);
  } else {
    output.err += line + "\n";
  }
}

// `profile` is written even when the text is refused, so it may be used only after a true result.
// Comparing with the printed number turns down "02" and "2x", which a range check alone could let
// through.
bool ParseProfileOption(const std::string& text, int& profile, std::string& error) {
  profile = AtoI(text);
  if (text == std::to_string(profile) && profile >= 1 && profile <= 4) return true;
  error = "--profile " + text + ": the profiles are 1 to 4";
  return false;
}

// Returns an empty string for a command that may go on, and the usage message otherwise. It looks
// at the words alone, so a malformed command is refused before a device is connected. `args`
// counts the words after the command: "export macro NAME FILE" has kind "macro" and 3 args.
std::string CheckCommand(const std::vector<std::string>& words) {
  if (words.empty()) return std::string("no command (") + kCommands + ")";
  const std::string& command = words[0];
  const size_t args = words.size() - 1;
  const std::string kind = args >= 1 ? words[1] : "";
  if (command == "list" || command == "show" || command == "reset") {
    return args == 0 ? "" : command + " takes no arguments";
  }
  if (command == "set") return "";  // the groups check their own values
  if (command == "profile") return args == 1 ? "" : "profile takes one number (1 to 4)";
  if (command == "export") {
    if ((kind == "profile" || kind == "macros") && args == 2) return "";
    if (kind == "macro" && args == 3) return "";
    return "export profile FILE, export macro NAME FILE or export macros FILE";
  }
  if (command == "import") {
    if ((kind == "profile" || kind == "macro" || kind == "macros") && args == 2) return "";
    return "import profile FILE or import macro FILE";
  }
  if (command == "flash")
    return args == 1 ? "" : "flash takes one package (FILE.zip, its signature FILE.zip.sig beside it)";
  return "unknown command " + command + " (" + kCommands + ")";
}

int RunCommand(CtlTarget& target, const CtlOptions& options, const std::vector<std::string>& words,
               CtlOutput& output) {
  // This check has to come first: the code below uses words[0] and args[0] without testing that
  // they exist.
  if (std::string error = CheckCommand(words); !error.empty()) return CtlFail(output, kExitUsage, error);
  const std::string& command = words[0];
  const std::vector<std::string> args(words.begin() + 1, words.end());
  // The window may run on a store in memory (its file could not be opened): a change would reach the
  // mouse and be lost at the window's end, which is not what a command that stores promises.
  const bool stores = command == "set" || command == "profile" || command == "import" || command == "reset";
  if (stores && target.Session().store.InMemory()) {
    return CtlFail(output, kExitDevice,
                   "the settings database could not be opened: " + target.Session().store.LastFailure() +
                       " (the Korvane window keeps its settings in memory only)");
  }
  if (command == "list") return RunList(target, options, output);
  if (command == "show") return RunShow(target, options, output);
  if (command == "set") return RunSet(target, options, args, output);
  if (command == "export") return RunExport(target, options, args, output);
  if (command == "import") return RunImport(target, options, args, output);
  if (command == "flash") return RunFlash(target, options, args[0], output);
  if (command == "reset") return RunReset(target, options, output);
  // Only "profile" is left here, because CheckCommand refused unknown names. A command added there
  // also needs its own branch above, or it would run as a profile switch.
  return RunProfile(target, options, args[0], output);
}
