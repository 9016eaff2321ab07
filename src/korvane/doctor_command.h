// korvane --doctor: the permission doctor's report on standard output, without a window.
#pragma once

#include <string>

// Over the system's HID, or over the virtual devices when simulate_devices is not empty ("both",
// "cable", "receiver", "none"). Returns the exit code: 0 once the report is printed, whatever it found;
// 2 for an unknown simulate_devices.
int RunDoctorCommand(const std::string& simulate_devices);
