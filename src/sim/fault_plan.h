// The faults `--simulate-fault=NAME[,NAME]` gives the virtual mouse for its whole life, so that the
// hostile mouse of the tests can be met in the product: a user or a reviewer watches the program keep
// its stored values while the mouse answers wrongly.
#pragma once

#include <string>
#include <string_view>
#include <vector>

#include "sim/virtual_mouse.h"

namespace sim {

struct FaultPlan {
  std::vector<Fault> faults;  // every other report suffers the next of these, in turn
  bool out_of_range = false;  // the mouse starts out holding settings no mouse may hold
  bool Empty() const { return faults.empty() && !out_of_range; }
};

// Reads a comma-separated list of fault names (FaultNames()); a name given twice counts once. False
// with the first unknown or empty name in `unknown` (the plan is then left as it was).
bool ParseFaultNames(std::string_view text, FaultPlan& plan, std::string& unknown);
// "garbage, no-answer, ...": every name ParseFaultNames takes, for the help texts and messages.
std::string FaultNames();
// The plan's names, comma-separated, as ParseFaultNames takes them.
std::string DescribeFaultPlan(const FaultPlan& plan);

// Gives the mouse the plan: the fault rotation and, for out_of_range, settings beyond every limit.
void ApplyFaultPlan(VirtualMouse& mouse, const FaultPlan& plan);

}  // namespace sim
