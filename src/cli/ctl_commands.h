// The commands of korvanectl. Each runs over a target (the device session it works on) and writes what
// it has to say into an output: results for stdout, errors for stderr. The same commands run in the
// tool itself and, for a request the tool hands over, in a running window over the window's session.
#pragma once

#include <functional>
#include <string>
#include <vector>

#include "session/device_session.h"

inline constexpr int kExitOk = 0;
inline constexpr int kExitDevice = 1;
inline constexpr int kExitUsage = 2;

struct CtlOptions {
  bool json = false;
  int profile = 0;               // show --profile N; 0: the active profile
  bool read_settings = false;    // --read: read the mouse's settings into the store first
  bool yes = false;              // --yes, or the question answered: reset may go ahead
  bool allow_downgrade = false;  // --allow-downgrade: flash may write firmware not newer than the mouse's
};

// What a command works on. Used on one thread at a time: the one that owns the session.
class CtlTarget {
 public:
  virtual ~CtlTarget() = default;
  // Finds and selects the device and makes its model, store and settings known. An empty text on
  // success, else why not.
  virtual std::string Connect(bool read_settings) = 0;
  virtual DeviceSession& Session() = 0;
  virtual DeviceSessionState& State() = 0;
};

struct CtlOutput {
  std::string out;  // results
  std::string err;  // errors, one "korvanectl: ..." line each
  // Progress of a long command (flash), one line each as it happens; when empty they go to err.
  std::function<void(const std::string& line)> progress;
};

// Hands a progress line to output.progress, or adds it to the errors.
void CtlProgress(CtlOutput& output, const std::string& line);

// The number of --profile: true with it in profile, else false with why not in error.
bool ParseProfileOption(const std::string& text, int& profile, std::string& error);

// Adds "korvanectl: <message>" to the errors and returns code.
int CtlFail(CtlOutput& output, int code, const std::string& message);
// The store refused a change: "the settings database did not keep <what>: <SQLite's reason>", exit 1.
int CtlStoreRefused(CtlOutput& output, ConfigStore& store, const std::string& what);

// words: the command and its arguments. An empty text when they make a command the tool knows with the
// right number of arguments (the values are checked when the command runs), else why not.
std::string CheckCommand(const std::vector<std::string>& words);
// Runs a command CheckCommand accepted; returns the exit code: 0 done, 1 the device or the store failed,
// 2 a bad request.
int RunCommand(CtlTarget& target, const CtlOptions& options, const std::vector<std::string>& words,
               CtlOutput& output);

int RunList(CtlTarget& target, const CtlOptions& options, CtlOutput& output);
int RunShow(CtlTarget& target, const CtlOptions& options, CtlOutput& output);
// args: the group and its values, as typed after "set".
int RunSet(CtlTarget& target, const CtlOptions& options, const std::vector<std::string>& args,
           CtlOutput& output);
int RunProfile(CtlTarget& target, const CtlOptions& options, const std::string& number, CtlOutput& output);
// args as typed after "set button" and "set lighting".
int RunSetButton(CtlTarget& target, const CtlOptions& options, const std::vector<std::string>& args,
                 CtlOutput& output);
int RunSetLighting(CtlTarget& target, const CtlOptions& options, const std::vector<std::string>& args,
                   CtlOutput& output);
// args as typed after "export" and "import": the kind (profile, macro, macros) and its names and files.
int RunExport(CtlTarget& target, const CtlOptions& options, const std::vector<std::string>& args,
              CtlOutput& output);
int RunImport(CtlTarget& target, const CtlOptions& options, const std::vector<std::string>& args,
              CtlOutput& output);
// Checks the package's signature against the model's firmware key, then writes its image into the mouse
// when its signed version is newer than the one the mouse reports (or options.allow_downgrade).
int RunFlash(CtlTarget& target, const CtlOptions& options, const std::string& package, CtlOutput& output);
// The factory reset; refused unless options.yes.
int RunReset(CtlTarget& target, const CtlOptions& options, CtlOutput& output);

// The words of a command with its file arguments made absolute against the current working directory,
// so that the command means the same files wherever it runs.
std::vector<std::string> WithAbsoluteFiles(const std::vector<std::string>& words);

struct CtlDevices;  // cli/ctl_handoff.h

// The whole tool: options, then a command. argv as main gets it; before a command that talks to a
// device, devices says whether it runs here or in the window.
int RunCtl(int argc, const char* const* argv, const CtlDevices& devices);
std::string CtlUsageText();
