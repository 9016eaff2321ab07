#include "korvane/simulation.h"

#include <chrono>

#include "base/log.h"
#include "transport/hid_device_manager.h"

std::optional<sim::Simulation> InstallSimulation(const std::string& devices, int latency_us) {
  std::optional<sim::Scenario> scenario = sim::ParseScenario(devices);
  if (!scenario) {
    Log(kLogWarn, "--simulate=%s: unknown devices (both, cable, receiver, none)", devices.c_str());
    return std::nullopt;
  }
  sim::Simulation simulation = sim::CreateSimulation(*scenario, std::chrono::microseconds(latency_us));
  // Like the mice they stand for, the virtual devices keep their update interface beside the command
  // interface, so that a firmware update can be tried on them.
  for (sim::VirtualDevice* device : {static_cast<sim::VirtualDevice*>(simulation.cable.get()),
                                     static_cast<sim::VirtualDevice*>(simulation.receiver.get())}) {
    if (!device) continue;
    device->SetUpdateInterfaceAlwaysShown(true);
    device->GetBootloader().SetLatency(std::chrono::microseconds(latency_us));
  }
  if (!HidDeviceManager::InstallProcessHidApi(simulation.api)) return std::nullopt;
  Log(kLogInfo, "simulated HID: %s, %d us per report", devices.c_str(), latency_us);
  return simulation;
}
