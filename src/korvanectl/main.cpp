// korvanectl: the mouse settings from a shell or a script, through the same device layer and store as
// the window, never at the same time as the window.
#include <string>

#include "base/app_paths.h"
#include "base/files.h"
#include "cli/ctl_commands.h"
#include "platform/single_instance.h"

int main(int argc, char** argv) {
  // The window's single-instance lock is the right to talk to the mice: holding it keeps a window from
  // starting meanwhile, and finding it held means a window has the mice now.
  platform::SingleInstance instance(ApplicationName(), GetAppDataFolder());
  auto claim = [&instance](std::string& why) {
    if (instance.TryClaim() == platform::SingleInstance::Claim::kOtherRunning) {
      why = "the Korvane window is running and talks to the mouse; change the setting there or close it";
      return false;
    }
    return true;
  };
  return RunCtl(argc, argv, claim);
}
