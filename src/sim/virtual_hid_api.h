// device::HidApi over virtual devices. Tests, benchmarks and --simulate install it in place of the
// system's HID; nothing here touches a real device node.
#pragma once

#include <atomic>
#include <functional>
#include <map>
#include <memory>
#include <mutex>
#include <vector>

#include "sim/virtual_device.h"
#include "transport/hid_api.h"

namespace sim {

// One interface appearing or going away, as a hotplug monitor reports a hidraw node: its path, ids,
// usage and USB interface number (on removal, what it had while it was there).
struct HotplugEvent {
  enum class Kind { kArrival, kRemoval };
  Kind kind = Kind::kArrival;
  device::HidInterfaceInfo interface;
};

// Every member is safe to call from any thread (the worker enumerates and opens, the test thread plugs).
// Destroy it only when no thread does I/O on its devices any more; handles it gave out may outlive it.
class VirtualHidApi final : public device::HidApi {
 public:
  using HotplugCallback = std::function<void(const HotplugEvent&)>;

  VirtualHidApi();
  ~VirtualHidApi() override;

  // Attaches a device: each interface it shows gets a fresh path "sim:hidraw<N>" and is enumerated and
  // openable from now on, and is reported as an arrival. A device belongs to one VirtualHidApi; plugging
  // it twice does nothing.
  void Plug(std::shared_ptr<VirtualDevice> device);
  // Detaches it: its interfaces vanish from enumeration, open handles fail every read and write, and
  // each interface that was there is reported as a removal.
  void Unplug(const std::shared_ptr<VirtualDevice>& device);

  // Callbacks run on the thread that made the change (a test plugging, or the worker whose end report
  // ended a firmware transfer), after the change, in the order of the interfaces, with no lock of the
  // api held: they may enumerate, open, plug and unsubscribe. Returns an id for UnsubscribeHotplug;
  // once that returns, no call of that callback runs.
  int SubscribeHotplug(HotplugCallback callback);
  void UnsubscribeHotplug(int id);

  std::vector<device::HidInterfaceInfo> Enumerate(uint16_t vendor_id = 0, uint16_t product_id = 0) override;
  // nullptr for a path that no interface shown now has.
  std::unique_ptr<device::HidDevice> OpenPath(const std::string& path) override;

  // While set, OpenPath fails for every path, as for hidraw nodes the user has no access to; enumeration
  // still shows the interfaces (the permission doctor's case).
  void SetOpenRefused(bool refused) { open_refused_ = refused; }

  // Handles given out by OpenPath and not yet destroyed.
  int OpenHandleCount() const { return open_handles_->load(); }
  // OpenPath calls that succeeded, in total.
  int OpenCount() const { return open_count_.load(); }

 private:
  // Brings the attached state of the device's interfaces in line with what it shows; appends the
  // changes to events. Caller holds mutex_.
  void SyncLocked(VirtualDevice& device, std::vector<HotplugEvent>& events);
  void Publish(const std::vector<HotplugEvent>& events);
  void OnShownChanged(VirtualDevice* device);

  mutable std::mutex mutex_;
  std::vector<std::shared_ptr<VirtualDevice>> devices_;
  int next_node_ = 0;
  std::shared_ptr<std::atomic<int>> open_handles_;  // shared with the handles, which may outlive us
  std::atomic<int> open_count_{0};
  std::atomic<bool> open_refused_{false};

  // Held while callbacks run, so that Unsubscribe waits for a running one. Recursive: a callback may
  // plug or unplug, which publishes again on the same thread.
  std::recursive_mutex publish_mutex_;
  std::map<int, HotplugCallback> callbacks_;
  int next_callback_ = 1;
};

}  // namespace sim
