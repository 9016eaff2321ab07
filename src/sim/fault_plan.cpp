/*
 * Turns fault names into a FaultPlan, turns a plan back into names, and hands a plan to the
 * virtual mouse. Parsing, listing and describing share one name table. The out-of-range entry sets
 * a flag instead of joining the rotation, and applying that flag rewrites the settings the mouse
 * holds.
 */
#include "sim/fault_plan.h"

#include <algorithm>
#include <iterator>

namespace sim {
namespace {

struct NamedFault {
  const char* name;
  Fault fault;  // kNone: the out-of-range settings, which are no fault of an answer
};

// FaultNames and DescribeFaultPlan print in this order. A second kNone entry would share the
// out_of_range flag, so both names would be described whenever it is set.
constexpr NamedFault kNamedFaults[] = {
    {"garbage", Fault::kGarbage},
    {"no-answer", Fault::kNoAnswer},
    {"bad-status", Fault::kBadStatus},
    {"flood", Fault::kFlood},
    {"late-answer", Fault::kLateAnswer},
    {"wrong-echo", Fault::kWrongEcho},
    {"short-answer", Fault::kShortAnswer},
    {"all-ff", Fault::kAllFF},
    {"notification-first", Fault::kNotificationFirst},
    {"out-of-range", Fault::kNone},
};

// Every setting one step (or far) past what the command set allows, so that whatever the program reads
// back must be refused or clamped before it reaches the store.
void PutOutOfRange(MouseSettings& s) {
  s.report_rate = 3;
  s.dpi_count = 0x0F;
  s.dpi_index = 0x0E;
  s.dpi_x.fill(0xFFFF);
  s.dpi_y.fill(0);
  // GetLightEffect still reports 15 as the mode but indexes with the remainder by kSimLightModes,
  // so its read stays inside the lights array.
  s.light_mode = 0x0F;
  for (LightModeSettings& light : s.lights) {
    light.brightness = 0x0F;
    light.speed = 0x0F;
  }
  s.liftoff_height = 9;
  s.sensor_option_8 = 0xFF;
  s.sensor_option_4 = 0xFF;
  s.sleep_light = 0;
  s.move_wakeup = 7;
  s.move_closelight = 7;
  s.button_respondtime = 0xFF;
}

}  // namespace

bool ParseFaultNames(std::string_view text, FaultPlan& plan, std::string& unknown) {
  // Names are added to a copy of what the plan already holds, so "garbage,typo" fails at the
  // second name without leaving garbage in the plan.
  FaultPlan parsed = plan;
  size_t start = 0;
  for (;;) {
    const size_t comma = text.find(',', start);
    // Nothing is trimmed: "garbage, flood" fails on " flood", and a trailing comma or an empty
    // text yields an empty name, which matches no entry.
    const std::string_view name =
        text.substr(start, comma == std::string_view::npos ? text.npos : comma - start);
    const auto* found = std::find_if(std::begin(kNamedFaults), std::end(kNamedFaults),
                                     [name](const NamedFault& named) { return name == named.name; });
    if (found == std::end(kNamedFaults)) {
      unknown = std::string(name);
      return false;
    }
    if (found->fault == Fault::kNone) {
      parsed.out_of_range = true;
    } else if (std::find(parsed.faults.begin(), parsed.faults.end(), found->fault) == parsed.faults.end()) {
      parsed.faults.push_back(found->fault);
    }
    if (comma == std::string_view::npos) break;
    start = comma + 1;
  }
  plan = std::move(parsed);
  return true;
}

std::string FaultNames() {
  std::string names;
  for (const NamedFault& named : kNamedFaults) names += (names.empty() ? "" : ", ") + std::string(named.name);
  return names;
}

std::string DescribeFaultPlan(const FaultPlan& plan) {
  std::string names;
  for (const NamedFault& named : kNamedFaults) {
    // Table order replaces rotation order: a plan holding flood, then garbage, is described as
    // "garbage,flood".
    const bool given = named.fault == Fault::kNone ? plan.out_of_range
                                                   : std::find(plan.faults.begin(), plan.faults.end(),
                                                               named.fault) != plan.faults.end();
    if (given) names += (names.empty() ? "" : ",") + std::string(named.name);
  }
  return names;
}

void ApplyFaultPlan(VirtualMouse& mouse, const FaultPlan& plan) {
  if (plan.out_of_range) {
    MouseState state = mouse.State();
    PutOutOfRange(state.settings);
    mouse.SetState(state);
  }
  mouse.SetFaultRotation(plan.faults);
}

}  // namespace sim
