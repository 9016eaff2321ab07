// Which HID the process talks through: the system's, or the virtual devices of --simulate; either one
// optionally traced. Both executables install it before the device manager's first use.
#pragma once

#include <filesystem>
#include <memory>
#include <optional>
#include <string>

#include "cli/simulate_choice.h"
#include "sim/fault_plan.h"
#include "sim/kept_mouse.h"
#include "sim/simulation.h"

struct HidSetup {
  std::optional<SimulateChoice> simulate;  // --simulate, resolved; none: the system's HID
  int latency_us = 1000;
  sim::FaultPlan faults;  // --simulate-fault: what the virtual mouse does wrong; only with simulate
  std::filesystem::path trace_file;  // empty: no trace
  // Under simulate: the file that keeps the virtual mouse between runs (sim/kept_mouse.h); empty: a
  // fresh mouse each run.
  std::filesystem::path keep_file;
};

// The trace file: the given one, else $KORVANE_TRACE when set and not empty, else none.
std::filesystem::path TraceFileFrom(const std::string& option);

struct InstalledHid {
  bool ok = false;
  std::string error;                          // why not, when !ok
  std::optional<sim::Simulation> simulation;  // set under --simulate
  std::shared_ptr<sim::MouseKeeper> keeper;   // set with keep_file
};

// Installs the process-wide HidApi. Fails on a trace file that cannot be opened, or a device manager
// that was used already.
InstalledHid InstallHid(const HidSetup& setup);
