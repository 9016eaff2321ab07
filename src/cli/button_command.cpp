// set button: an assignment checked by the button page's rules, stored in the current profile and the
// button table sent, as the page does it.
#include <mutex>

#include "cli/button_rules.h"
#include "cli/ctl_commands.h"
#include "session/device_settings_io.h"
#include "store/config_store.h"

int RunSetButton(CtlTarget& target, const CtlOptions& options, const std::vector<std::string>& args,
                 CtlOutput& output) {
  if (std::string error = target.Connect(options.read_settings); !error.empty()) {
    return CtlFail(output, kExitDevice, error);
  }
  DeviceSession& session = target.Session();
  DeviceSessionState& state = target.State();
  std::vector<DeviceButton> buttons;
  {
    std::lock_guard lock(state.model_mutex);
    buttons = state.description.buttons;
  }
  MacroList macros;
  session.store.ListMacros(macros);
  ButtonRequest request = ParseButtonRequest(args, buttons, macros);
  if (!request.ok) return CtlFail(output, kExitUsage, request.error);

  const int profile = state.current_profile;
  request.record.profile = profile;
  request.record.fn_layer = 0;
  KeyAssignment previous;
  const bool had_row = session.store.GetKeyAssignment(profile, request.record.key_code, previous);
  const bool restore = request.record.macro_value == 0 && request.record.macro_value2 == 0;
  if (session.store.SetKeyAssignment(request.record) <= 0 && !restore)
    return CtlStoreRefused(output, session.store, "the assignment");
  if (request.record.macro_type == 4) {
    // The macro's events go to the mouse before the table that names it.
    state.pending_macro_button = request.record.key_code;
    state.macro_changed = true;
  }
  if (!WriteButtons(session)) {
    // The store keeps telling what the mouse has.
    KeyAssignment undo = request.record;
    undo.macro_value = undo.macro_value2 = 0;
    session.store.SetKeyAssignment(had_row ? previous : undo);
    return CtlFail(output, kExitDevice, "the mouse did not take the button assignment");
  }
  output.out += request.shown + "\n";
  return kExitOk;
}
