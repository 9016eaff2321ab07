/*
 * Turns the scenario text into virtual devices and installs their HID for the whole process.
 */
#include "app/simulation.h"

#include <chrono>

#include "base/log.h"
#include "device/hid_device_manager.h"
#include "sim/simulation.h"

std::shared_ptr<sim::VirtualHidApi> InstallSimulation(const std::string& devices, int latency_us) {
  std::optional<sim::Scenario> scenario = sim::ParseScenario(devices);
  if (!scenario) {
    Log(kLogWarn, "--simulate=%s: unknown devices (both, cable, receiver, none)", devices.c_str());
    return nullptr;
  }
  sim::Simulation simulation = sim::CreateSimulation(*scenario, std::chrono::microseconds(latency_us));
  // A refused install ends here, so the line below is logged only when the virtual HID is really
  // in use.
  if (!HidDeviceManager::InstallProcessHidApi(simulation.api)) return nullptr;
  Log(kLogInfo, "simulated HID: %s, %d us per report", devices.c_str(), latency_us);
  return simulation.api;
}
