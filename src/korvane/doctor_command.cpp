/*
 * Picks one HID source, virtual or the system's, reads the device catalogue and gives both to the
 * permission doctor, whose formatted report is printed.
 */
#include "korvane/doctor_command.h"

#include <cstdio>
#include <memory>
#include <optional>

#include "access/permission_doctor.h"
#include "base/app_paths.h"
#include "catalogue/device_catalogue.h"
#include "cli/simulate_choice.h"
#include "sim/simulation.h"
#include "transport/system_hid_api.h"

int RunDoctorCommand(const std::optional<SimulateChoice>& simulate) {
  std::shared_ptr<device::HidApi> api;
  if (simulate) {
    // Only the api is kept; the shared pointer holds it after the temporary simulation ends.
    api = sim::CreateSimulation(simulate->scenario, simulate->model).api;
  } else {
    api = std::make_shared<device::SystemHidApi>();
  }
  DeviceCatalogue catalogue;
  if (!ReadDeviceCatalogue(ConfigFilePath(), {}, catalogue)) {
    // Without the catalogue nothing is supported; the report says so rather than failing.
    std::printf("korvane: %s could not be read: no device is supported\n\n", ConfigFilePath().c_str());
  }
  DoctorReport report = RunPermissionDoctor(*api, catalogue, SystemDoctorSetup(GetModuleFolder()));
  // fputs prints a percent sign in the report as it stands, where printf would take it for a
  // format.
  std::fputs(FormatDoctorReport(report).c_str(), stdout);
  return 0;
}
