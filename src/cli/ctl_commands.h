// The commands of korvanectl after its options. Each prints to stdout (results) and stderr (errors)
// and returns the exit code: 0 done, 1 the device or the store failed, 2 a bad request.
#pragma once

#include <functional>
#include <string>
#include <vector>

inline constexpr int kExitOk = 0;
inline constexpr int kExitDevice = 1;
inline constexpr int kExitUsage = 2;

struct CtlOptions {
  bool json = false;
  int profile = 0;             // show --profile N; 0: the active profile
  bool read_settings = false;  // --read: read the mouse's settings into the store first
};

int RunList(const CtlOptions& options);
int RunShow(const CtlOptions& options);
// args: the group and its values, as typed after "set".
int RunSet(const CtlOptions& options, const std::vector<std::string>& args);
int RunProfile(const CtlOptions& options, const std::string& number);

// Takes the right to talk to the mice (no window may do so meanwhile); false with the reason when
// another program has it.
using ClaimDevices = std::function<bool(std::string& why)>;

// The whole tool: options, then a command. argv as main gets it; claim runs before a command that talks
// to a device.
int RunCtl(int argc, const char* const* argv, const ClaimDevices& claim);
std::string CtlUsageText();
