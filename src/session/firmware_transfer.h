// Writing a firmware image into a mouse through its update interface (usage page 0xFFEF, usage 0, same
// vendor and product ids as the active device): the start report, the image 48 bytes a report, the end
// report, with the pacing and the single repeat the mouse expects. The reports themselves are built in
// protocol/firmware_reports.h.
//
// Threads: the device worker, inside one task, so no other device traffic interleaves.
#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <span>
#include <string>

#include "protocol/firmware_reports.h"
#include "transport/hid_api.h"

class HidDeviceManager;

// The name the mouse's packages give their image (five blanks before the hyphen): prefix, version,
// suffix. A file of any other name is not flashed.
inline constexpr char kFirmwareImagePrefix[] = "firmware     -";
inline constexpr char kFirmwareImageSuffix[] = ".bin";

// Largest image the block numbers (16 bits, 16 bytes each) can address.
inline constexpr size_t kMaxFirmwareImageBytes = size_t(65536) * 16;

struct FirmwareTransferHooks {
  // The protocol's waits; empty: a real sleep.
  std::function<void(int milliseconds)> pause;
  // After each full data report: the percentage 10 + 90 x reports / (image bytes / 48).
  std::function<void(int percent)> progress;
  // How long a repeated report waits for the mouse's answer.
  int answer_wait_ms = 1000;
};

// Opens the first interface of the manager's HidApi with these ids on usage page 0xFFEF, usage 0, and
// keeps it as the manager's bootloader interface. nullptr (and none kept) when there is none.
std::shared_ptr<device::HidDevice> OpenUpdateInterface(HidDeviceManager& manager, uint16_t vendor_id,
                                                       uint16_t product_id);

// Writes the report. A write that fails is repeated once after 3 ms, and then counts as sent only when
// the mouse answers within answer_wait_ms (an answer left from an earlier report does not count).
// False without a device.
bool SendUpdateReport(device::HidDevice* device, const UpdateReport& report,
                      const FirmwareTransferHooks& hooks);

struct FirmwareTransferResult {
  bool ok = false;
  std::string reason;    // empty when ok
  int data_reports = 0;  // data reports sent
};

// Start, the data reports, and the end report, which is sent even after a data report failed (the
// mouse then leaves update mode). ok only when every report was sent.
FirmwareTransferResult SendFirmwareImage(device::HidDevice* device, std::span<const uint8_t> image,
                                         const FirmwareTransferHooks& hooks);
