// The state of the main window that the pages, the task handlers and the worker's start and stop
// share. Fields that later pages need are added by them, each with its default here.
//
// Threads: device_connected_ is read by the worker between steps and written by the device-list
// refresh, so it is atomic. The rest is written by the handlers on the worker or by the UI thread as
// each page documents; only one handler runs at a time.
#pragma once

#include <array>
#include <atomic>
#include <set>
#include <string>

namespace DUI {
class MDialog;
}

struct DeviceMainDef {
  // At least one command interface of a supported device is open; the idle poll runs only then.
  std::atomic<bool> device_connected_{false};
  int current_profile_ = 1;
  bool lighting_supported_ = true;
  int selected_device_type_ = 0;
  // The selected type is connected by cable or receiver (set by the device-list refresh).
  bool connection_mode_known_ = false;
  bool mouse_linked_ = false;
  // Which pointer setting ApplyPointerSettings applies: 1 speed, 2 wheel lines, 3 double-click time.
  std::atomic<int> pending_pointer_setting_{0};

  std::u16string current_model_name_;
  std::u16string model_attribute_;
  std::u16string software_version_;
  std::u16string firmware_address_;
  std::array<std::u16string, 5> link_addresses_;
  std::u16string notice_text_;

  bool show_dpi_popup_ = true;
  bool show_saving_wait_ = true;
  bool show_lift_off_ = true;
  bool show_sensor_ = true;
  bool show_response_time_ = true;

  int light_mode_ = 3;
  // Device types whose full settings were read from the device since start.
  std::set<int> devices_read_;

  DUI::MDialog* progress_dialog_ = nullptr;  // owned by the main window
  DUI::MDialog* dpi_popup_ = nullptr;        // owned by the main window
};
