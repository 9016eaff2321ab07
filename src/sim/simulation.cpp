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

Simulation CreateSimulation(Scenario scenario, std::chrono::microseconds latency) {
  Simulation simulation;
  simulation.api = std::make_shared<VirtualHidApi>();
  if (scenario == Scenario::kNone) return simulation;
  simulation.mouse = std::make_shared<VirtualMouse>();
  simulation.mouse->SetLatency(latency);
  if (scenario == Scenario::kCable || scenario == Scenario::kBoth) {
    simulation.cable = std::make_shared<CableMouse>(simulation.mouse);
    simulation.api->Plug(simulation.cable);
  }
  if (scenario == Scenario::kReceiver || scenario == Scenario::kBoth || scenario == Scenario::kReceiverAway) {
    simulation.receiver = std::make_shared<Receiver>(simulation.mouse);
    simulation.api->Plug(simulation.receiver);
  }
  if (scenario == Scenario::kReceiverAway) simulation.receiver->LeaveReach();
  return simulation;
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
    if (!simulation.mouse) simulation.mouse = simulation.receiver->SharedMouse();
    simulation.api->Plug(simulation.receiver);
  }
  return simulation;
}

}  // namespace sim
