// What the main window asks of the device layer. The window's own device session answers (the
// DeviceSessionHost and the device manager); a test of the frame may give one of its own.
//
// Threads: every call on the UI thread.
#pragma once

#include "dui/dui_types.h"
#include "transport/connection.h"

class DeviceSide {
 public:
  virtual ~DeviceSide() = default;

  // The user chose this device type in the device list. Decides alone whether it is ready (else the "not
  // ready" box), makes it active, sets the connection and queues the receiver's reload, and shows the
  // device view, all through the window's DevicePageSink; the window adds nothing.
  virtual void SelectDevice(int device_type) = 0;
  // How the selected device is reached now.
  virtual Connection GetConnection() = 0;
  // WM_DEVICECHANGE (event, record).
  virtual void OnDeviceChange(DUI::WParam event, DUI::LParam record) = 0;
  // Message 1705 from the profile list, and the profile button.
  virtual void OnProfileMessage(DUI::WParam kind, DUI::LParam profile) = 0;
  virtual void OpenProfileList() = 0;
  // The release number of the mouse's cable interface, for the about window; 0 without one.
  virtual int CableReleaseNumber() = 0;
};
