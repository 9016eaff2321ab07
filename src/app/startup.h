// Start-up decisions that need no window: the command line and the choice of the interface language.
#pragma once

#include <functional>
#include <string>

#include "sim/fault_plan.h"

namespace platform {
class OptionStore;
}

struct CommandLine {
  bool hide = false;             // "-hide" occurs anywhere in the arguments' text (case-sensitive substring)
  bool autorun = false;          // "-autorun": started with the session by the autostart entry
  bool help = false;             // --help or -h
  bool version = false;          // --version
  bool doctor = false;           // --doctor: print the permission report and exit
  bool simulate = false;         // --simulate[=DEVICES[:MODEL]]: virtual devices, not the system's HID
  std::string simulate_devices;  // DEVICES[:MODEL] as given; "both" for a bare --simulate
  bool simulate_keep = false;    // --simulate-keep: the virtual mouse kept between runs (implies --simulate)
  int simulate_latency_us = 1000;  // --latency-us=N: the virtual devices' answer time per report
  sim::FaultPlan simulate_faults;  // --simulate-fault=NAME[,NAME]: what the virtual mouse does wrong
  std::string log_file;            // --log FILE or --log=FILE; empty when not given
  std::string trace_file;          // --trace FILE or --trace=FILE; empty when not given
  std::string error;  // the first option with a bad or missing value, named: the program ends with 2
};

// Reads the arguments after the program name. Unknown options are ignored; a known one with a bad
// value sets `error`.
CommandLine ParseCommandLine(int argc, const char* const* argv);

// The window starts hidden (in the tray): asked for with -hide, or a start with the session while the
// user chose to start minimised ("autorun_minimize" 1).
bool StartsHidden(const CommandLine& line, platform::OptionStore& options);

// "Korvane <version>".
std::string VersionText();
// The --help text, one option a line.
std::string UsageText();

// The interface language from the saved one ("LCID"; 0 when none is saved): the saved language; when
// that is 0, user_default. `save` is what to store for the next start, 0 when nothing: user_default
// when chosen and supported, 1033 when the chosen id is not supported (this run keeps it).
struct UiLanguageChoice {
  int language = 0;
  int save = 0;
};
UiLanguageChoice ChooseUiLanguage(int saved, const std::function<bool(int)>& is_supported, int user_default);
// The choice over a store, saved there at once; returns the language (the caller makes it current).
int SelectUiLanguage(platform::OptionStore& options, const std::function<bool(int)>& is_supported,
                     int user_default);
// The choice over the process-wide option store, the catalogue's supported languages and the locale;
// sets CurrentLanguageId. Returns the id the caller is to save (OptionStore::SaveLanguage), 0 for
// none: the save syncs the disk, which the first frame need not wait for. Main thread, before any
// window exists.
int SelectUiLanguage();
