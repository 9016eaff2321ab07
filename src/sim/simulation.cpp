#include "sim/simulation.h"

namespace sim {

Simulation CreateSimulation(bool plug_cable, bool plug_receiver) {
  Simulation simulation;
  simulation.api = std::make_shared<VirtualHidApi>();
  if (plug_cable) {
    simulation.cable = std::make_shared<CableMouse>();
    simulation.api->Plug(simulation.cable);
  }
  if (plug_receiver) {
    simulation.receiver = std::make_shared<Receiver>();
    simulation.api->Plug(simulation.receiver);
  }
  return simulation;
}

}  // namespace sim
