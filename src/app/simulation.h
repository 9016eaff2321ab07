// --simulate: the virtual devices in place of the system's HID, installed before the device manager's
// first use.
#pragma once

#include <memory>
#include <string>

namespace sim {
class VirtualHidApi;
}

// devices: "both" (a mouse on its cable and a receiver with its wireless mouse), "cable", "receiver" or
// "none" (the virtual HID with nothing plugged); each device answers latency_us after a report. Returns
// the virtual HID (for its plug events), or nullptr for another text or when the device manager was used
// already; the system's HID stays then.
std::shared_ptr<sim::VirtualHidApi> InstallSimulation(const std::string& devices, int latency_us);
