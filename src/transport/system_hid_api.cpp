#include "transport/system_hid_api.h"

#include <hidapi/hidapi.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <mutex>

#include "base/files.h"
#include "base/log.h"
#include "transport/hid_report_descriptor.h"

namespace device {
namespace {

// hid_init/hid_exit are process-wide, and hidapi keeps its last error in a global: enumeration and
// opening are serialised under one lock. I/O on an open device needs no lock of ours.
std::mutex& LibraryMutex() {
  static std::mutex mutex;
  return mutex;
}
int g_users = 0;
bool g_initialised = false;

constexpr size_t kMaxDescriptorBytes = 4096;

// The hidraw node's report descriptor, as the kernel exposes it in sysfs (readable without opening the
// node). 0 when the path is not a hidraw node or the descriptor cannot be read.
size_t OutputReportLengthOfNode(const std::string& path) {
  const std::filesystem::path node(path);
  const std::string name = node.filename().string();
  if (node.parent_path() != "/dev" || name.rfind("hidraw", 0) != 0) return 0;
  std::string descriptor;
  if (!ReadFileBytes(std::filesystem::path("/sys/class/hidraw") / name / "device" / "report_descriptor",
                     descriptor, kMaxDescriptorBytes)) {
    return 0;
  }
  return OutputReportLengthFromDescriptor(
      {reinterpret_cast<const uint8_t*>(descriptor.data()), descriptor.size()});
}

class SystemHidDevice final : public HidDevice {
 public:
  SystemHidDevice(hid_device* handle, size_t output_report_length)
      : handle_(handle), output_report_length_(output_report_length) {}
  ~SystemHidDevice() override { hid_close(handle_); }
  SystemHidDevice(const SystemHidDevice&) = delete;
  SystemHidDevice& operator=(const SystemHidDevice&) = delete;

  int Write(std::span<const uint8_t> report) override {
    if (report.empty()) return -1;
    return hid_write(handle_, report.data(), report.size());
  }

  int ReadTimeout(std::span<uint8_t> buffer, int timeout_ms) override {
    if (buffer.empty()) return 0;
    return hid_read_timeout(handle_, buffer.data(), buffer.size(), timeout_ms < 0 ? -1 : timeout_ms);
  }

  size_t OutputReportLength() const override { return output_report_length_; }

 private:
  hid_device* const handle_;
  const size_t output_report_length_;
};

}  // namespace

SystemHidApi::SystemHidApi() {
  std::lock_guard lock(LibraryMutex());
  if (g_users++ == 0) {
    g_initialised = hid_init() == 0;
    if (!g_initialised) Log(kLogError, "HID library could not be initialised; no device will be found");
  }
  usable_ = g_initialised;
}

SystemHidApi::~SystemHidApi() {
  std::lock_guard lock(LibraryMutex());
  if (--g_users == 0 && g_initialised) {
    hid_exit();
    g_initialised = false;
  }
}

std::vector<HidInterfaceInfo> SystemHidApi::Enumerate(uint16_t vendor_id, uint16_t product_id) {
  std::vector<HidInterfaceInfo> result;
  if (!usable_) return result;
  std::lock_guard lock(LibraryMutex());
  hid_device_info* list = hid_enumerate(vendor_id, product_id);
  for (const hid_device_info* info = list; info != nullptr; info = info->next) {
    HidInterfaceInfo item;
    item.path = info->path != nullptr ? info->path : "";
    item.vendor_id = info->vendor_id;
    item.product_id = info->product_id;
    item.release_number = info->release_number;
    item.usage_page = info->usage_page;
    item.usage = info->usage;
    item.interface_number = info->interface_number;
    result.push_back(std::move(item));
  }
  hid_free_enumeration(list);
  return result;
}

std::unique_ptr<HidDevice> SystemHidApi::OpenPath(const std::string& path) {
  if (std::getenv("KORVANE_FORBID_REAL_HID") != nullptr) {
    Log(kLogFatal, "a test tried to open the real HID interface %s", path.c_str());
    std::fprintf(stderr, "KORVANE_FORBID_REAL_HID: refusing to open real HID interface %s\n", path.c_str());
    std::abort();
  }
  if (!usable_ || path.empty()) return nullptr;
  hid_device* handle = nullptr;
  {
    std::lock_guard lock(LibraryMutex());
    handle = hid_open_path(path.c_str());
  }
  if (handle == nullptr) return nullptr;
  return std::make_unique<SystemHidDevice>(handle, OutputReportLengthOfNode(path));
}

}  // namespace device
