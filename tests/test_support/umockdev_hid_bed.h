// Virtual mice behind emulated hidraw nodes: a umockdev testbed shows USB devices, their interfaces, HID
// devices and hidraw nodes in a fake sysfs and /dev, so that the real hidapi and libudev find and open
// them; each node's ioctls and writes are answered here, and every written report goes to a
// sim::VirtualMouse whose answers are fed back as input reports.
//
// The device side of an emulated node is a stream socket, where two reports would arrive as one read and
// a short read would leave the rest of a report for the next. So the socket only carries a one-byte
// token per answer (it wakes the host's poll), and the host's read is served by the bed with exactly one
// report, cut to the reader's buffer as a hidraw node does. A read without timeout (hid_read) blocks
// umockdev's handler thread until the next answer; the transport always reads with a timeout.
//
// Only works inside umockdev-wrapper (its preload library redirects /sys and /dev); InMockEnvironment
// says whether it is. Create one bed per test: the constructor makes a fresh testbed, the destructor
// removes it. Member functions are for the test thread; the node handlers run on umockdev's own thread.
#pragma once

#include <cstddef>
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "sim/virtual_mouse.h"
#include "transport/hid_api.h"

namespace test_support {

// Report descriptors of the three kinds of interface the product meets.
std::vector<uint8_t> VendorCommandDescriptor();    // usage page 0xFF01, usage 0x0010, 64-byte reports
std::vector<uint8_t> ReceiverCommandDescriptor();  // usage page 0x0001, usage 0x0000, 32-byte reports
std::vector<uint8_t> PointerDescriptor();          // usage page 0x0001, usage 0x0002 (a plain mouse)

struct UmockdevInterfaceSetup {
  int interface_number = 0;
  std::vector<uint8_t> report_descriptor;
  // Receives every report written to the node; nullptr: writes are taken and never answered.
  std::shared_ptr<sim::VirtualMouse> mouse;
  size_t answer_length = 64;  // input report length of the interface
  // The node refuses to be opened, as one without access for this user does (hidapi's open fails). A
  // test running as root could not get that from the node's mode.
  bool refuse_open = false;
};

struct UmockdevNode {
  std::string devnode;      // "/dev/hidrawN"
  std::string syspath;      // of the hidraw device
  std::string hid_syspath;  // of its HID parent
};

class UmockdevHidBed {
 public:
  UmockdevHidBed();
  ~UmockdevHidBed();
  UmockdevHidBed(const UmockdevHidBed&) = delete;
  UmockdevHidBed& operator=(const UmockdevHidBed&) = delete;

  // True when the process runs under umockdev-wrapper.
  static bool InMockEnvironment();

  // A USB device with its ids and bcdDevice; returns its sysfs path. No uevent is sent.
  std::string AddUsbDevice(uint16_t vendor_id, uint16_t product_id, uint16_t release_number);
  // One USB interface of that device with its HID device and hidraw node. No uevent is sent.
  UmockdevNode AddHidInterface(const std::string& usb_syspath, const UmockdevInterfaceSetup& setup);

  // Sends a uevent ("add", "remove", ...) for the device at syspath to udev monitors.
  void Uevent(const std::string& syspath, const char* action);
  // Takes a device (and what lies below it) out of sysfs.
  void RemoveDevice(const std::string& syspath);

  // True for a device node this bed created (the only nodes a test may open).
  bool IsEmulatedNode(const std::string& path) const;
  // Every report written to the node, as written.
  std::vector<std::vector<uint8_t>> Written(const std::string& devnode) const;

 private:
  struct Impl;
  std::unique_ptr<Impl> impl_;
};

// HidApi over the system's hidapi that refuses to open anything but the bed's emulated nodes: the test
// fails loudly (abort) instead of reaching the user's real mouse.
std::shared_ptr<device::HidApi> MakeEmulatedOnlyHidApi(const UmockdevHidBed& bed);

}  // namespace test_support
