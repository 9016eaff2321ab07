// A virtual USB device: ids and the HID interfaces it shows. CableMouse and Receiver are the two kinds
// the product meets; either can be put in update mode, in which it also shows its bootloader interface.
#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <mutex>
#include <vector>

#include "sim/bootloader.h"
#include "sim/virtual_interface.h"

namespace sim {

// Usages and USB interface numbers of the interfaces.
inline constexpr uint16_t kUsagePageGenericDesktop = 0x0001;
inline constexpr uint16_t kUsageMouse = 0x0002;
inline constexpr uint16_t kUsagePageVendorCommand = 0xFF01;
inline constexpr uint16_t kUsageVendorCommand = 0x0010;
inline constexpr int kPointerInterfaceNumber = 0;
inline constexpr int kCommandInterfaceNumber = 2;
inline constexpr int kBootloaderInterfaceNumber = 3;

class VirtualDevice {
 public:
  virtual ~VirtualDevice() = default;
  VirtualDevice(const VirtualDevice&) = delete;
  VirtualDevice& operator=(const VirtualDevice&) = delete;

  uint16_t VendorId() const { return vendor_id_; }
  uint16_t ProductId() const { return product_id_; }
  uint16_t ReleaseNumber() const { return release_number_; }
  // Every interface the device has, shown or not, in the order enumeration lists them.
  const std::vector<std::shared_ptr<VirtualInterface>>& Interfaces() const { return interfaces_; }
  // Whether the device shows that interface now: all of them, but the bootloader's only in update mode.
  bool Shows(const VirtualInterface& interface) const;

  // ---- update mode (any thread) ----
  // Entering it shows the bootloader interface (usage page 0xFFEF, usage 0, interface 3, 64-byte
  // reports) beside the others; the end report of a transfer, or SetUpdateMode(false), hides it again.
  // While plugged, the VirtualHidApi reports each change as an arrival or removal of that interface.
  void SetUpdateMode(bool update_mode);
  bool InUpdateMode() const;
  const std::shared_ptr<VirtualInterface>& BootloaderInterface() const { return bootloader_interface_; }
  Bootloader& GetBootloader() { return bootloader_; }

  // Shows the bootloader interface outside update mode too, beside the others, as mice do that keep
  // their update interface at all times (--simulate, so that a firmware update can be tried).
  void SetUpdateInterfaceAlwaysShown(bool shown);
  // A device stranded in update mode (a flash that broke off): it shows its bootloader interface and
  // nothing else, until a transfer completes or SetStranded(false).
  void SetStranded(bool stranded);
  bool Stranded() const;

  // The VirtualHidApi that plugged the device listens here for update-mode changes; called with no lock
  // of the device held, on the thread that changed the mode. Empty: nobody listens.
  void SetShownChangedListener(std::function<void()> listener);
  // Told true when a start report begins a transfer, false when an end report ends it (after a
  // written image has become the firmware); on the writing thread, with no lock of the device held.
  void SetTransferListener(std::function<void(bool under_way)> listener);

 protected:
  VirtualDevice(uint16_t vendor_id, uint16_t product_id, uint16_t release_number);
  std::shared_ptr<VirtualInterface> AddInterface(uint16_t usage_page, uint16_t usage, int interface_number,
                                                 size_t output_report_length, size_t input_report_length);
  // Adds the bootloader interface, hidden until update mode. Call last in the constructor.
  void AddBootloaderInterface();
  // Handles may outlive the device: a derived destructor calls this first, so that a late write reaches
  // no handler that points into the device.
  void DropOutputHandlers();
  // A transfer passed every check and ended; the image is the bootloader's new FirmwareImage. Called on
  // the writing thread with no lock of the device held.
  virtual void OnFirmwareWritten(const std::vector<uint8_t>& image) { (void)image; }

 private:
  const uint16_t vendor_id_;
  const uint16_t product_id_;
  const uint16_t release_number_;
  std::vector<std::shared_ptr<VirtualInterface>> interfaces_;
  std::shared_ptr<VirtualInterface> bootloader_interface_;
  Bootloader bootloader_;
  mutable std::mutex mutex_;
  bool update_mode_ = false;
  bool always_shown_ = false;
  bool stranded_ = false;
  std::function<void()> shown_changed_;
  std::function<void(bool)> transfer_listener_;
  void TellTransfer(bool under_way);
  // Caller holds no lock; tells the listener when what the device shows changed.
  void ChangeShown(const std::function<void()>& change);
};

}  // namespace sim
