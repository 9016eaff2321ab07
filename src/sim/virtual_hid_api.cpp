/*
 * Presents plugged virtual devices as HID interfaces and reports their arrivals and removals.
 * Plug, Unplug and a device's change of visibility gather events under mutex_, release it, then
 * deliver them through Publish under publish_mutex_. A handle from OpenPath forwards I/O to its
 * interface together with the attachment number it was opened under, which is how it fails once
 * that plug has ended.
 */
#include "sim/virtual_hid_api.h"

#include <algorithm>

#include "base/text.h"

namespace sim {
namespace {

class VirtualHandle final : public device::HidDevice {
 public:
  // Members initialise in declaration order: attachment_ is read through interface_, and the input
  // signal needs both, so the fields must keep their order.
  VirtualHandle(std::shared_ptr<VirtualInterface> interface, std::shared_ptr<std::atomic<int>> open_handles)
      : interface_(std::move(interface)),
        attachment_(interface_->Attachment()),
        open_handles_(std::move(open_handles)),
        input_signal_(interface_->OpenInputSignal(attachment_)) {
    ++*open_handles_;
  }
  ~VirtualHandle() override {
    interface_->CloseInputSignal(input_signal_);
    --*open_handles_;
  }
  VirtualHandle(const VirtualHandle&) = delete;
  VirtualHandle& operator=(const VirtualHandle&) = delete;

  int Write(std::span<const uint8_t> report) override { return interface_->HostWrite(report, attachment_); }
  int ReadTimeout(std::span<uint8_t> buffer, int timeout_ms) override {
    return interface_->HostRead(buffer, timeout_ms, attachment_);
  }
  // The descriptor stays the handle's own: the destructor closes it, so it may be polled only
  // while the handle lives. It is -1 if no timer could be created.
  int InputDescriptor() const override { return input_signal_; }
  size_t OutputReportLength() const override { return interface_->OutputReportLength(); }

 private:
  std::shared_ptr<VirtualInterface> interface_;
  const int64_t attachment_;  // the plug this handle belongs to
  std::shared_ptr<std::atomic<int>> open_handles_;
  const int input_signal_;
};

}  // namespace

VirtualHidApi::VirtualHidApi() : open_handles_(std::make_shared<std::atomic<int>>(0)) {}

VirtualHidApi::~VirtualHidApi() {
  std::lock_guard lock(mutex_);
  // A device may be held elsewhere and outlive the api, while its listener captures `this`.
  for (const auto& device : devices_) device->SetShownChangedListener(nullptr);
}

// Interfaces already in line are skipped, so a repeated call adds no events. Numbers are not
// reused: if a bootloader interface arrives as sim:hidraw2, is hidden and then shown again, it
// returns as sim:hidraw3, provided nothing else arrived meanwhile.
void VirtualHidApi::SyncLocked(VirtualDevice& device, std::vector<HotplugEvent>& events) {
  for (const auto& interface : device.Interfaces()) {
    const bool shown = device.Shows(*interface);
    if (shown == interface->Attached()) continue;
    if (shown) {
      // A node that comes back is a new node, as the kernel numbers it.
      interface->SetPath(Format("sim:hidraw%d", next_node_++));
      // The path is set before this, so that an interface is not attached under its old path.
      interface->SetAttached(true);
      events.push_back({HotplugEvent::Kind::kArrival, interface->Info()});
    } else {
      interface->SetAttached(false);
      events.push_back({HotplugEvent::Kind::kRemoval, interface->Info()});
    }
  }
}

void VirtualHidApi::Plug(std::shared_ptr<VirtualDevice> device) {
  if (!device) return;
  std::vector<HotplugEvent> events;
  {
    std::lock_guard lock(mutex_);
    if (std::find(devices_.begin(), devices_.end(), device) != devices_.end()) return;
    // Detached first, so that every shown interface arrives with a fresh path and handles of an earlier
    // plug stay dead.
    for (const auto& interface : device->Interfaces()) interface->SetAttached(false);
    SyncLocked(*device, events);
    VirtualDevice* raw = device.get();
    // The device stores this listener, so it captures a raw pointer; a shared_ptr would make the
    // device own itself.
    device->SetShownChangedListener([this, raw] { OnShownChanged(raw); });
    devices_.push_back(std::move(device));
  }
  Publish(events);
}

void VirtualHidApi::Unplug(const std::shared_ptr<VirtualDevice>& device) {
  std::vector<HotplugEvent> events;
  {
    std::lock_guard lock(mutex_);
    auto it = std::find(devices_.begin(), devices_.end(), device);
    if (it == devices_.end()) return;
    device->SetShownChangedListener(nullptr);
    // SyncLocked would not do here, since an unplugged device still shows its interfaces. They are
    // detached whatever Shows says.
    for (const auto& interface : device->Interfaces()) {
      if (!interface->Attached()) continue;
      interface->SetAttached(false);
      events.push_back({HotplugEvent::Kind::kRemoval, interface->Info()});
    }
    devices_.erase(it);
  }
  Publish(events);
}

void VirtualHidApi::OnShownChanged(VirtualDevice* device) {
  std::vector<HotplugEvent> events;
  {
    std::lock_guard lock(mutex_);
    auto it = std::find_if(devices_.begin(), devices_.end(),
                           [device](const auto& plugged) { return plugged.get() == device; });
    // A change can arrive here just after another thread unplugged the device. The pointer is only
    // compared until the search finds it, and the entry in devices_ then keeps it alive under the
    // lock.
    if (it == devices_.end()) return;
    SyncLocked(*device, events);
  }
  Publish(events);
}

int VirtualHidApi::SubscribeHotplug(HotplugCallback callback) {
  std::lock_guard lock(publish_mutex_);
  const int id = next_callback_++;
  callbacks_[id] = std::move(callback);
  return id;
}

void VirtualHidApi::UnsubscribeHotplug(int id) {
  std::lock_guard lock(publish_mutex_);
  callbacks_.erase(id);
}

void VirtualHidApi::Publish(const std::vector<HotplugEvent>& events) {
  if (events.empty()) return;
  // Held over the whole batch, so other threads' events wait. On the same thread a callback that
  // plugs a device publishes at once, and those events come before the rest of this batch.
  std::lock_guard lock(publish_mutex_);
  for (const HotplugEvent& event : events) {
    // A copy: a callback may subscribe or unsubscribe.
    const std::map<int, HotplugCallback> callbacks = callbacks_;
    for (const auto& [id, callback] : callbacks) {
      // Skips a callback that an earlier one in this round has unsubscribed. One subscribed during
      // the round first hears the next event.
      if (callbacks_.count(id) != 0) callback(event);
    }
  }
}

std::vector<device::HidInterfaceInfo> VirtualHidApi::Enumerate(uint16_t vendor_id, uint16_t product_id) {
  std::lock_guard lock(mutex_);
  std::vector<device::HidInterfaceInfo> result;
  for (const auto& device : devices_) {
    // An id of 0 matches any device.
    if (vendor_id != 0 && device->VendorId() != vendor_id) continue;
    if (product_id != 0 && device->ProductId() != product_id) continue;
    for (const auto& interface : device->Interfaces()) {
      if (interface->Attached()) result.push_back(interface->Info());
    }
  }
  return result;
}

std::unique_ptr<device::HidDevice> VirtualHidApi::OpenPath(const std::string& path) {
  if (open_refused_) return nullptr;
  std::lock_guard lock(mutex_);
  for (const auto& device : devices_) {
    for (const auto& interface : device->Interfaces()) {
      // A detached interface keeps its last path, so the path alone does not show that it can be
      // opened.
      if (interface->Attached() && interface->Info().path == path) {
        ++open_count_;
        return std::make_unique<VirtualHandle>(interface, open_handles_);
      }
    }
  }
  return nullptr;
}

}  // namespace sim
