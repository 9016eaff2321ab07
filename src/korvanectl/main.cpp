// korvanectl: the mouse settings from a shell or a script, through the same device layer and store as
// the window, never at the same time as the window: while a window runs, the window carries out the
// request.
#include <algorithm>
#include <chrono>
#include <string>
#include <thread>

#include "base/app_paths.h"
#include "base/files.h"
#include "cli/ctl_commands.h"
#include "cli/ctl_handoff.h"
#include "platform/single_instance.h"

namespace {

using Clock = std::chrono::steady_clock;

// A window still starting, or another korvanectl at work, is usually done within this.
constexpr int kBusyWaitMs = 3000;
constexpr int kRetryPauseMs = 100;
// A firmware update through the window takes a minute or more; a window that says nothing for this
// long is taken to hang.
constexpr int kAnswerMinutes = 15;

int RemainingMs(Clock::time_point deadline) {
  const auto left = std::chrono::duration_cast<std::chrono::milliseconds>(deadline - Clock::now()).count();
  return std::max(0, static_cast<int>(left));
}

}  // namespace

int main(int argc, char** argv) {
  // The window's single-instance lock is the right to talk to the mice: holding it keeps a window from
  // starting meanwhile, and finding it held means a window has the mice now.
  platform::SingleInstance instance(ApplicationName(), GetAppDataFolder());
  CtlDevices devices;
  devices.claim = [&instance](std::string& why) {
    const Clock::time_point deadline = Clock::now() + std::chrono::milliseconds(kBusyWaitMs);
    for (;;) {
      if (instance.TryClaim() != platform::SingleInstance::Claim::kOtherRunning) return DeviceClaim::kClaimed;
      switch (instance.ConnectFirst(std::max(1, RemainingMs(deadline)))) {
        case platform::LocalConnect::kConnected:
          return DeviceClaim::kWindowRuns;
        case platform::LocalConnect::kNotOurs:
          why = instance.SocketFile().string() + " is not served by this user's Korvane window";
          return DeviceClaim::kBusy;
        case platform::LocalConnect::kNotListening:
          break;
      }
      if (RemainingMs(deadline) == 0) break;
      std::this_thread::sleep_for(std::chrono::milliseconds(std::min(kRetryPauseMs, RemainingMs(deadline))));
    }
    why = "another Korvane program is using the mouse (a window starting, or korvanectl); try again";
    return DeviceClaim::kBusy;
  };
  devices.hand_to_window = [&instance](const std::vector<std::string>& fields, CtlOutput& output) {
    platform::InstanceAnswer answer;
    switch (instance.Send({platform::kCtlVerb, fields}, kAnswerMinutes * 60 * 1000, answer)) {
      case platform::SingleInstance::Exchange::kAnswered:
        output.out += answer.out;
        output.err += answer.err;
        return answer.code;
      case platform::SingleInstance::Exchange::kNotFramed:
        return CtlFail(output, kExitUsage, "the command is too long to hand to the Korvane window");
      case platform::SingleInstance::Exchange::kTimedOut:
        return CtlFail(output, kExitDevice,
                       "the Korvane window did not answer within " + std::to_string(kAnswerMinutes) +
                           " minutes; it may still carry out the command");
      case platform::SingleInstance::Exchange::kNotConnected:
      case platform::SingleInstance::Exchange::kNoAnswer:
        break;
    }
    return CtlFail(output, kExitDevice,
                   "the Korvane window ended the connection without an answer (was it closed?)");
  };
  return RunCtl(argc, argv, devices);
}
