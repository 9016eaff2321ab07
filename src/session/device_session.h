// What the device side of the main window keeps between tasks: the state the discovery, the command set
// and the notification poll share (DeviceSessionState), the list of devices the home view shows
// (DeviceListData), the operating-system services they use (DeviceSessionServices, plain callbacks so
// that device/ stays free of Qt and of the option store), and the bundle the task functions take
// (DeviceSession).
//
// Threads: the task functions run on the device worker, one at a time, and own every field unless it
// says otherwise. device_connected is read by the worker loop between steps (atomic). The UI thread
// reads selected_device_type and writes it in OnDeviceChosen (atomic); it also runs LoadDeviceModel
// from OnDeviceChosen, so the model fields sit behind model_mutex. The pages read the other fields only
// from their refresh calls, which the worker makes after it has finished changing them.
#pragma once

#include <atomic>
#include <filesystem>
#include <functional>
#include <mutex>
#include <set>
#include <string>
#include <vector>

#include "catalogue/device_catalogue.h"
#include "catalogue/device_file.h"
#include "protocol/sensor_limits.h"
#include "session/store_opening.h"

class ConfigStore;
class DevicePageSink;
class HidDeviceManager;

// One model in the home view's device list (one per catalogue model, in catalogue order).
struct DeviceListItem {
  int device_type = 0;
  std::u16string name;
  std::filesystem::path image;
  int mode = 0;   // 0 cable, 1 receiver: how it was last seen
  int state = 0;  // 0 offline; anything else online
  // The state last set for each mode (0 cable, 1 receiver): a mouse on its cable while its receiver is
  // plugged in too is online both ways.
  int cable_state = 0;
  int wireless_state = 0;
  int version = 0;  // release number of the interface it was seen on
  int battery_first = 0;
  int battery_second = 0;
};

// The device list control's data. Operations on a type that no item has do nothing.
struct DeviceListData {
  std::vector<DeviceListItem> items;
  int selected_type = 0;

  // One item per model; every item offline, nothing selected.
  void Reset(const std::vector<DeviceModel>& models);
  void SetAllDeviceState(int state);
  void SetDeviceState(int device_type, int mode, int state);
  // Only the per-mode state (the mark of that mode); the item's last-seen mode and state stay.
  void SetModeState(int device_type, int mode, int state);
  void SetDeviceVersion(int device_type, int version);
  void SetDeviceBattery(int device_type, int first, int second);
  int GetOnlineDevCount() const;
  // Selects the remembered type when an online item has it; otherwise the first online item (the user
  // expects to work with the mouse that is plugged in, not with the one remembered from before); with no
  // item online the remembered type stays selected. Returns the selection.
  int SelectDevice(int remembered_type);
  const DeviceListItem* Find(int device_type) const;
};

// Operating-system services, given by the owner. Each may be empty: an empty pause sleeps for real, an
// empty read gives 101, the others then do nothing. Called on the thread that runs the function
// that uses them (the worker, or the UI thread for OnDeviceChosen).
struct DeviceSessionServices {
  std::function<void(int milliseconds)> pause;  // the waits of the protocol (500 ms retry and others)
  std::function<int()> read_saved_device_type;  // "DeviceType" of the option store
  std::function<void(int)> save_device_type;
  std::function<void()> check_firmware_update;  // task 24, run at the end of a successful device load
  std::function<void(int code)> queue_task;     // appends a DeviceTask code (UI thread)
  // Descriptors that end the idle poll's wait for device input as soon as one is readable: a task was
  // queued, a stop was asked. Polled only, never read.
  std::vector<int> wake_descriptors;
  // Longest wait of the idle poll for input or a wake-up; negative: no limit, as the program runs. Tests
  // that call the poll without a worker bound it.
  int idle_wait_limit_ms = -1;
};

struct DeviceSessionState {
  std::atomic<bool> device_connected{false};
  std::atomic<int> current_profile{1};  // written by the worker, read and set by the pages (UI thread)
  std::atomic<bool> lighting_supported{true};
  std::atomic<int> selected_device_type{0};
  std::atomic<bool> connection_mode_known{false};  // read by the UI thread (factory reset)
  // Command interfaces of catalogued ids that the last enumeration found but could not open: the user
  // has no access to their nodes (no udev rule, an old one, or a session without a seat).
  int refused_interfaces = 0;
  // The link flag of the last device information (DeviceInfo byte 14); cleared before each device load.
  bool mouse_linked = false;
  // The wireless mouse is reachable (link reports); also set by the command-failure routine.
  bool link_up = false;
  std::set<int> devices_read;      // types whose settings were read from the device since start
  std::atomic<int> light_mode{3};  // current lighting mode; also set by the lighting page (UI thread)

  // From the last device information.
  int sensor_id = 0;
  std::atomic<int> report_rate_level{4};  // the performance page's reset sets it (UI thread)
  int battery_first = 0;
  int battery_second = 0;
  SensorDpiLimits dpi_limits;
  std::string firmware_version;  // "%X%02X"; empty until read

  // What the DPI page shows (set when it is refreshed and by the mouse's DPI button).
  int shown_dpi_count = -1;
  int shown_dpi_index = -1;

  // Set by the button page, cleared by WriteButtons.
  int pending_macro_button = -1;
  bool macro_changed = false;
  // Set by the macro page when a macro's play options changed: WriteButtons sends its events again to
  // each button of the current profile that plays it, and clears it.
  std::atomic<int> resend_macro{0};

  // The catalogue, read once by the window.
  DeviceCatalogue catalogue;
  DeviceListData device_list;

  // The selected model (LoadDeviceModel); guarded by model_mutex.
  std::mutex model_mutex;
  std::u16string current_model_name;
  std::u16string model_attribute;
  bool device_file_loaded = false;
  DeviceDescription description;
  bool show_dpi_popup = true;
  bool show_saving_wait = true;
  bool show_lift_off = true;
  bool show_sensor = true;
  bool show_response_time = true;

  // Where device files and settings databases are found.
  std::filesystem::path module_folder;
  std::u16string data_folder;

  // The selected model's database while a connect opens it beside the device reads; finished before
  // the connect's first store operation, and always by the end of the task that started it.
  StoreOpening store_opening;
};

// What every task function works on. All references must outlive the calls.
struct DeviceSession {
  DeviceSessionState& state;
  DevicePageSink& sink;
  HidDeviceManager& manager;
  ConfigStore& store;
  DeviceSessionServices services;

  void Pause(int milliseconds) const;
  int ReadSavedDeviceType() const;
  void SaveDeviceType(int device_type) const;
};
