#include "session/firmware_transfer.h"

#include <chrono>
#include <thread>

#include "base/text.h"
#include "transport/hid_device_manager.h"

namespace {

void Pause(const FirmwareTransferHooks& hooks, int milliseconds) {
  if (hooks.pause) {
    hooks.pause(milliseconds);
  } else {
    std::this_thread::sleep_for(std::chrono::milliseconds(milliseconds));
  }
}

}  // namespace

std::shared_ptr<device::HidDevice> OpenUpdateInterface(HidDeviceManager& manager, uint16_t vendor_id,
                                                       uint16_t product_id) {
  for (const device::HidInterfaceInfo& info : manager.EnumerateInterfaces(vendor_id, product_id)) {
    if (info.vendor_id != vendor_id || info.product_id != product_id) continue;
    if (info.usage_page != kUpdateUsagePage || info.usage != 0) continue;
    std::shared_ptr<device::HidDevice> device = manager.Api().OpenPath(info.path);
    if (!device) continue;
    manager.SetBootloaderInterface(device);
    return device;
  }
  manager.SetBootloaderInterface(nullptr);
  return nullptr;
}

bool SendUpdateReport(device::HidDevice* device, const UpdateReport& report,
                      const FirmwareTransferHooks& hooks) {
  if (!device) return false;
  if (device->Write(report) > 0) return true;
  Pause(hooks, 3);
  // An answer still waiting from an earlier report must not confirm this one.
  std::array<uint8_t, kUpdateReportLength> answer{};
  for (int stale = 0; stale < 16 && device->ReadTimeout(answer, 0) > 0; ++stale) {
  }
  device->Write(report);
  Pause(hooks, 5);
  return device->ReadTimeout(answer, hooks.answer_wait_ms) > 0;
}

FirmwareTransferResult SendFirmwareImage(device::HidDevice* device, std::span<const uint8_t> image,
                                         const FirmwareTransferHooks& hooks) {
  FirmwareTransferResult result;
  if (!device) {
    result.reason = "no update interface";
    return result;
  }
  if (image.empty() || image.size() > kMaxFirmwareImageBytes) {
    result.reason = Format("an image of %zu bytes", image.size());
    return result;
  }
  if (!SendUpdateReport(device, BuildUpdateStartReport(), hooks)) {
    result.reason = "the mouse did not take the start report";
    return result;
  }
  const size_t full_reports = image.size() / kImageBytesPerReport;
  bool data_ok = true;
  for (size_t offset = 0; offset < image.size(); offset += kImageBytesPerReport) {
    if (!SendUpdateReport(device, BuildUpdateDataReport(image, offset), hooks)) {
      data_ok = false;
      result.reason = Format("the mouse did not take data report %d", result.data_reports + 1);
      break;
    }
    ++result.data_reports;
    if (offset + kImageBytesPerReport > image.size()) break;  // the short last report
    if (result.data_reports <= 2) Pause(hooks, 10);
    if (hooks.progress) {
      hooks.progress(10 + static_cast<int>(90 * static_cast<size_t>(result.data_reports) / full_reports));
    }
  }
  const bool end_ok = SendUpdateReport(device, BuildUpdateEndReport(), hooks);
  if (data_ok && !end_ok) result.reason = "the mouse did not take the end report";
  result.ok = data_ok && end_ok;
  return result;
}
