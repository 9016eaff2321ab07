// device::HidApi over virtual devices. Tests, benchmarks and --simulate install it in place of the
// system's HID; nothing here touches a real device node.
#pragma once

#include <atomic>
#include <memory>
#include <mutex>
#include <vector>

#include "device/hid_api.h"
#include "sim/virtual_device.h"

namespace sim {

// Every member is safe to call from any thread (the worker enumerates and opens, the test thread plugs).
class VirtualHidApi final : public device::HidApi {
 public:
  VirtualHidApi();
  ~VirtualHidApi() override;

  // Attaches a device: each of its interfaces gets a path "sim:hidraw<N>" and is enumerated and openable
  // from now on. A device belongs to one VirtualHidApi; plugging it twice does nothing.
  void Plug(std::shared_ptr<VirtualDevice> device);
  // Detaches it: its interfaces vanish from enumeration and open handles fail every read and write.
  void Unplug(const std::shared_ptr<VirtualDevice>& device);

  std::vector<device::HidInterfaceInfo> Enumerate(uint16_t vendor_id = 0, uint16_t product_id = 0) override;
  // nullptr for a path that no plugged interface has.
  std::unique_ptr<device::HidDevice> OpenPath(const std::string& path) override;

  // Handles given out by OpenPath and not yet destroyed.
  int OpenHandleCount() const { return open_handles_->load(); }
  // OpenPath calls that succeeded, in total.
  int OpenCount() const { return open_count_.load(); }

 private:
  mutable std::mutex mutex_;
  std::vector<std::shared_ptr<VirtualDevice>> devices_;
  int next_node_ = 0;
  std::shared_ptr<std::atomic<int>> open_handles_;  // shared with the handles, which may outlive us
  std::atomic<int> open_count_{0};
};

}  // namespace sim
