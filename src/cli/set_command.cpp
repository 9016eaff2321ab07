// set and profile: a value checked by the page's rules, stored in the current profile and sent.
#include <string>

#include "base/text.h"
#include "cli/ctl_commands.h"
#include "cli/value_rules.h"
#include "session/device_settings_io.h"
#include "store/config_store.h"

namespace {

constexpr int kProfiles = 4;

bool Send(DeviceSession& session, SettingWrite write) {
  switch (write) {
    case SettingWrite::kDpiStages:
      return WriteDpiStages(session);
    case SettingWrite::kReportRate:
      return WriteReportRate(session);
    case SettingWrite::kLiftOffAndSensor:
      return WriteLiftOffAndSensor(session);
    case SettingWrite::kPowerSaving:
      return WritePowerSaving(session);
  }
  return false;
}

ConfigValueList ToList(const std::vector<std::pair<std::string, int>>& values) {
  ConfigValueList list;
  for (const auto& [key, value] : values) list.push_back({Utf8ToWide(key), IntToWide(value)});
  return list;
}

}  // namespace

int RunSet(CtlTarget& target, const CtlOptions& options, const std::vector<std::string>& args,
           CtlOutput& output) {
  if (args.empty()) {
    return CtlFail(output, kExitUsage,
                   "set what? (dpi, rate, liftoff, sensor, response, sleep, wake, lightsoff, button, "
                   "lighting)");
  }
  const std::vector<std::string> rest(args.begin() + 1, args.end());
  if (args[0] == "button") return RunSetButton(target, options, rest, output);
  if (args[0] == "lighting") return RunSetLighting(target, options, rest, output);
  if (std::string error = target.Connect(options.read_settings); !error.empty()) {
    return CtlFail(output, kExitDevice, error);
  }
  DeviceSession& session = target.Session();
  const int profile = target.State().current_profile;
  ConfigMap stored;
  session.store.GetConfigs(profile, stored);
  const DeviceSessionState& state = target.State();
  const DeviceLimits limits{state.sensor_id, state.dpi_limits, state.report_rate_level};
  const SettingRequest request =
      ParseSettingRequest(args[0], std::vector<std::string>(args.begin() + 1, args.end()), limits, stored);
  if (!request.ok) return CtlFail(output, kExitUsage, request.error);
  // The write task sends what the store holds, so the value goes in first; a write the mouse refuses
  // puts the old values back, so that the store keeps telling what the mouse has.
  ConfigValueList previous;
  for (const auto& [key, value] : request.change.values) {
    auto it = stored.find(Utf8ToWide(key));
    if (it != stored.end()) previous.push_back({it->first, it->second});
  }
  if (session.store.SetConfigs(profile, ToList(request.change.values)) !=
      static_cast<int>(request.change.values.size())) {
    // What went in before the failure is taken back: the store keeps telling what the mouse has.
    session.store.SetConfigs(profile, previous);
    return CtlStoreRefused(output, session.store, "the setting");
  }
  if (!Send(session, request.change.write)) {
    session.store.SetConfigs(profile, previous);
    return CtlFail(output, kExitDevice, "the mouse did not take the setting");
  }
  return kExitOk;
}

int RunProfile(CtlTarget& target, const CtlOptions& options, const std::string& number, CtlOutput& output) {
  const int profile = AtoI(number);
  if (number != std::to_string(profile) || profile < 1 || profile > kProfiles) {
    return CtlFail(output, kExitUsage,
                   Format("profile %s: the profiles are 1 to %d", number.c_str(), kProfiles));
  }
  if (std::string error = target.Connect(options.read_settings); !error.empty()) {
    return CtlFail(output, kExitDevice, error);
  }
  DeviceSession& session = target.Session();
  const int before = target.State().current_profile;
  if (!session.store.SetActiveProfile(profile)) return CtlStoreRefused(output, session.store, "the profile");
  target.State().current_profile = profile;
  // A profile lives in the store; switching is sending all of it.
  if (!WriteAllSettings(session)) {
    target.State().current_profile = before;
    session.store.SetActiveProfile(before);
    return CtlFail(output, kExitDevice, "the mouse did not take the profile");
  }
  return kExitOk;
}
