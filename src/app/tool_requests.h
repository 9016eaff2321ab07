// korvanectl's requests handed to the running window: each runs on the worker as one task, over the
// window's own session (the device it shows, its store), with the tool's commands, and the answer goes
// back to the tool. After a command that changed settings the pages show the store again, as after a
// profile switch; after a flash the mouse is read again as on arrival (its new version, and the check
// against the server), as after a flash from the window's own offer.
//
// Threads: Submit on the UI thread; the handler of DeviceTask::ToolRequest (Register) on the worker;
// each answer runs on the UI thread (post_to_ui).
#pragma once

#include <deque>
#include <functional>
#include <mutex>
#include <string>
#include <vector>

#include "cli/ctl_commands.h"
#include "cli/ctl_handoff.h"

class DeviceTaskDispatcher;
struct DeviceSession;

class ToolRequests {
 public:
  using Answer = std::function<void(int code, const CtlOutput& output)>;
  struct Parts {
    // The window's device session, asked on the worker; null when the window has none.
    std::function<DeviceSession*()> session;
    std::function<void(int code)> queue_task;  // the window's QueueTask
    std::function<void(std::function<void()>)> post_to_ui;
    // A flash wrote new firmware: what the window knew of the old one is forgotten. May be empty.
    std::function<void()> firmware_flashed;
    bool simulated = false;  // the window drives virtual devices (--simulate)
  };
  explicit ToolRequests(Parts parts) : parts_(std::move(parts)) {}

  // A request's fields, from another process. A bad one is answered at once (exit 2); a good one is
  // queued as a task and answered when it has run.
  void Submit(const std::vector<std::string>& fields, Answer answer);

  void Register(DeviceTaskDispatcher& dispatcher);
  // The task: runs the oldest submitted request. Worker.
  void RunNext();

 private:
  struct Pending {
    CtlRequest request;
    Answer answer;
  };

  Parts parts_;
  std::mutex mutex_;
  std::deque<Pending> pending_;
};
