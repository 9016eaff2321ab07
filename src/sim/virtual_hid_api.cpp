#include "sim/virtual_hid_api.h"

#include <algorithm>

#include "base/text.h"

namespace sim {
namespace {

class VirtualHandle final : public device::HidDevice {
 public:
  VirtualHandle(std::shared_ptr<VirtualInterface> interface, std::shared_ptr<std::atomic<int>> open_handles)
      : interface_(std::move(interface)), open_handles_(std::move(open_handles)) {
    ++*open_handles_;
  }
  ~VirtualHandle() override { --*open_handles_; }
  VirtualHandle(const VirtualHandle&) = delete;
  VirtualHandle& operator=(const VirtualHandle&) = delete;

  int Write(std::span<const uint8_t> report) override { return interface_->HostWrite(report); }
  int ReadTimeout(std::span<uint8_t> buffer, int timeout_ms) override {
    return interface_->HostRead(buffer, timeout_ms);
  }
  size_t OutputReportLength() const override { return interface_->OutputReportLength(); }

 private:
  std::shared_ptr<VirtualInterface> interface_;
  std::shared_ptr<std::atomic<int>> open_handles_;
};

}  // namespace

VirtualHidApi::VirtualHidApi() : open_handles_(std::make_shared<std::atomic<int>>(0)) {}

VirtualHidApi::~VirtualHidApi() = default;

void VirtualHidApi::Plug(std::shared_ptr<VirtualDevice> device) {
  if (!device) return;
  std::lock_guard lock(mutex_);
  if (std::find(devices_.begin(), devices_.end(), device) != devices_.end()) return;
  for (const auto& interface : device->Interfaces()) {
    interface->SetPath(Format("sim:hidraw%d", next_node_++));
    interface->SetAttached(true);
  }
  devices_.push_back(std::move(device));
}

void VirtualHidApi::Unplug(const std::shared_ptr<VirtualDevice>& device) {
  std::lock_guard lock(mutex_);
  auto it = std::find(devices_.begin(), devices_.end(), device);
  if (it == devices_.end()) return;
  for (const auto& interface : device->Interfaces()) interface->SetAttached(false);
  devices_.erase(it);
}

std::vector<device::HidInterfaceInfo> VirtualHidApi::Enumerate(uint16_t vendor_id, uint16_t product_id) {
  std::lock_guard lock(mutex_);
  std::vector<device::HidInterfaceInfo> result;
  for (const auto& device : devices_) {
    if (vendor_id != 0 && device->VendorId() != vendor_id) continue;
    if (product_id != 0 && device->ProductId() != product_id) continue;
    for (const auto& interface : device->Interfaces()) result.push_back(interface->Info());
  }
  return result;
}

std::unique_ptr<device::HidDevice> VirtualHidApi::OpenPath(const std::string& path) {
  std::lock_guard lock(mutex_);
  for (const auto& device : devices_) {
    for (const auto& interface : device->Interfaces()) {
      if (interface->Info().path == path) {
        ++open_count_;
        return std::make_unique<VirtualHandle>(interface, open_handles_);
      }
    }
  }
  return nullptr;
}

}  // namespace sim
