// korvane --doctor: the permission doctor's report on standard output, without a window.
#pragma once

#include <optional>

#include "cli/simulate_choice.h"

// Over the system's HID, or over the virtual devices of --simulate when given. Returns the exit code:
// 0 once the report is printed, whatever it found.
int RunDoctorCommand(const std::optional<SimulateChoice>& simulate);
