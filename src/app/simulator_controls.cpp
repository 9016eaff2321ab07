/*
 * Translates key presses into changes of the virtual hardware and describes each result in one
 * line of text. HandleKey maps the key to an action, and Run carries it out under the mutex and
 * logs the text. The plugged flags and the fault switch are kept here, while reach and the mouse's
 * settings are asked of the simulated devices each time. The private methods don't lock, so they
 * rely on Run holding the mutex.
 */
#include "app/simulator_controls.h"

#include "base/log.h"
#include "base/text.h"

namespace {

// Qt's values (Qt::Key_*, Qt::KeyboardModifier), spelled out so that the app layer needs no Qt header.
constexpr int kKeyB = 0x42;
constexpr int kKeyC = 0x43;
constexpr int kKeyD = 0x44;
constexpr int kKeyF = 0x46;
constexpr int kKeyM = 0x4D;
constexpr int kKeyR = 0x52;
constexpr int kKeyV = 0x56;
constexpr unsigned kShift = 0x02000000;
constexpr unsigned kControl = 0x04000000;
constexpr unsigned kAlt = 0x08000000;
constexpr unsigned kMeta = 0x10000000;

}  // namespace

SimulatorAction SimulatorActionForKey(int qt_key, unsigned modifiers) {
  // Only the four named modifiers are compared. Control with Alt gives 0x0C000000 and passes;
  // Shift on top gives 0x0E000000 and is refused, while bits outside the mask make no difference.
  if ((modifiers & (kShift | kControl | kAlt | kMeta)) != (kControl | kAlt)) return SimulatorAction::kNone;
  switch (qt_key) {
    case kKeyD:
      return SimulatorAction::kPressDpiButton;
    case kKeyC:
      return SimulatorAction::kToggleCable;
    case kKeyV:
      return SimulatorAction::kToggleReceiver;
    case kKeyR:
      return SimulatorAction::kToggleReach;
    case kKeyB:
      return SimulatorAction::kShowButtons;
    case kKeyM:
      return SimulatorAction::kShowMouseState;
    case kKeyF:
      return SimulatorAction::kToggleFaults;
    default:
      return SimulatorAction::kNone;
  }
}

// The flags start from which devices the scenario has. faults_on_ is set before the body fills in
// the default list, so without given faults it stays false and the list merely waits for the first
// toggle. Nothing is sent to the mouse here.
SimulatorControls::SimulatorControls(sim::Simulation simulation, sim::FaultPlan faults)
    : simulation_(std::move(simulation)),
      cable_plugged_(simulation_.cable != nullptr),
      receiver_plugged_(simulation_.receiver != nullptr),
      faults_(std::move(faults.faults)),
      faults_on_(!faults_.empty()) {
  if (faults_.empty())
    faults_ = {sim::Fault::kGarbage, sim::Fault::kNoAnswer, sim::Fault::kBadStatus, sim::Fault::kFlood,
               sim::Fault::kLateAnswer};
}

std::string SimulatorControls::Run(SimulatorAction action) {
  std::string text;
  {
    // The lock covers the action and the making of its text, and is released before logging. The
    // mutex isn't recursive, so code called from here must not use CablePlugged or
    // ReceiverPlugged.
    std::lock_guard lock(mutex_);
    switch (action) {
      case SimulatorAction::kNone:
        return {};
      case SimulatorAction::kPressDpiButton:
        text = PressDpiButton();
        break;
      case SimulatorAction::kToggleCable:
        text = ToggleCable();
        break;
      case SimulatorAction::kToggleReceiver:
        text = ToggleReceiver();
        break;
      case SimulatorAction::kToggleReach:
        text = ToggleReach();
        break;
      case SimulatorAction::kShowButtons:
        text = ShowButtons();
        break;
      case SimulatorAction::kShowMouseState:
        text = MouseStateText();
        break;
      case SimulatorAction::kToggleFaults:
        text = ToggleFaults();
        break;
    }
  }
  Log(kLogInfo, "%s", text.c_str());
  return text;
}

bool SimulatorControls::HandleKey(int qt_key, unsigned modifiers) {
  const SimulatorAction action = SimulatorActionForKey(qt_key, modifiers);
  if (action == SimulatorAction::kNone) return false;
  Run(action);
  return true;
}

bool SimulatorControls::CablePlugged() const {
  std::lock_guard lock(mutex_);
  return cable_plugged_;
}

bool SimulatorControls::ReceiverPlugged() const {
  std::lock_guard lock(mutex_);
  return receiver_plugged_;
}

// One working link is enough. With the cable pulled, the receiver plugged in and the wireless
// mouse out of reach, neither half of the test holds and the text ends in "(no link to the host)".
std::string SimulatorControls::PressDpiButton() {
  if (!simulation_.mouse) return "simulate: no mouse to press the DPI button of";
  const int stage = simulation_.mouse->PressDpiButton();
  // The mouse moves on even when no link carries its report (unplugged, out of reach), as a real one.
  const bool reached = (cable_plugged_ && simulation_.cable) ||
                       (receiver_plugged_ && simulation_.receiver && simulation_.receiver->MouseInReach());
  return Format("simulate: DPI button pressed, dpi_index %d%s", stage,
                reached ? "" : " (no link to the host)");
}

std::string SimulatorControls::ToggleCable() {
  if (!simulation_.cable) return "simulate: no cable mouse";
  if (cable_plugged_) {
    simulation_.api->Unplug(simulation_.cable);
  } else {
    simulation_.api->Plug(simulation_.cable);
  }
  // Flipped after the api call, so the text names the new state: true beforehand means Unplug has
  // run and "cable unplugged" is returned.
  cable_plugged_ = !cable_plugged_;
  return cable_plugged_ ? "simulate: cable replugged" : "simulate: cable unplugged";
}

// Leaves the reach alone: that state belongs to the Receiver object, so pulling the receiver and
// carrying the mouse away are toggled independently.
std::string SimulatorControls::ToggleReceiver() {
  if (!simulation_.receiver) return "simulate: no receiver";
  if (receiver_plugged_) {
    simulation_.api->Unplug(simulation_.receiver);
  } else {
    simulation_.api->Plug(simulation_.receiver);
  }
  receiver_plugged_ = !receiver_plugged_;
  return receiver_plugged_ ? "simulate: receiver replugged" : "simulate: receiver unplugged";
}

// Keeps no flag of its own. The receiver is asked once, before the change, and that answer selects
// both the call and the text; asking again afterwards would give the opposite.
std::string SimulatorControls::ToggleReach() {
  if (!simulation_.receiver) return "simulate: no receiver";
  sim::Receiver& receiver = *simulation_.receiver;
  // An unplugged receiver changes the state all the same; its link report just goes nowhere.
  const bool entering = !receiver.MouseInReach();
  if (entering) {
    receiver.EnterReach();
  } else {
    receiver.LeaveReach();
  }
  std::string text =
      entering ? "simulate: wireless mouse back in reach" : "simulate: wireless mouse out of reach";
  if (!receiver_plugged_) text += " (receiver unplugged)";
  return text;
}

std::string SimulatorControls::ToggleFaults() {
  if (!simulation_.mouse) return "simulate: no mouse to give faults";
  faults_on_ = !faults_on_;
  // Switching off sends an empty rotation but leaves faults_ untouched, so the next toggle brings
  // back the same faults in the same order.
  simulation_.mouse->SetFaultRotation(faults_on_ ? faults_ : std::vector<sim::Fault>{});
  if (!faults_on_) return "simulate: the mouse answers every report rightly again";
  sim::FaultPlan shown;
  shown.faults = faults_;
  return "simulate: the mouse answers every other report wrongly: " + sim::DescribeFaultPlan(shown);
}

std::string SimulatorControls::ShowButtons() const {
  if (!simulation_.mouse) return "simulate: no mouse to show the buttons of";
  // One snapshot serves both loops, so the buttons and macros shown belong to the same moment even
  // if the worker is writing to the mouse.
  const sim::MouseState state = simulation_.mouse->State();
  std::string text = "simulate: button table";
  // Slots 0 to 8 are the ones the host writes.
  for (size_t slot = 0; slot < 9; ++slot) {
    const auto& entry = state.settings.buttons[slot];
    // Prints the first three bytes in hex: slot 3 holding 10, 0 and 255 appears as " [3] 0A 00
    // FF".
    text += Format(" [%zu] %02X %02X %02X", slot, entry[0], entry[1], entry[2]);
  }
  for (const auto& [slot, payload] : state.settings.macros) {
    text += Format("; macro slot %d:", slot);
    for (uint8_t byte : payload) text += Format(" %02X", byte);
  }
  return text;
}

std::string SimulatorControls::MouseStateText() const {
  if (!simulation_.mouse) return "simulate: no mouse to show the lighting of";
  const sim::MouseSettings settings = simulation_.mouse->State().settings;
  // Keeps the index inside lights. A mode of kSimLightModes or more shows the brightness, speed
  // and colours of entry 0, while the text still prints the mode number the mouse holds.
  const size_t mode = settings.light_mode < sim::kSimLightModes ? settings.light_mode : 0;
  const sim::LightModeSettings& light = settings.lights[mode];
  std::string text = Format("simulate: mouse lighting mode %d, brightness %d, speed %d, colours",
                            settings.light_mode, light.brightness, light.speed);
  for (uint32_t colour : light.colours) text += Format(" %06X", colour);
  text += Format("; DPI stages %d, stage %d, codes", settings.dpi_count, settings.dpi_index);
  // Goes through the whole of dpi_x rather than stopping at dpi_count, so codes beyond the stages
  // in use are listed too.
  for (uint16_t code : settings.dpi_x) text += Format(" %d", code);
  return text;
}
