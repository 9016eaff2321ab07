// The state of the main window that the pages, the task handlers and the worker's start and stop
// share. The device side's state lives once, in session_state_ (the device tasks' own
// DeviceSessionState, with its thread rules); the fields here are those only the window and its
// pages use. Fields that later pages need are added by them, each with its default here.
//
// Threads: pending_pointer_setting_ is written by the options page and read by its task (atomic). The
// rest is written by the UI thread before the worker starts, or as each page documents.
#pragma once

#include <array>
#include <atomic>
#include <string>

#include "session/device_session.h"

namespace DUI {
class MDialog;
}

struct DeviceMainDef {
  // Connection flags, current profile, selected type, model, show flags, devices already read, ...
  DeviceSessionState session_state_;

  // Which pointer setting ApplyPointerSettings applies: 1 speed, 2 wheel lines, 3 double-click time.
  std::atomic<int> pending_pointer_setting_{0};

  std::u16string software_version_;
  std::u16string firmware_address_;
  std::array<std::u16string, 5> link_addresses_;
  std::u16string notice_text_;

  DUI::MDialog* progress_dialog_ = nullptr;  // owned by the main window
  DUI::MDialog* dpi_popup_ = nullptr;        // owned by the main window
};
