/*
 * Turns udev's add and remove events for hidraw nodes into records and passes them to a callback
 * on one thread. Start opens the udev handles and an eventfd, then starts the thread; Run polls
 * both descriptors, and BuildRecord gathers what udev, sysfs and the device path tell. Stop writes
 * to the eventfd, joins the thread and only then releases the handles, because Run uses them until
 * it returns. The lifecycle mutex keeps Start and Stop apart; the monitor thread itself does not
 * take it.
 */
#include "platform/hotplug_monitor.h"

#include <libudev.h>
#include <poll.h>
#include <sys/eventfd.h>
#include <unistd.h>

#include <atomic>
#include <cctype>
#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <mutex>
#include <thread>

#include "base/files.h"
#include "base/log.h"
#include "platform/hotplug_values_p.h"
#include "transport/hid_descriptor_items.h"

namespace platform {
namespace {

constexpr size_t kMaxDescriptorBytes = 4096;
// A missing or malformed attribute gives false and leaves out unchanged.
bool SysattrHex16(udev_device* device, const char* name, uint16_t& out) {
  const char* value = udev_device_get_sysattr_value(device, name);
  return value != nullptr && ParseSysattrHex16(value, out);
}

// The parts of the record that the udev device and its sysfs parents tell. Parents that are gone (a
// removal racing the teardown of the USB device) leave the device-path fallback in place.
DeviceChangeRecord BuildRecord(udev_device* device, DeviceChangeRecord::Event event) {
  DeviceChangeRecord record;
  record.event = event;
  const char* devnode = udev_device_get_devnode(device);
  const char* sysname = udev_device_get_sysname(device);
  if (devnode != nullptr) {
    record.path = devnode;
  } else if (sysname != nullptr) {
    record.path = std::string("/dev/") + sysname;
  }
  // The sources run from fallback to preferred: path names first, then HID_ID, then the USB
  // parent's attributes. Each overwrites the ids only when it parses, so the last good source
  // stands.
  if (const char* devpath = udev_device_get_devpath(device)) FillIdsFromDevicePath(devpath, record);

  // Parents found this way belong to the child device and must not be unreferenced here.
  udev_device* hid = udev_device_get_parent_with_subsystem_devtype(device, "hid", nullptr);
  if (hid != nullptr)
    ParseHidId(udev_device_get_property_value(hid, "HID_ID"), record.vendor_id, record.product_id);
  if (udev_device* usb = udev_device_get_parent_with_subsystem_devtype(device, "usb", "usb_device")) {
    uint16_t vendor = 0;
    uint16_t product = 0;
    // Both ids must parse before either is stored, so a record cannot mix the vendor of one source
    // with the product of another.
    if (SysattrHex16(usb, "idVendor", vendor) && SysattrHex16(usb, "idProduct", product)) {
      record.vendor_id = vendor;
      record.product_id = product;
    }
  }
  if (udev_device* intf = udev_device_get_parent_with_subsystem_devtype(device, "usb", "usb_interface")) {
    uint16_t number = 0;
    if (SysattrHex16(intf, "bInterfaceNumber", number)) record.interface_number = number;
  }

  if (event == DeviceChangeRecord::Event::kArrival) {
    // Read the descriptor as a file: a sysattr value stops at the first zero byte.
    std::string descriptor;
    const char* hid_syspath = hid != nullptr ? udev_device_get_syspath(hid) : nullptr;
    const char* own_syspath = udev_device_get_syspath(device);
    std::filesystem::path file;
    if (hid_syspath != nullptr) {
      file = std::filesystem::path(hid_syspath) / "report_descriptor";
    } else if (own_syspath != nullptr) {
      // Without a HID parent, the "device" link in the hidraw node's own sysfs folder leads to the
      // same place.
      file = std::filesystem::path(own_syspath) / "device" / "report_descriptor";
    }
    // When the file cannot be read, the record still goes out, with no collections.
    if (!file.empty() && ReadFileBytes(file, descriptor, kMaxDescriptorBytes)) {
      record.collections =
          TopLevelCollections({reinterpret_cast<const uint8_t*>(descriptor.data()), descriptor.size()});
    }
  }
  return record;
}

}  // namespace

// Keeps just the parser state it needs: the usage page lasts until changed, the usage is forgotten
// after a main item that ends it, and depth counts the open collections.
std::vector<HidUsage> TopLevelCollections(std::span<const uint8_t> descriptor) {
  using device::HidItemType;
  std::vector<HidUsage> result;
  std::vector<uint16_t> pushed_pages;
  uint16_t usage_page = 0;
  bool have_usage = false;
  uint32_t usage = 0;
  int depth = 0;
  device::HidItemReader reader(descriptor);
  device::HidItem item;
  // A truncated item ends the walk; the collections before it stand.
  while (reader.Next(item)) {
    if (item.type == HidItemType::kGlobal) {
      if (item.tag == device::kHidGlobalUsagePage) {
        usage_page = static_cast<uint16_t>(item.data);
      } else if (item.tag == device::kHidGlobalPush) {
        // Push saves all global items in HID, but the usage page is the only one used here. A Pop
        // without a Push is ignored.
        pushed_pages.push_back(usage_page);
      } else if (item.tag == device::kHidGlobalPop && !pushed_pages.empty()) {
        usage_page = pushed_pages.back();
        pushed_pages.pop_back();
      }
    } else if (item.type == HidItemType::kLocal) {
      // The first usage of a main item counts; a four-byte usage names its own page.
      if (item.tag == device::kHidLocalUsage && !have_usage) {
        // With page 1, a one-byte usage 6 becomes 0x00010006 and is later split into page 1, usage
        // 6. A four-byte 0x000C0001 gives page 0x0C, usage 1, whatever the current page.
        usage = item.size == 4 ? item.data : (uint32_t{usage_page} << 16) | item.data;
        have_usage = true;
      }
    } else if (item.type == HidItemType::kMain) {
      switch (item.tag) {
        case device::kHidMainCollection:
          if (depth == 0 && item.data == device::kHidCollectionApplication) {
            // A collection with no usage of its own is listed with usage 0 on the current page.
            const uint32_t full = have_usage ? usage : uint32_t{usage_page} << 16;
            result.push_back({static_cast<uint16_t>(full >> 16), static_cast<uint16_t>(full & 0xFFFF)});
          }
          // Every kind of collection counts, because each has its own end item. A physical
          // collection inside an application one therefore adds no entry.
          ++depth;
          have_usage = false;
          break;
        case device::kHidMainEndCollection:
          // A surplus end item must not push depth below 0, or the next top-level collection would
          // be missed.
          if (depth > 0) --depth;
          have_usage = false;
          break;
        case device::kHidMainInput:  // Input, Output, Feature end the local items too
        case device::kHidMainOutput:
        case device::kHidMainFeature:
          have_usage = false;
          break;
        default:
          break;
      }
    }
  }
  return result;
}

// Tries each part between slashes, so "/1-2:1.3/0003:1234:ABCD.0001/hidraw" sets interface 3,
// vendor 0x1234 and product 0xABCD. When several parts match, the last one, nearest the device,
// wins.
void FillIdsFromDevicePath(std::string_view devpath, DeviceChangeRecord& record) {
  size_t start = 0;
  while (start <= devpath.size()) {
    size_t end = devpath.find('/', start);
    if (end == std::string_view::npos) end = devpath.size();
    const std::string_view part = devpath.substr(start, end - start);
    uint16_t vendor = 0;
    uint16_t product = 0;
    int number = -1;
    if (ParseHidDeviceName(part, vendor, product)) {
      record.vendor_id = vendor;
      record.product_id = product;
    } else if (ParseUsbInterfaceName(part, number)) {
      record.interface_number = number;
    }
    start = end + 1;
  }
}

struct HotplugMonitor::Impl {
  std::mutex lifecycle;  // Start and Stop
  // Null handles and a wake_fd of -1 mean "not open"; Release relies on this after a partly failed
  // Start.
  udev* context = nullptr;
  udev_monitor* monitor = nullptr;
  int wake_fd = -1;
  std::thread thread;
  // Atomic because Running reads it without the mutex while the monitor thread may clear it.
  std::atomic<bool> running{false};

  void Run(const Callback& callback) {
    const int monitor_fd = udev_monitor_get_fd(monitor);
    for (;;) {
      pollfd fds[2] = {{wake_fd, POLLIN, 0}, {monitor_fd, POLLIN, 0}};
      const int ready = ::poll(fds, 2, -1);
      if (ready < 0) {
        if (errno == EINTR) continue;
        Log(kLogError, "Hotplug monitor: poll failed (%s); no more device changes", std::strerror(errno));
        return;
      }
      // Checked before the udev socket, so a Stop goes ahead of events still waiting there.
      if (fds[0].revents != 0) return;
      // An error flag that comes together with readable data does not end the loop yet; the data
      // is received first.
      if ((fds[1].revents & (POLLERR | POLLHUP | POLLNVAL)) != 0 && (fds[1].revents & POLLIN) == 0) {
        Log(kLogError, "Hotplug monitor: the udev socket failed; no more device changes");
        return;
      }
      if ((fds[1].revents & POLLIN) == 0) continue;
      udev_device* device = udev_monitor_receive_device(monitor);
      if (device == nullptr) continue;
      const char* action = udev_device_get_action(device);
      // Other actions, such as "change" or "bind", are dropped without a record.
      if (action != nullptr && (std::strcmp(action, "add") == 0 || std::strcmp(action, "remove") == 0)) {
        const auto event =
            action[0] == 'a' ? DeviceChangeRecord::Event::kArrival : DeviceChangeRecord::Event::kRemoval;
        const DeviceChangeRecord record = BuildRecord(device, event);
        Log(kLogDebug, "Hotplug %s: %s VID=0x%04X PID=0x%04X MI=%d", action, record.path.c_str(),
            record.vendor_id, record.product_id, record.interface_number);
        callback(record);
      }
      // Must follow the log line and the callback: action points into the device. The record holds
      // its own copies.
      udev_device_unref(device);
    }
  }

  void Release() {
    // Resetting the fields afterwards lets a later Start begin afresh.
    if (monitor != nullptr) udev_monitor_unref(monitor);
    if (context != nullptr) udev_unref(context);
    if (wake_fd >= 0) ::close(wake_fd);
    monitor = nullptr;
    context = nullptr;
    wake_fd = -1;
  }
};

HotplugMonitor::HotplugMonitor() : impl_(std::make_unique<Impl>()) {}

HotplugMonitor::~HotplugMonitor() {
  // Needed before the members go: destroying a thread object that is still joinable ends the
  // process.
  Stop();
}

bool HotplugMonitor::Start(Callback callback) {
  std::lock_guard lock(impl_->lifecycle);
  // A thread that ended by itself after a poll or socket failure is still joinable, so a new Start
  // succeeds only after Stop.
  if (impl_->thread.joinable()) return false;
  Impl& impl = *impl_;
  impl.context = udev_new();
  // The "udev" source delivers events after udev has processed its rules, unlike the raw "kernel"
  // source.
  if (impl.context != nullptr) impl.monitor = udev_monitor_new_from_netlink(impl.context, "udev");
  impl.wake_fd = ::eventfd(0, EFD_CLOEXEC | EFD_NONBLOCK);
  // The tests run left to right, and the order matters: the filter is added before receiving is
  // enabled, which is when libudev puts it on the socket.
  if (impl.monitor == nullptr || impl.wake_fd < 0 ||
      udev_monitor_filter_add_match_subsystem_devtype(impl.monitor, "hidraw", nullptr) < 0 ||
      udev_monitor_enable_receiving(impl.monitor) < 0) {
    Log(kLogError, "Hotplug monitor: udev is not available; plugging will not be noticed");
    impl.Release();
    return false;
  }
  // Set before the thread exists; set afterwards, it could overwrite the false of a thread that
  // had already ended.
  impl.running = true;
  impl.thread = std::thread([&impl, callback = std::move(callback)] {
    impl.Run(callback);
    impl.running = false;
  });
  return true;
}

void HotplugMonitor::Stop() {
  std::lock_guard lock(impl_->lifecycle);
  if (!impl_->thread.joinable()) return;
  const uint64_t one = 1;
  // An eventfd write only fails when the counter would overflow, which a single Stop cannot cause.
  [[maybe_unused]] const ssize_t written = ::write(impl_->wake_fd, &one, sizeof(one));
  // The join happens with the mutex held and waits for a callback in progress, so a callback that
  // called Stop would wait for itself.
  impl_->thread.join();
  impl_->Release();
}

bool HotplugMonitor::Running() const {
  return impl_->running;
}

}  // namespace platform
