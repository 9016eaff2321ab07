// set lighting: an effect with its values checked by the lighting page's rules, made the profile's
// active one and sent, as the page does it.
#include "cli/ctl_commands.h"
#include "cli/lighting_rules.h"
#include "session/device_settings_io.h"
#include "store/config_store.h"

int RunSetLighting(CtlTarget& target, const CtlOptions& options, const std::vector<std::string>& args,
                   CtlOutput& output) {
  if (std::string error = target.Connect(options.read_settings); !error.empty()) {
    return CtlFail(output, kExitDevice, error);
  }
  DeviceSession& session = target.Session();
  DeviceSessionState& state = target.State();
  if (!state.lighting_supported) return CtlFail(output, kExitUsage, "lighting: this mouse has no lights");
  ConfigStore& store = session.store;
  const int profile = state.current_profile;
  EnsureLightRecords(store, state, profile);
  LightEffectList effects;
  store.ListLights(profile, effects);
  LightingRequest request = ParseLightingRequest(args, effects);
  if (!request.ok) return CtlFail(output, kExitUsage, request.error);

  const int mode = request.record.mode;
  const int previous_mode = state.light_mode;
  LightEffect previous;
  store.GetLight(profile, mode, previous);
  if (!store.UpdateLight(mode, request.record)) return CtlStoreRefused(output, store, "the lighting");
  state.light_mode = mode;
  if (!WriteLighting(session)) {
    // The store keeps telling what the mouse has.
    store.UpdateLight(mode, previous);
    state.light_mode = previous_mode;
    store.SetActiveLight(profile, previous_mode);
    return CtlFail(output, kExitDevice, "the mouse did not take the lighting");
  }
  output.out += request.shown + "\n";
  return kExitOk;
}
