#include "sim/virtual_device.h"

namespace sim {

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

}  // namespace sim
