// Finding the attached mice and receivers, identifying them, choosing the device the user works with,
// and following plugging and unplugging.
//
// Threads: EnumerateDevice, RebuildDeviceList, UpdateDeviceList and LoadDeviceModel run on the device
// worker. OnDeviceChosen and UpdateUSBDevice run on the UI thread; they queue tasks, ask the manager
// questions and (OnDeviceChosen, when the model changes) load the model.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "session/device_session.h"
#include "transport/hid_api.h"
#include "transport/hid_device_manager.h"

inline constexpr int kShortDeviceIdType = 101;
inline constexpr int kIdentityRetryPauseMs = 500;

// The interface is a command interface of a supported device: its ids are registered and its collection
// is usage page 0x0001 / usage 0x0000 or 0xFF01 / 0x0010.
bool IsCommandInterface(const device::HidInterfaceInfo& info, const std::vector<HidModelId>& ids);

// Device type of a device id behind (vendor id, product id): the first registered identifier with these
// ids whose device id is shorter than 4 characters gives 101, the first whose id equals device_id
// exactly gives its type, whichever comes first; 0 when none decides.
int LookupDeviceType(const std::vector<HidModelId>& ids, uint16_t vendor_id, uint16_t product_id,
                     const std::string& device_id);

// GetDeviceInfo to the entry, once more after a pause when it fails. On success the entry's device id
// (answer bytes 4..7) and device type are set from the answer; on failure the entry is left as it was
// (its previous answer, id and type stay).
bool IdentifyEntry(DeviceSession& session, HidDeviceEntry& entry);

// Fills the manager's interface list from the attached interfaces; every step is logged. With a device on
// cable present, receivers are listed but not asked for their identity.
void EnumerateDevice(DeviceSession& session);

// Registers the catalogue's identifiers, re-enumerates and loads the remembered model (tasks 1 and 2).
void RebuildDeviceList(DeviceSession& session);

// How a model load opens the model's settings database. kInBackground (device worker only): on the
// session's StoreOpening, so that the load returns while the database still opens; the caller finishes
// it (state.store_opening.Finish()) before anything of its own touches the store.
enum class StoreOpen { kNow, kInBackground };

// Re-enumerates, updates the device list, selects the device to work with (remembered, else the first
// connected one), sets the connected flags and the status view, closes popups.
void UpdateDeviceList(DeviceSession& session, StoreOpen open = StoreOpen::kNow);

// Reads the remembered model's device file and opens its settings database. A model that cannot be
// found leaves name and attribute empty (no database opens); a device file that cannot be read leaves
// the pages as they were; the model loaded already, with its database open, stays as it is.
void LoadDeviceModel(DeviceSession& session);

// The user clicked a device in the list (UI thread).
void OnDeviceChosen(DeviceSession& session, int chosen_type);

// One top-level collection of a HID interface.
struct UsbCollection {
  uint16_t usage_page = 0;
  uint16_t usage = 0;
};

// A hidraw node came or went; the fields of the hotplug record.
struct UsbDeviceChange {
  std::string path;
  uint16_t vendor_id = 0;
  uint16_t product_id = 0;
  int interface_number = -1;
  // The interface's top-level collections, when the announcer knows them (arrival only). Empty: the
  // interfaces are enumerated to find the node's usage.
  std::vector<UsbCollection> collections;
};
enum class UsbEvent { Arrival = 0x8000, RemovalComplete = 0x8004, Other = 0 };

enum class DeviceChangeAction { kNone, kArrival, kRemoval };

// Which change the program acts on; pure. The first catalogue mode with the change's ids decides.
// Arrival: one of its collections is a command collection (usage page 0x0001 usage 0, or usage page
// 0xFF01 usage 0x10), whether or not a device is connected. Removal: USB interface 2, only while
// connected. Everything else, and every change of ids the catalogue does not list, is kNone.
DeviceChangeAction ClassifyDeviceChange(UsbEvent event, const UsbDeviceChange& change,
                                        const std::vector<DeviceModel>& modes, bool connected);

// A hidraw node came or went (UI thread): logs it and queues DeviceArrived (2) or DeviceRemoved (3) as
// ClassifyDeviceChange decides.
void UpdateUSBDevice(DeviceSession& session, UsbEvent event, const UsbDeviceChange* change);
