/*
 * Holds the interfaces of one virtual device, decides which are visible and runs firmware
 * transfers. Update mode, always shown and stranded are flags that Shows combines; their setters
 * go through ChangeShown, which calls the listener when visibility really changed. Reports written
 * to the bootloader interface reach the bootloader, whose outcome then changes those flags and is
 * passed to the transfer listener. Listeners are copied under mutex_ and called after its release.
 */
#include "sim/virtual_device.h"

#include <thread>

namespace sim {
namespace {

// A timer sleep overshoots by some tens of microseconds, which at 1 ms per report would be the
// device's own slowness, not the host's: sleep most of the time, then yield until the deadline.
void WaitExactly(std::chrono::microseconds latency) {
  if (latency.count() <= 0) return;
  const auto deadline = std::chrono::steady_clock::now() + latency;
  constexpr std::chrono::microseconds kSpin{200};
  // For a latency of 1000 us this sleeps 800 us and yields for the rest. At 200 us or less there
  // is no sleep.
  if (latency > kSpin) std::this_thread::sleep_for(latency - kSpin);
  while (std::chrono::steady_clock::now() < deadline) std::this_thread::yield();
}

}  // namespace

VirtualDevice::VirtualDevice(uint16_t vendor_id, uint16_t product_id, uint16_t release_number)
    : vendor_id_(vendor_id), product_id_(product_id), release_number_(release_number) {}

std::shared_ptr<VirtualInterface> VirtualDevice::AddInterface(uint16_t usage_page, uint16_t usage,
                                                              int interface_number,
                                                              size_t output_report_length,
                                                              size_t input_report_length) {
  device::HidInterfaceInfo info;
  info.vendor_id = vendor_id_;
  info.product_id = product_id_;
  info.release_number = release_number_;
  info.usage_page = usage_page;
  info.usage = usage;
  info.interface_number = interface_number;
  auto interface =
      std::make_shared<VirtualInterface>(std::move(info), output_report_length, input_report_length);
  interfaces_.push_back(interface);
  return interface;
}

void VirtualDevice::AddBootloaderInterface() {
  bootloader_interface_ = AddInterface(kUsagePageBootloader, 0x0000, kBootloaderInterfaceNumber,
                                       kBootloaderReportLength, kBootloaderReportLength);
  // The handler is stored inside this interface, so it captures a raw pointer: a shared_ptr would
  // form a cycle that keeps the interface alive.
  VirtualInterface* interface = bootloader_interface_.get();
  // The interface belongs to this device, so `this` outlives every call of its handler.
  interface->SetOutputHandler([this, interface](std::span<const uint8_t> report) {
    WaitExactly(bootloader_.Latency());
    bool ended = false;
    // Taken before Receive, to tell the outcomes apart afterwards: an end with an unchanged count
    // is a transfer that did not complete, and a change into kReceiving is a start.
    const int completed_before = bootloader_.CompletedTransfers();
    const bool receiving_before = bootloader_.State() == TransferState::kReceiving;
    std::optional<std::vector<uint8_t>> answer = bootloader_.Receive(report, &ended);
    if (answer) {
      // One status report waits at most: the host reads only after a failed write, and must then see
      // the answer to the report it just repeated, not a stale one.
      interface->ClearInput();
      interface->QueueInput(std::move(*answer));
    }
    // The image is handed over before any flag changes, so a hotplug callback set off by
    // SetStranded or SetUpdateMode already finds the new firmware in place.
    if (ended && bootloader_.CompletedTransfers() != completed_before) {
      OnFirmwareWritten(bootloader_.FirmwareImage());
      SetStranded(false);
    }
    // A failed transfer leaves update mode too, but a stranded device stays stranded and so keeps
    // its bootloader interface for another attempt.
    if (ended) SetUpdateMode(false);
    if (ended) {
      TellTransfer(false);
    } else if (!receiving_before && bootloader_.State() == TransferState::kReceiving) {
      TellTransfer(true);
    }
  });
}

void VirtualDevice::DropOutputHandlers() {
  for (const auto& interface : interfaces_) interface->SetOutputHandler({});
}

bool VirtualDevice::Shows(const VirtualInterface& interface) const {
  std::lock_guard lock(mutex_);
  // Without a bootloader interface the pointer is null, and every interface takes this branch.
  if (&interface != bootloader_interface_.get()) return !stranded_;
  return update_mode_ || always_shown_ || stranded_;
}

void VirtualDevice::ChangeShown(const std::function<void()>& change) {
  std::function<void()> listener;
  {
    std::lock_guard lock(mutex_);
    // The pair holds whether the bootloader interface is visible and whether the others are
    // hidden. Setting update mode while always_shown_ is set gives {true, false} before and after,
    // so nobody is told.
    const bool before[] = {update_mode_ || always_shown_ || stranded_, stranded_};
    // Runs with mutex_ held, so it may do no more than set flags; a call to Shows or InUpdateMode
    // from here would deadlock.
    change();
    const bool after[] = {update_mode_ || always_shown_ || stranded_, stranded_};
    if (before[0] == after[0] && before[1] == after[1]) return;
    listener = shown_changed_;
  }
  // The api's listener calls Shows, which locks mutex_ again on this thread, so the lock must be
  // gone by now.
  if (listener) listener();
}

void VirtualDevice::SetUpdateMode(bool update_mode) {
  ChangeShown([this, update_mode] { update_mode_ = update_mode; });
}

void VirtualDevice::SetUpdateInterfaceAlwaysShown(bool shown) {
  ChangeShown([this, shown] { always_shown_ = shown; });
}

void VirtualDevice::SetStranded(bool stranded) {
  ChangeShown([this, stranded] { stranded_ = stranded; });
}

bool VirtualDevice::Stranded() const {
  std::lock_guard lock(mutex_);
  return stranded_;
}

bool VirtualDevice::InUpdateMode() const {
  std::lock_guard lock(mutex_);
  return update_mode_;
}

void VirtualDevice::SetTransferListener(std::function<void(bool under_way)> listener) {
  std::lock_guard lock(mutex_);
  transfer_listener_ = std::move(listener);
}

void VirtualDevice::TellTransfer(bool under_way) {
  std::function<void(bool)> listener;
  {
    std::lock_guard lock(mutex_);
    listener = transfer_listener_;
  }
  if (listener) listener(under_way);
}

void VirtualDevice::SetShownChangedListener(std::function<void()> listener) {
  std::lock_guard lock(mutex_);
  shown_changed_ = std::move(listener);
}

}  // namespace sim
