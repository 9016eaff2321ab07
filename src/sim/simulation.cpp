/*
 * Turns a scenario into virtual devices plugged into a fresh api. The scenario says which
 * connections are wanted and the model which exist; a device is built where both agree. The cable
 * mouse is plugged before the receiver, so enumeration lists its interfaces first.
 */
#include "sim/simulation.h"

namespace sim {

std::optional<Scenario> ParseScenario(std::string_view text) {
  if (text == "cable") return Scenario::kCable;
  if (text == "receiver") return Scenario::kReceiver;
  if (text == "both") return Scenario::kBoth;
  if (text == "none") return Scenario::kNone;
  if (text == "receiver-away") return Scenario::kReceiverAway;
  return std::nullopt;
}

bool UsesCable(Scenario scenario) {
  return scenario == Scenario::kCable || scenario == Scenario::kBoth;
}

bool UsesReceiver(Scenario scenario) {
  // kReceiverAway counts here because the receiver itself is still plugged; what differs is the
  // reach of its mouse.
  return scenario == Scenario::kReceiver || scenario == Scenario::kBoth ||
         scenario == Scenario::kReceiverAway;
}

Simulation CreateSimulation(Scenario scenario, const VirtualModel& model, std::chrono::microseconds latency) {
  Simulation simulation;
  simulation.api = std::make_shared<VirtualHidApi>();
  const bool cable = UsesCable(scenario) && model.cable;
  const bool receiver = UsesReceiver(scenario) && model.receiver;
  // The api is returned empty, with mouse, cable and receiver null. This is the result for kNone,
  // and also for kCable when the model has no cable.
  if (!cable && !receiver) return simulation;
  simulation.mouse = std::make_shared<VirtualMouse>(MouseStateOf(model));
  simulation.mouse->SetLatency(latency);
  if (cable) {
    simulation.cable =
        std::make_shared<CableMouse>(simulation.mouse, model.cable->vendor_id, model.cable->product_id);
    simulation.api->Plug(simulation.cable);
  }
  if (receiver) {
    simulation.receiver =
        std::make_shared<Receiver>(simulation.mouse, model.receiver->vendor_id, model.receiver->product_id);
    simulation.api->Plug(simulation.receiver);
    if (scenario == Scenario::kReceiverAway) simulation.receiver->LeaveReach();
  }
  return simulation;
}

Simulation CreateSimulation(Scenario scenario, std::chrono::microseconds latency) {
  return CreateSimulation(scenario, VirtualModel{}, latency);
}

Simulation CreateSimulation(bool plug_cable, bool plug_receiver) {
  Simulation simulation;
  simulation.api = std::make_shared<VirtualHidApi>();
  if (plug_cable) {
    simulation.cable = std::make_shared<CableMouse>();
    simulation.mouse = simulation.cable->SharedMouse();
    simulation.api->Plug(simulation.cable);
  }
  if (plug_receiver) {
    simulation.receiver = std::make_shared<Receiver>();
    // With both plugged, `mouse` stays the cable's. The receiver's separate mouse is then reached
    // through receiver->SharedMouse().
    if (!simulation.mouse) simulation.mouse = simulation.receiver->SharedMouse();
    simulation.api->Plug(simulation.receiver);
  }
  return simulation;
}

}  // namespace sim
