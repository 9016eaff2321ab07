// "CDeviceList" (the attached mice on the home view), "CDeviceState" (the connection indicator) and
// "BatteryCtrl" (the battery of the active mouse). Thread rules of control.h.
#pragma once

#include <string>
#include <string_view>
#include <vector>

#include "dui/control.h"

namespace DUI {

// Battery states as the mouse reports them; any other non-zero value counts as on battery.
constexpr int kBatteryNone = 0;  // no battery information: the level is not shown
constexpr int kBatteryDischarging = 1;
constexpr int kBatteryCharging = 2;
constexpr int kBatteryFull = 3;

// One model of the device list and how it is reached now.
struct DeviceListItem {
  std::u16string name;
  int device_type = 0;
  std::u16string image;
  int cable_state = 0;     // connection mode 0: 0 offline, above 0 online
  int wireless_state = 0;  // connection mode 1 (receiver)
  bool has_cable = true;   // the model can be reached this way; its mark is shown only then
  bool has_wireless = true;
  int version = -1;        // release number, -1 until known
  int battery_level = -1;  // percent, -1 until known
  int battery_state = kBatteryNone;
  bool Online() const { return cable_state > 0 || wireless_state > 0; }
};

// "CDeviceList": one card per model with its picture, name, connection, version and battery. The user
// clicking a card selects it: OnMessage(id, 2, device type). The card image comes from SetImage
// ("area_device.png"), the connection badge from SetModeImage ("device_mode.png"); both are drawn by the
// theme when missing.
class CDeviceList : public MControl {
 public:
  // Appends a model; returns its index. A second entry with the same type is kept (the first is found).
  int AddDevice(std::u16string_view name, int device_type, std::u16string_view image);
  void ClearList();
  int GetCount() const;
  // Copy of the entry at `index`; false when out of range.
  bool GetDevice(int index, DeviceListItem* item) const;
  // Sets both connection states of every entry.
  void SetAllDeviceState(int state);
  // mode 0 = cable, 1 = receiver (any other mode is ignored). False when no entry has this type.
  bool SetDeviceState(int device_type, int mode, int state);
  // Which connection modes the model has (both until set); a mode it lacks shows no mark.
  bool SetDeviceModes(int device_type, bool cable, bool wireless);
  bool SetDeviceVersion(int device_type, int release);
  // level in percent (clamped to 0..100), state as the kBattery* values.
  bool SetDeviceBattery(int device_type, int level, int state);
  // Selects the entry of this type. A type that is not listed selects the first online entry, else the
  // first entry, else nothing; GetSelectDevice tells which.
  void SetSelectDevice(int device_type);
  // The selected entry's type, 0 when nothing is selected.
  int GetSelectDevice() const;
  void ClearSelect();
  // Entries with a connection state above 0.
  int GetOnlineDevCount() const;
  void SetModeImage(std::u16string_view file);

 protected:
  std::unique_ptr<ControlView> CreateView() override;

 private:
  friend class DeviceListView;
  DeviceListItem* Find(int device_type);
  std::vector<DeviceListItem> items_;
  int selected_ = -1;
  std::u16string mode_image_;
};

// "CDeviceState": the title (connection text) after a badge that shows the state.
class CDeviceState : public MControl {
 public:
  // 0 no device, 1 by cable, 2 through the receiver.
  void SetState(int state);
  int GetState() const;

 protected:
  std::unique_ptr<ControlView> CreateView() override;

 private:
  int state_ = 0;
};

// "BatteryCtrl": a battery with its level; while charging the fill runs on the window timer.
class BatteryCtrl : public MControl {
 public:
  // state as kBattery*; level in percent, clamped to 0..100.
  void SetBatteryInfo(int state, int level);
  int GetBatteryState() const;
  int GetBatteryLevel() const;
  // Skin files of the outline, the fill and the charge mark; missing ones are drawn by the theme.
  void SetBatteryImages(std::u16string_view background, std::u16string_view value,
                        std::u16string_view charge);

 protected:
  std::unique_ptr<ControlView> CreateView() override;

 private:
  friend class BatteryView;
  int state_ = kBatteryNone;
  int level_ = 100;
  std::u16string background_, value_, charge_;
};

}  // namespace DUI
