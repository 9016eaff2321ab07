// The virtual hardware of `korvane --simulate` and of the end-to-end tests: one VirtualHidApi with a
// mouse on its cable and a receiver whose wireless mouse is in reach, both with the default MouseState.
#pragma once

#include <memory>

#include "sim/virtual_hid_api.h"
#include "sim/virtual_mice.h"

namespace sim {

struct Simulation {
  std::shared_ptr<VirtualHidApi> api;
  std::shared_ptr<CableMouse> cable;   // nullptr when not plugged
  std::shared_ptr<Receiver> receiver;  // nullptr when not plugged
};

// Creates the devices and plugs the chosen ones. Install `api` with
// HidDeviceManager::InstallProcessHidApi before the manager's first use.
Simulation CreateSimulation(bool plug_cable = true, bool plug_receiver = true);

}  // namespace sim
