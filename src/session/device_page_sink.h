// The seam between the device tasks and the main window: every change the worker makes to what the user
// sees goes through one of these calls. The window implements them (each a control update handed to the
// UI thread in order); tests record them.
//
// Threads: called on the device worker, except where OnDeviceChosen runs (the UI thread). Calls arrive in
// the order the user must see them; an implementation must not call back into the task functions.
#pragma once

#include <string>

#include "protocol/sensor_limits.h"
#include "session/device_session.h"
#include "transport/connection.h"

// What the main area of the window shows.
enum class HomeView { NoDevice, Device };

class DevicePageSink {
 public:
  virtual ~DevicePageSink() = default;

  // Page refreshes from the settings store, current profile (DeviceSessionState::current_profile).
  virtual void RefreshProfiles() = 0;  // profile list and the shown profile name
  virtual void RefreshButtons() = 0;
  virtual void RefreshMacros() = 0;
  virtual void RefreshDpi() = 0;
  virtual void RefreshLighting() = 0;  // only called while the model has lights
  virtual void RefreshPerformance() = 0;

  // The model's device file was read (picture, buttons, pages, flags); the window applies it.
  virtual void ApplyDeviceFile(const DeviceDescription& description) = 0;
  // DPI limits and slider scale for the sensor of the device information.
  virtual void SetDpiLimits(const SensorDpiLimits& limits) = 0;

  // The mouse's DPI button: the stage-count combo box and the stage list; the current stage in the DPI
  // control and the slider at its value; the popup with the value.
  virtual void ShowDpiStageCount(int count) = 0;
  virtual void ShowDpiStage(int stage, int dpi) = 0;
  virtual void ShowDpiPopup(int dpi) = 0;

  // The device list control, whole (items, states, versions, batteries, selection), and whether it is
  // visible.
  virtual void SetDeviceList(const DeviceListData& list) = 0;
  virtual void ShowDeviceList(bool visible) = 0;
  // The battery widget (BatteryCtrl::SetBatteryInfo).
  virtual void SetBattery(int first, int second) = 0;
  // How the selected device is reached; the window shows it as the status title and icon.
  virtual void SetConnection(Connection connection) = 0;
  // No-device view or device view (the device view with its first page selected).
  virtual void ShowHomeView(HomeView view) = 0;
  // Link reports: true shows the device pages and the tab control and selects tab 1; false selects
  // tab 0, hides them and shows the no-device panel.
  virtual void ShowDevicePages(bool linked) = 0;
  // The two no-device panels of the home view.
  virtual void ShowNoDevicePanels(bool visible) = 0;
  // true: a catalogued device is plugged in but none opened, for want of access to its node; the home
  // view shows why and the command that installs the udev rule, in place of the no-device panel.
  // false: that message goes.
  virtual void ShowAccessRefused(bool refused) = 0;
  // The firmware version labels ("Mouse firmware: 1.05" and the second label's text).
  virtual void ShowFirmwareVersion(const std::u16string& label, const std::u16string& second_label) = 0;

  // Closes or hides every transient window, stops a macro recording and ends a DPI value edit.
  virtual void ClosePopups() = 0;
  virtual void StopMacroRecording() = 0;
  // The "device not ready" message box (title text 57, message text 56).
  virtual void ShowDeviceNotReady() = 0;
};
