#include "transport/system_hid_api.h"

#include <fcntl.h>
#include <hidapi/hidapi.h>
#include <linux/hidraw.h>
#include <poll.h>
#include <sys/ioctl.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <mutex>

#include "base/files.h"
#include "base/log.h"
#include "transport/hid_report_descriptor.h"
#include "transport/input_wait.h"

namespace device {
namespace {

// hid_init/hid_exit are process-wide, and hidapi keeps its last error in a global: enumeration and
// opening are serialised under one lock. I/O on an open node needs no lock of ours.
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

// The node itself, not hidapi's handle: hidapi does not hand out its descriptor, and the worker must
// poll the interfaces together with its own wake-ups. On Linux hidapi's hidraw back end does the same
// plain write, poll and read on the node, so reports look the same either way.
class SystemHidDevice final : public HidDevice {
 public:
  SystemHidDevice(int fd, size_t output_report_length)
      : fd_(fd), output_report_length_(output_report_length) {}
  ~SystemHidDevice() override { close(fd_); }
  SystemHidDevice(const SystemHidDevice&) = delete;
  SystemHidDevice& operator=(const SystemHidDevice&) = delete;

  int Write(std::span<const uint8_t> report) override {
    if (report.empty()) return -1;
    ssize_t written = 0;
    do {
      written = write(fd_, report.data(), report.size());
    } while (written < 0 && errno == EINTR);
    return written < 0 ? -1 : static_cast<int>(written);
  }

  int ReadTimeout(std::span<uint8_t> buffer, int timeout_ms) override {
    if (buffer.empty()) return 0;
    HidDevice* self = this;
    if (!WaitForInput(std::span(&self, 1), {}, timeout_ms < 0 ? -1 : timeout_ms).AnyReady()) return 0;
    pollfd state{fd_, POLLIN, 0};
    if (poll(&state, 1, 0) == 1 && (state.revents & (POLLERR | POLLHUP | POLLNVAL)) != 0) return -1;
    const ssize_t got = read(fd_, buffer.data(), buffer.size());
    if (got < 0) return (errno == EAGAIN || errno == EINTR) ? 0 : -1;
    return static_cast<int>(got);
  }

  int InputDescriptor() const override { return fd_; }
  size_t OutputReportLength() const override { return output_report_length_; }

 private:
  const int fd_;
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
  // Blocking like hidapi's own open; every read waits in poll first, so a read never blocks.
  const int fd = open(path.c_str(), O_RDWR | O_CLOEXEC);
  if (fd < 0) return nullptr;
  // hidapi's own check that the node is a working hidraw node; a node that fails it is not opened.
  int descriptor_size = 0;
  if (ioctl(fd, HIDIOCGRDESCSIZE, &descriptor_size) < 0) {
    close(fd);
    return nullptr;
  }
  return std::make_unique<SystemHidDevice>(fd, OutputReportLengthOfNode(path));
}

}  // namespace device
