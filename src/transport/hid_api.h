// The one door to HID. Everything that talks to a mouse or a receiver goes through a HidApi: the product
// installs SystemHidApi (hidapi, hidraw back end); tests, benchmarks and --simulate install
// sim::VirtualHidApi. Nothing else in the program opens a device node.
#pragma once

#include <cstddef>
#include <cstdint>
#include <memory>
#include <span>
#include <string>
#include <vector>

namespace device {

// One HID interface (one top-level collection) as enumeration reports it. No string descriptors.
struct HidInterfaceInfo {
  std::string path;  // opaque; pass back to OpenPath
  uint16_t vendor_id = 0;
  uint16_t product_id = 0;
  uint16_t release_number = 0;  // bcdDevice
  uint16_t usage_page = 0;
  uint16_t usage = 0;
  int interface_number = -1;  // USB interface number; -1 when the bus has none
};

// An open interface. Destroying it closes it. One thread does I/O on a given HidDevice at a time (the
// device worker); distinct HidDevice objects may be used from different threads.
class HidDevice {
 public:
  virtual ~HidDevice() = default;

  // Writes one output report. report[0] is the report id (0 when the interface does not number its
  // reports); the bytes are sent as given, without padding. Returns the number of bytes written, or -1.
  virtual int Write(std::span<const uint8_t> report) = 0;

  // Waits up to timeout_ms (0: do not wait; negative: wait without limit) for one input report and
  // copies at most buffer.size() bytes of it (without a report-id byte when the interface does not number
  // its reports). Returns the number of bytes copied, 0 when the time passed, -1 on failure (the device
  // is gone). A report that arrives after the time passed is delivered by the next read.
  virtual int ReadTimeout(std::span<uint8_t> buffer, int timeout_ms) = 0;

  // A descriptor that polls readable (POLLIN) while an input report can be read without waiting, and
  // readable or in error (POLLERR, POLLHUP) once the interface is gone, so that one thread can wait on
  // several interfaces and its own wake-ups with a single poll (WaitForInput). Owned by this object and
  // valid while it lives; only poll it, never read it. -1 when the interface cannot be waited on.
  virtual int InputDescriptor() const = 0;

  // The longest output report of the interface in bytes, the report-id byte included (the length a
  // write should have); 0 when it is not known.
  virtual size_t OutputReportLength() const = 0;
};

class HidApi {
 public:
  virtual ~HidApi() = default;

  // The HID interfaces attached now whose ids match (0 matches any id), in the system's order. Empty when
  // HID is unusable. Safe to call from any thread.
  virtual std::vector<HidInterfaceInfo> Enumerate(uint16_t vendor_id = 0, uint16_t product_id = 0) = 0;

  // Opens the interface at path for reading and writing. nullptr when it cannot be opened. Safe to call
  // from any thread.
  virtual std::unique_ptr<HidDevice> OpenPath(const std::string& path) = 0;
};

}  // namespace device
