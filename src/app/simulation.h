// --simulate: the virtual devices in place of the system's HID, installed before the device manager's
// first use.
#pragma once

#include <string>

// devices: "cable" (a mouse on its cable), "receiver" (a receiver with its wireless mouse), "both" or
// "none" (the virtual HID with nothing plugged). False for another text or when the device manager was
// used already; the system's HID stays then.
bool InstallSimulation(const std::string& devices);
