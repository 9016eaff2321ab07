// --simulate: the virtual devices in place of the system's HID, installed before the device manager's
// first use.
#pragma once

#include <optional>
#include <string>

#include "sim/simulation.h"

// devices: "both" (a mouse on its cable and a receiver with its wireless mouse), "cable", "receiver" or
// "none" (the virtual HID with nothing plugged); each device answers latency_us after a report. Returns
// the whole simulation (the api for its plug events, the devices for SimulatorControls), or nullopt for
// another text or when the device manager was used already; the system's HID stays then.
std::optional<sim::Simulation> InstallSimulation(const std::string& devices, int latency_us);
