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
  if (!HidDeviceManager::InstallProcessHidApi(simulation.api)) return std::nullopt;
  Log(kLogInfo, "simulated HID: %s, %d us per report", devices.c_str(), latency_us);
  return simulation;
}
