// How both programs read an option's value. A value that is not what the option takes is never read
// as something else (an "abc" as 0): it ends the program with status 2 and a message that names the
// option, the value and what it takes.
#pragma once

#include <string>
#include <string_view>

#include "sim/fault_plan.h"

// The virtual devices' answer time per report, --latency-us, in microseconds.
inline constexpr int kMaxLatencyUs = 1000000;

// "--name VALUE" or "--name=VALUE" at argv[i]: true when `arg` is the option, with its value, and i
// past a separate value. A missing value sets `error`.
bool TakeOptionValue(std::string_view arg, std::string_view name, int argc, const char* const* argv, int& i,
                     std::string& value, std::string& error);

// The one message of a bad value: "--name VALUE: takes WHAT".
std::string BadOptionValue(std::string_view name, std::string_view value, std::string_view takes);

// A whole decimal number from min to max; false with BadOptionValue's message otherwise.
bool ReadIntOption(std::string_view name, std::string_view value, int min, int max, int& out,
                   std::string& error);
// Fault names for the virtual mouse (sim::ParseFaultNames), added to `plan`; false with
// BadOptionValue's message, which lists the names, otherwise.
bool ReadFaultOption(std::string_view name, std::string_view value, sim::FaultPlan& plan, std::string& error);
