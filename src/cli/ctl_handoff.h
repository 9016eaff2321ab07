// One writer per mouse: when the window runs, korvanectl hands its request to the window, which runs it
// over its own session and answers. This is the request as it travels (fields of text, no HID options:
// the window's devices are the window's) and the tool's side of the decision where it runs.
#pragma once

#include <functional>
#include <string>
#include <vector>

#include "cli/ctl_commands.h"

struct CtlRequest {
  CtlOptions options;
  bool simulate = false;  // the tool was asked for virtual devices: only a simulating window may take it
  std::vector<std::string> words;  // the command and its arguments
};

// Options first ("--json", "--read", "--yes", "--allow-downgrade", "--profile=N", "--simulate"), then
// "--", then the words.
std::vector<std::string> EncodeCtlRequest(const CtlRequest& request);
// The window's side: fields from another process, so every one is checked; the words must make a
// command (CheckCommand). False with the reason otherwise.
bool DecodeCtlRequest(const std::vector<std::string>& fields, CtlRequest& request, std::string& error);

// Whether the command may have changed what the window shows, so that its pages must be refreshed.
bool CommandChangesSettings(const CtlOptions& options, const std::vector<std::string>& words);

enum class DeviceClaim {
  kClaimed,     // this process has the right to the mice now
  kWindowRuns,  // a window has them: hand the request over
  kBusy,        // another program has them and takes no requests (why says so)
};

// Where korvanectl's requests go; both members given by main.
struct CtlDevices {
  // Takes the right to talk to the mice (no window may start meanwhile), or finds who has it.
  std::function<DeviceClaim(std::string& why)> claim;
  // Sends the encoded request to the window and waits for its answer: the exit code, with the
  // window's texts in output (or why there is no answer, as an error).
  std::function<int(const std::vector<std::string>& fields, CtlOutput& output)> hand_to_window;
};
