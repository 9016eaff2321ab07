/*
 * Chooses the process's HID layer, simulated or system, wraps it in a trace when a trace file is
 * given, and hands it to HidDeviceManager. The result's ok is set at the very end, so an early
 * return leaves it false with the reason in error. The simulation and its keeper travel back in
 * the result, which shares ownership of the keeper with the caller.
 */
#include "cli/hid_setup.h"

#include <chrono>
#include <cstdlib>
#include <memory>

#include "base/log.h"
#include "transport/hid_device_manager.h"
#include "transport/hid_trace.h"
#include "transport/system_hid_api.h"

std::filesystem::path TraceFileFrom(const std::string& option) {
  if (!option.empty()) return option;
  // A variable that is set but empty counts as not set; the empty path then returned leaves
  // tracing off in InstallHid.
  if (const char* env = std::getenv("KORVANE_TRACE"); env && *env) return env;
  return {};
}

InstalledHid InstallHid(const HidSetup& setup) {
  InstalledHid result;
  std::shared_ptr<device::HidApi> api;
  if (setup.simulate) {
    result.simulation = sim::CreateSimulation(setup.simulate->scenario, setup.simulate->model,
                                              std::chrono::microseconds(setup.latency_us));
    // Like the mice they stand for, the virtual devices keep their update interface beside the command
    // interface, so that a firmware update can be tried on them.
    for (sim::VirtualDevice* device : {static_cast<sim::VirtualDevice*>(result.simulation->cable.get()),
                                       static_cast<sim::VirtualDevice*>(result.simulation->receiver.get())}) {
      // A simulation need not have both a cable and a receiver device, so either pointer may be
      // null.
      if (!device) continue;
      device->SetUpdateInterfaceAlwaysShown(true);
      device->GetBootloader().SetLatency(std::chrono::microseconds(setup.latency_us));
    }
    if (!setup.keep_file.empty())
      result.keeper =
          sim::MouseKeeper::Start(setup.keep_file, setup.simulate->model_name, *result.simulation);
    if (result.simulation->mouse) sim::ApplyFaultPlan(*result.simulation->mouse, setup.faults);
    api = result.simulation->api;
  } else {
    api = std::make_shared<device::SystemHidApi>();
  }
  // Wrapping after the choice above lets one path trace both kinds of HID. The file is opened
  // before the installation, so a bad path fails with nothing installed; result.simulation may be
  // set by then, so callers must go by ok.
  if (!setup.trace_file.empty()) {
    std::shared_ptr<device::HidTraceFile> trace = device::HidTraceFile::Open(setup.trace_file);
    if (!trace) {
      result.error = "cannot open the trace file " + setup.trace_file.string();
      return result;
    }
    api = device::TraceHidApi(std::move(api), std::move(trace));
  }
  if (!HidDeviceManager::InstallProcessHidApi(api)) {
    result.error = "the device manager was in use already";
    return result;
  }
  if (setup.simulate) {
    Log(kLogInfo, "simulated HID: %s, %d us per report", DescribeSimulateChoice(*setup.simulate).c_str(),
        setup.latency_us);
    if (!setup.faults.Empty())
      Log(kLogInfo, "simulated HID: the mouse's faults: %s", sim::DescribeFaultPlan(setup.faults).c_str());
  }
  result.ok = true;
  return result;
}
