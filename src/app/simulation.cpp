#include "app/simulation.h"

#include <memory>

#include "base/log.h"
#include "device/hid_device_manager.h"
#include "sim/virtual_hid_api.h"
#include "sim/virtual_mice.h"

bool InstallSimulation(const std::string& devices) {
  bool cable = devices == "cable" || devices == "both";
  bool receiver = devices == "receiver" || devices == "both";
  if (!cable && !receiver && devices != "none") {
    Log(kLogWarn, "--simulate=%s: unknown devices (cable, receiver, both, none)", devices.c_str());
    return false;
  }
  auto api = std::make_shared<sim::VirtualHidApi>();
  if (cable) api->Plug(std::make_shared<sim::CableMouse>());
  if (receiver) api->Plug(std::make_shared<sim::Receiver>());
  if (!HidDeviceManager::InstallProcessHidApi(api)) return false;
  Log(kLogInfo, "simulated HID: %s", devices.c_str());
  return true;
}
