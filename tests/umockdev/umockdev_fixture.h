// A testbed with the two devices the product meets, laid out like the virtual ones in src/sim: a mouse on
// its cable (pointer interface 0, command interface 2 with 64-byte reports) and a 2.4 GHz receiver
// (pointer interface 0, command interface 2 with 32-byte reports), each command interface served by its
// own sim::VirtualMouse.
#pragma once

#include <gtest/gtest.h>

#include <memory>
#include <string>

#include "sim/virtual_device.h"
#include "sim/virtual_model.h"
#include "sim/virtual_mouse.h"
#include "test_support/umockdev_hid_bed.h"

namespace umockdev_test {

struct EmulatedDevice {
  std::string usb_syspath;
  test_support::UmockdevNode pointer;
  test_support::UmockdevNode command;
  std::shared_ptr<sim::VirtualMouse> mouse;
};

inline EmulatedDevice AddCableMouse(test_support::UmockdevHidBed& bed, uint16_t release_number = 0x0105) {
  EmulatedDevice device;
  device.mouse = std::make_shared<sim::VirtualMouse>();
  device.usb_syspath = bed.AddUsbDevice(sim::kSimVendorId, sim::kSimCableProductId, release_number);
  device.pointer =
      bed.AddHidInterface(device.usb_syspath, {0, test_support::PointerDescriptor(), nullptr, 8});
  device.command =
      bed.AddHidInterface(device.usb_syspath, {2, test_support::VendorCommandDescriptor(), device.mouse, 64});
  return device;
}

inline EmulatedDevice AddReceiver(test_support::UmockdevHidBed& bed, uint16_t release_number = 0x0102) {
  EmulatedDevice device;
  device.mouse = std::make_shared<sim::VirtualMouse>();
  device.usb_syspath = bed.AddUsbDevice(sim::kSimVendorId, sim::kSimReceiverProductId, release_number);
  device.pointer =
      bed.AddHidInterface(device.usb_syspath, {0, test_support::PointerDescriptor(), nullptr, 8});
  device.command = bed.AddHidInterface(device.usb_syspath,
                                       {2, test_support::ReceiverCommandDescriptor(), device.mouse, 32});
  return device;
}

}  // namespace umockdev_test
