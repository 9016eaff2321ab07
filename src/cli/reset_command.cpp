// reset: the factory reset of the device page, once the user said yes.
#include "cli/ctl_commands.h"
#include "session/device_settings_io.h"

int RunReset(CtlTarget& target, const CtlOptions& options, CtlOutput& output) {
  // The question is the tool's (it knows the terminal); a request without the answer does nothing.
  if (!options.yes) return CtlFail(output, kExitUsage, "reset: not confirmed (--yes)");
  if (std::string error = target.Connect(options.read_settings); !error.empty()) {
    return CtlFail(output, kExitDevice, error);
  }
  if (!FactoryReset(target.Session()))
    return CtlFail(output, kExitDevice, "the mouse did not take the reset");
  output.out += "the mouse and every profile are back to the factory settings\n";
  return kExitOk;
}
