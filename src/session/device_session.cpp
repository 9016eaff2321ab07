/*
 * Keeps the home view's device list as plain data and gives the optional service callbacks their
 * fallbacks. Reset builds the items, and the setters then look them up by device type.
 * SelectDevice and GetOnlineDevCount go by each item's state, so states must be set before either
 * is called. Nothing here locks or notifies the window; a caller hands the changed list to the
 * sink itself.
 */
#include "session/device_session.h"

#include <algorithm>
#include <chrono>
#include <thread>

namespace {
constexpr int kDefaultRememberedType = 101;
}  // namespace

// Items are rebuilt, so versions, batteries and per-mode states return to 0 and pointers obtained
// from Find dangle.
void DeviceListData::Reset(const std::vector<DeviceModel>& models) {
  items.clear();
  for (const DeviceModel& model : models) {
    DeviceListItem item;
    item.device_type = model.device_type;
    item.name = model.name;
    item.image = model.image_path;
    items.push_back(std::move(item));
  }
  selected_type = 0;
}

void DeviceListData::SetAllDeviceState(int state) {
  for (DeviceListItem& item : items) item.state = item.cable_state = item.wireless_state = state;
}

// The item's state follows the latest call, whichever mode it names: (type, 0, 1) and then (type,
// 1, 0) leave cable_state 1 but state 0, which counts as offline. SetModeState records the other
// mode without that effect.
void DeviceListData::SetDeviceState(int device_type, int mode, int state) {
  for (DeviceListItem& item : items) {
    if (item.device_type != device_type) continue;
    item.mode = mode;
    item.state = state;
    if (mode == 0) item.cable_state = state;
    if (mode == 1) item.wireless_state = state;
  }
}

void DeviceListData::SetModeState(int device_type, int mode, int state) {
  for (DeviceListItem& item : items) {
    if (item.device_type != device_type) continue;
    if (mode == 0) item.cable_state = state;
    if (mode == 1) item.wireless_state = state;
  }
}

void DeviceListData::SetDeviceVersion(int device_type, int version) {
  for (DeviceListItem& item : items) {
    if (item.device_type == device_type) item.version = version;
  }
}

void DeviceListData::SetDeviceBattery(int device_type, int first, int second) {
  for (DeviceListItem& item : items) {
    if (item.device_type != device_type) continue;
    item.battery_first = first;
    item.battery_second = second;
  }
}

int DeviceListData::GetOnlineDevCount() const {
  return static_cast<int>(
      std::count_if(items.begin(), items.end(), [](const DeviceListItem& item) { return item.state != 0; }));
}

int DeviceListData::SelectDevice(int remembered_type) {
  const DeviceListItem* remembered = Find(remembered_type);
  if (remembered != nullptr && remembered->state != 0) {
    selected_type = remembered_type;
    return selected_type;
  }
  auto online =
      std::find_if(items.begin(), items.end(), [](const DeviceListItem& item) { return item.state != 0; });
  // With nothing online the result may be a type that no item has, so Find on it can return null.
  selected_type = online != items.end() ? online->device_type : remembered_type;
  return selected_type;
}

const DeviceListItem* DeviceListData::Find(int device_type) const {
  auto it = std::find_if(items.begin(), items.end(),
                         [&](const DeviceListItem& item) { return item.device_type == device_type; });
  return it != items.end() ? &*it : nullptr;
}

// A supplied callback receives zero and negative values too; only the real sleep skips them.
void DeviceSession::Pause(int milliseconds) const {
  if (services.pause) {
    services.pause(milliseconds);
  } else if (milliseconds > 0) {
    std::this_thread::sleep_for(std::chrono::milliseconds(milliseconds));
  }
}

int DeviceSession::ReadSavedDeviceType() const {
  return services.read_saved_device_type ? services.read_saved_device_type() : kDefaultRememberedType;
}

void DeviceSession::SaveDeviceType(int device_type) const {
  if (services.save_device_type) services.save_device_type(device_type);
}
