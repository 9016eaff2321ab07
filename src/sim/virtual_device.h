// A virtual USB device: ids and the HID interfaces it shows. CableMouse and Receiver are the two kinds
// the product meets; a bootloader device joins them later.
#pragma once

#include <cstdint>
#include <memory>
#include <vector>

#include "sim/virtual_interface.h"

namespace sim {

// Ids of the example catalogue (the open pid.codes vendor id and its test product ids).
inline constexpr uint16_t kSimVendorId = 0x1209;
inline constexpr uint16_t kSimCableProductId = 0x0001;
inline constexpr uint16_t kSimReceiverProductId = 0x0002;

// Usages of the interfaces.
inline constexpr uint16_t kUsagePageGenericDesktop = 0x0001;
inline constexpr uint16_t kUsageMouse = 0x0002;
inline constexpr uint16_t kUsagePageVendorCommand = 0xFF01;
inline constexpr uint16_t kUsageVendorCommand = 0x0010;
inline constexpr int kCommandInterfaceNumber = 2;

class VirtualDevice {
 public:
  virtual ~VirtualDevice() = default;
  VirtualDevice(const VirtualDevice&) = delete;
  VirtualDevice& operator=(const VirtualDevice&) = delete;

  uint16_t VendorId() const { return vendor_id_; }
  uint16_t ProductId() const { return product_id_; }
  uint16_t ReleaseNumber() const { return release_number_; }
  // In the order enumeration lists them.
  const std::vector<std::shared_ptr<VirtualInterface>>& Interfaces() const { return interfaces_; }

 protected:
  VirtualDevice(uint16_t vendor_id, uint16_t product_id, uint16_t release_number);
  std::shared_ptr<VirtualInterface> AddInterface(uint16_t usage_page, uint16_t usage, int interface_number,
                                                 size_t output_report_length, size_t input_report_length);

 private:
  const uint16_t vendor_id_;
  const uint16_t product_id_;
  const uint16_t release_number_;
  std::vector<std::shared_ptr<VirtualInterface>> interfaces_;
};

}  // namespace sim
