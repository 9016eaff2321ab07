// Plugging and unplugging of HID interfaces, as the kernel announces them for hidraw nodes through udev,
// and the rule that decides which of those changes the program acts on.
//
// HotplugMonitor only reports: each change becomes a DeviceChangeRecord handed to a callback on the
// monitor's own thread. Whoever owns the window posts it to the UI thread, where the device layer decides
// what the change means (UpdateUSBDevice).
#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <span>
#include <string>
#include <string_view>
#include <vector>

namespace platform {

// One top-level collection of a HID interface.
struct HidUsage {
  uint16_t usage_page = 0;
  uint16_t usage = 0;
  bool operator==(const HidUsage&) const = default;
};

struct DeviceChangeRecord {
  enum class Event { kArrival, kRemoval };
  Event event = Event::kArrival;
  std::string path;        // device node, e.g. "/dev/hidraw3"; the path HidApi enumerates and opens
  uint16_t vendor_id = 0;  // 0 when neither the USB parents nor the HID id name it
  uint16_t product_id = 0;
  int interface_number = -1;  // USB interface number; -1 when unknown or not on USB
  // Top-level collections of the interface's report descriptor, read from sysfs at arrival (the
  // probe a device needs before it counts as a command interface). Empty on removal: the node is gone.
  std::vector<HidUsage> collections;
};

// The top-level (application) collections a report descriptor declares, in order. Stops quietly at a
// truncated item; never reads past the span.
std::vector<HidUsage> TopLevelCollections(std::span<const uint8_t> descriptor);

// Fallback identification from a device path alone, for a removal whose sysfs parents are already gone:
// the HID device's name "BBBB:VVVV:PPPP.NNNN" gives the ids, a USB interface name "<port>:<config>.<n>"
// the interface number. Fields that the path does not show are left as they are.
void FillIdsFromDevicePath(std::string_view devpath, DeviceChangeRecord& record);

class HotplugMonitor {
 public:
  using Callback = std::function<void(const DeviceChangeRecord&)>;

  HotplugMonitor();
  ~HotplugMonitor();  // Stop()
  HotplugMonitor(const HotplugMonitor&) = delete;
  HotplugMonitor& operator=(const HotplugMonitor&) = delete;

  // Starts listening for hidraw add and remove events and calls callback on the monitor thread for each,
  // in order. Interfaces present before Start are not reported. False (and nothing runs) when udev is
  // unavailable or the monitor is already running. The callback must not call Stop.
  bool Start(Callback callback);

  // Wakes the monitor thread and waits for it to end; no callback runs after Stop returns. Idempotent.
  // Any thread but the monitor thread.
  void Stop();

  bool Running() const;

 private:
  struct Impl;
  std::unique_ptr<Impl> impl_;
};

}  // namespace platform
