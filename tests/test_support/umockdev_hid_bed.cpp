/*
 * Emulates hidraw nodes on a umockdev testbed, with virtual mice behind them. A test adds a USB
 * device first, then its HID interfaces by the returned syspath. The host's ioctls, writes and
 * reads on a node arrive at handlers here: a write goes to the mouse, and its reply is queued for
 * a writer thread, which stores the report and sends a token that wakes the host. The host's read
 * then trades the token for the report. One mutex covers the queue, the stored reports and the
 * node map.
 */
#include "test_support/umockdev_hid_bed.h"

#include <linux/hidraw.h>
#include <linux/sockios.h>
#include <sys/ioctl.h>
#include <umockdev.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <condition_variable>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <deque>
#include <map>
#include <mutex>
#include <thread>

#include "transport/system_hid_api.h"

namespace test_support {
namespace {

using Clock = std::chrono::steady_clock;

// A collection of `bytes`-byte input and output reports without report ids.
std::vector<uint8_t> CommandDescriptor(uint8_t page_low, uint8_t page_high, uint8_t usage, uint8_t bytes) {
  // The usage page is little-endian: 0x01, 0xFF gives 0xFF01. The logical maximum 255 takes the
  // two-byte form, since a single 0xFF would read as -1. Report size and count are global items,
  // so the Output item reuses those set for the Input.
  return {0x06, page_low, page_high,  // Usage Page
          0x09, usage,                // Usage
          0xA1, 0x01,                 // Collection (Application)
          0x15, 0x00,     0x26,      0xFF, 0x00, 0x75, 0x08, 0x95, bytes, 0x09, 0x01, 0x81, 0x02,  // Input
          0x09, 0x01,     0x91,      0x02,                                                         // Output
          0xC0};
}

// Points into a NodeBridge without owning it, so the writer thread has to end before the bridges
// are freed.
struct PendingAnswer {
  int fd = -1;
  std::deque<std::vector<uint8_t>>* ready = nullptr;  // the node's reports whose token went out
  std::vector<uint8_t> bytes;
  Clock::time_point ready_at;
};

// Answers on their way to the host, written by one thread in order. Its mutex also guards the nodes'
// records of written reports.
struct AnswerQueue {
  std::mutex mutex;
  std::condition_variable changed;
  std::deque<PendingAnswer> answers;
  bool stopping = false;

  // The node's fd is a stream, where two reports would merge into one read and a short read would
  // leave the rest of a report for the next one. So the stream only carries a one-byte token per report,
  // which makes the host's poll() wake; the host's read is answered by HandleRead with exactly one
  // report. The next token goes out once the host has taken the previous one.
  void Run() {
    std::unique_lock lock(mutex);
    for (;;) {
      changed.wait(lock, [&] { return stopping || !answers.empty(); });
      // Stopping wins over waiting answers; those still queued are dropped.
      if (stopping) return;
      PendingAnswer answer = std::move(answers.front());
      answers.pop_front();
      // Released for the sleep, so that the host's writes can be recorded and queued meanwhile.
      lock.unlock();
      // Answers keep their order: if the first is due in 50 ms and the second in 10 ms, the second
      // still goes out after the first.
      std::this_thread::sleep_until(answer.ready_at);
      // Limits the wait for a host that never reads, which would otherwise hold up the answers of
      // all nodes and the join at shutdown.
      const Clock::time_point give_up = Clock::now() + std::chrono::seconds(2);
      int unread = 0;
      // SIOCOUTQ stays above zero while the previous token has not been read.
      while (::ioctl(answer.fd, SIOCOUTQ, &unread) == 0 && unread > 0 && Clock::now() < give_up) {
        std::this_thread::sleep_for(std::chrono::microseconds(200));
      }
      lock.lock();
      // Stored before the token is written: the host may read as soon as it wakes, and HandleRead
      // would answer EAGAIN if the report were not there yet.
      answer.ready->push_back(std::move(answer.bytes));
      lock.unlock();
      const uint8_t token = 0;
      if (::write(answer.fd, &token, 1) != 1) {
        std::fprintf(stderr, "umockdev bed: token write failed: %s\n", std::strerror(errno));
      }
      // The condition variable's wait needs the lock held again.
      lock.lock();
    }
  }
};

// One emulated node: what its ioctls answer and where its writes go.
struct NodeBridge {
  AnswerQueue* queue = nullptr;
  std::string devnode;
  std::vector<uint8_t> descriptor;
  std::shared_ptr<sim::VirtualMouse> mouse;
  size_t answer_length = 64;
  // The refusal comes with the first descriptor ioctl, not from open() itself.
  bool refuse_open = false;
  UMockdevIoctlBase* handler = nullptr;
  int fd = -1;  // the device side of the node, owned by the testbed
  std::vector<std::vector<uint8_t>> written;
  std::deque<std::vector<uint8_t>> ready;  // under queue->mutex
};

}  // namespace

struct UmockdevHidBed::Impl {
  UMockdevTestbed* testbed = nullptr;
  int next_usb = 1;
  int next_hid = 1;
  int next_hidraw = 0;
  AnswerQueue queue;
  // Held by pointer so that a bridge keeps its address when it moves into the map; the signal
  // handlers and queued answers already refer to it.
  std::map<std::string, std::unique_ptr<NodeBridge>> nodes;  // under queue.mutex
  std::thread writer;
  std::map<std::string, std::pair<unsigned, unsigned>> usb_ids;  // of AddUsbDevice's devices
};

namespace {

// TRUE tells umockdev that the request was handled, so each such path completes the client exactly
// once.
gboolean HandleIoctl(UMockdevIoctlBase*, UMockdevIoctlClient* client, gpointer user_data) {
  auto* node = static_cast<NodeBridge*>(user_data);
  const gulong request = umockdev_ioctl_client_get_request(client);
  UMockdevIoctlData* arg = umockdev_ioctl_client_get_arg(client);
  GError* error = nullptr;
  if (request == HIDIOCGRDESCSIZE) {
    // hidapi asks this right after open() and gives up when it fails.
    if (node->refuse_open) {
      umockdev_ioctl_client_complete(client, -1, EACCES);
      return TRUE;
    }
    // The argument is an address in the host process; resolving it gives a local copy of that
    // memory to fill.
    UMockdevIoctlData* size = umockdev_ioctl_data_resolve(arg, 0, sizeof(int), &error);
    if (size == nullptr) {
      g_clear_error(&error);
      umockdev_ioctl_client_complete(client, -1, EFAULT);
      return TRUE;
    }
    const int value = static_cast<int>(node->descriptor.size());
    // Filled in before the completion, which is what carries the change back to the host.
    std::memcpy(size->data, &value, sizeof(value));
    umockdev_ioctl_client_complete(client, 0, 0);
    g_object_unref(size);
    return TRUE;
  }
  if (request == HIDIOCGRDESC) {
    UMockdevIoctlData* desc = umockdev_ioctl_data_resolve(arg, 0, sizeof(hidraw_report_descriptor), &error);
    if (desc == nullptr) {
      g_clear_error(&error);
      umockdev_ioctl_client_complete(client, -1, EFAULT);
      return TRUE;
    }
    auto* out = reinterpret_cast<hidraw_report_descriptor*>(desc->data);
    // The size ioctl reports the descriptor's full length; this copy is limited to the fixed array
    // in the kernel's struct.
    const size_t length = std::min<size_t>(node->descriptor.size(), HID_MAX_DESCRIPTOR_SIZE);
    out->size = static_cast<__u32>(length);
    std::memcpy(out->value, node->descriptor.data(), length);
    umockdev_ioctl_client_complete(client, 0, 0);
    g_object_unref(desc);
    return TRUE;
  }
  return FALSE;  // umockdev answers anything else as unsupported
}

gboolean HandleWrite(UMockdevIoctlBase*, UMockdevIoctlClient* client, gpointer user_data) {
  auto* node = static_cast<NodeBridge*>(user_data);
  UMockdevIoctlData* arg = umockdev_ioctl_client_get_arg(client);
  std::vector<uint8_t> report(arg->data, arg->data + arg->data_len);
  std::optional<sim::MouseReply> reply;
  // The mouse is called without the queue lock, so the writer thread is not held up by it. A node
  // without a mouse only records what is written.
  if (node->mouse) reply = node->mouse->Receive(report, node->answer_length);
  {
    std::lock_guard lock(node->queue->mutex);
    node->written.push_back(report);
    // A late answer (missed_reads) has no meaning on a stream; it is delivered after its delay.
    if (reply) {
      // The delay counts from this write, not from when the writer thread gets to the answer.
      node->queue->answers.push_back(
          {node->fd, &node->ready, std::move(reply->bytes), Clock::now() + reply->delay});
    }
  }
  node->queue->changed.notify_all();
  // The whole report is taken at once; the host never sees a partial write.
  umockdev_ioctl_client_complete(client, static_cast<glong>(report.size()), 0);
  return TRUE;
}

// One read delivers one report, cut to the reader's buffer like a hidraw node does. It first takes the
// report's token from the stream (the host's own read, executed on its side).
gboolean HandleRead(UMockdevIoctlBase*, UMockdevIoctlClient* client, gpointer user_data) {
  auto* node = static_cast<NodeBridge*>(user_data);
  int error_number = 0;
  GError* error = nullptr;
  // This runs the host's read on the real stream and so consumes the token. Its byte lands in the
  // host's buffer, where the report then replaces it.
  const gint taken = umockdev_ioctl_client_execute(client, &error_number, &error);
  if (error != nullptr) {
    g_clear_error(&error);
    umockdev_ioctl_client_complete(client, -1, EIO);
    return TRUE;
  }
  // End of stream or a failed read, such as EAGAIN on a non-blocking node without a token, is
  // passed on unchanged.
  if (taken <= 0) {
    umockdev_ioctl_client_complete(client, taken, error_number);
    return TRUE;
  }
  std::vector<uint8_t> report;
  {
    std::lock_guard lock(node->queue->mutex);
    if (!node->ready.empty()) {
      report = std::move(node->ready.front());
      node->ready.pop_front();
    }
  }
  if (report.empty()) {
    umockdev_ioctl_client_complete(client, -1, EAGAIN);
    return TRUE;
  }
  UMockdevIoctlData* buffer = umockdev_ioctl_client_get_arg(client);
  // A 64-byte report read into a 32-byte buffer gives 32 bytes, and the rest is dropped, not kept
  // for the next read. data_len is signed, so it is raised to at least 0 before the cast.
  const size_t length = std::min(report.size(), static_cast<size_t>(std::max(buffer->data_len, 0)));
  std::memcpy(buffer->data, report.data(), length);
  umockdev_ioctl_client_complete(client, static_cast<glong>(length), 0);
  return TRUE;
}

// Takes over a string allocated by GLib and frees it; null, as from a failed add, becomes an empty
// string.
std::string TakeString(gchar* text) {
  std::string result = text != nullptr ? text : "";
  g_free(text);
  return result;
}

std::string Hex4(unsigned value) {
  char text[8];
  // Lower-case and padded as sysfs writes ids: 0x1 becomes "0001". The mask keeps the result to
  // four digits, which fit the buffer.
  std::snprintf(text, sizeof(text), "%04x", value & 0xFFFF);
  return text;
}

}  // namespace

std::vector<uint8_t> VendorCommandDescriptor() {
  // Page 0xFF01, usage 0x10, with 64 bytes each way.
  return CommandDescriptor(0x01, 0xFF, 0x10, 64);
}
std::vector<uint8_t> ReceiverCommandDescriptor() {
  // Page 0x0001, usage 0, with 32 bytes each way.
  return CommandDescriptor(0x01, 0x00, 0x00, 32);
}
std::vector<uint8_t> PointerDescriptor() {
  // Three button bits and five bits of padding fill the first byte; X and Y follow as relative
  // values from -127 to 127, so a report has three bytes.
  return {0x05, 0x01, 0x09, 0x02, 0xA1, 0x01,                          // Generic Desktop, Mouse, Application
          0x05, 0x09, 0x19, 0x01, 0x29, 0x03, 0x15, 0x00, 0x25, 0x01,  // three buttons
          0x95, 0x03, 0x75, 0x01, 0x81, 0x02, 0x95, 0x01, 0x75, 0x05, 0x81,
          0x01, 0x05, 0x01, 0x09, 0x30, 0x09, 0x31, 0x15, 0x81, 0x25, 0x7F,  // X, Y
          0x75, 0x08, 0x95, 0x02, 0x81, 0x06, 0xC0};
}

UmockdevHidBed::UmockdevHidBed() : impl_(std::make_unique<Impl>()) {
  impl_->testbed = umockdev_testbed_new();
  // The thread gets the queue's address; Impl lives on the heap and stays in place until the
  // destructor has joined the thread.
  impl_->writer = std::thread([queue = &impl_->queue] { queue->Run(); });
}

UmockdevHidBed::~UmockdevHidBed() {
  {
    std::lock_guard lock(impl_->queue.mutex);
    impl_->queue.stopping = true;
  }
  impl_->queue.changed.notify_all();
  // The writer uses the bridges' descriptors and report lists, so it has to be gone before
  // anything below is released.
  impl_->writer.join();
  // Detach first, so that no handler runs on a bridge being freed.
  for (auto& [devnode, node] : impl_->nodes) {
    umockdev_testbed_detach_ioctl(impl_->testbed, devnode.c_str(), nullptr);
    g_object_unref(node->handler);
  }
  // Last, because detaching the handlers above still needs the testbed.
  g_object_unref(impl_->testbed);
}

// umockdev_in_mock_environment() answers false under umockdev-wrapper on this umockdev version, so the
// preload library itself is looked for.
bool UmockdevHidBed::InMockEnvironment() {
  const char* preload = std::getenv("LD_PRELOAD");
  // A substring search, since LD_PRELOAD may list several libraries and full paths.
  return preload != nullptr && std::strstr(preload, "libumockdev-preload") != nullptr;
}

std::string UmockdevHidBed::AddUsbDevice(uint16_t vendor_id, uint16_t product_id, uint16_t release_number) {
  const std::string name = "1-" + std::to_string(impl_->next_usb++);
  const std::string vendor = Hex4(vendor_id);
  const std::string product = Hex4(product_id);
  const std::string bcd = Hex4(release_number);
  const gchar* attributes[] = {"idVendor",  vendor.c_str(), "idProduct",    product.c_str(),
                               "bcdDevice", bcd.c_str(),    "manufacturer", "Korvane Test",
                               "product",   "Test Mouse",   nullptr};
  const gchar* properties[] = {"DEVTYPE", "usb_device", nullptr};
  std::string syspath = TakeString(umockdev_testbed_add_devicev(impl_->testbed, "usb", name.c_str(), nullptr,
                                                                const_cast<gchar**>(attributes),
                                                                const_cast<gchar**>(properties)));
  // Remembered because AddHidInterface gets only the syspath but needs the numbers for the HID
  // names.
  impl_->usb_ids[syspath] = {vendor_id, product_id};
  return syspath;
}

// Builds the chain that sysfs shows for a real mouse, USB interface, HID device and hidraw node,
// each the child of the one before, then connects the node to its handlers.
UmockdevNode UmockdevHidBed::AddHidInterface(const std::string& usb_syspath,
                                             const UmockdevInterfaceSetup& setup) {
  UmockdevNode result;
  // A syspath ending in "/1-1" gives "1-1", and interface 2 of it becomes "1-1:1.2".
  const std::string usb_name = usb_syspath.substr(usb_syspath.rfind('/') + 1);
  const std::string interface_name = usb_name + ":1." + std::to_string(setup.interface_number);
  char number[8];
  // Two hex digits as in sysfs: interface 10 is "0a".
  std::snprintf(number, sizeof(number), "%02x", setup.interface_number & 0xFF);
  const gchar* interface_attributes[] = {"bInterfaceNumber", number, "bInterfaceClass", "03", nullptr};
  const gchar* interface_properties[] = {"DEVTYPE", "usb_interface", nullptr};
  const std::string interface_syspath = TakeString(umockdev_testbed_add_devicev(
      impl_->testbed, "usb", interface_name.c_str(), usb_syspath.c_str(),
      const_cast<gchar**>(interface_attributes), const_cast<gchar**>(interface_properties)));

  // A syspath that did not come from AddUsbDevice reads as 0 and 0 here.
  const auto [vendor, product] = impl_->usb_ids[usb_syspath];

  char hid_name[32];
  // The counter at the end keeps the names of two interfaces of one mouse apart.
  std::snprintf(hid_name, sizeof(hid_name), "0003:%04X:%04X.%04X", vendor, product, impl_->next_hid++);
  char hid_id[32];
  std::snprintf(hid_id, sizeof(hid_id), "0003:%08X:%08X", vendor, product);
  const gchar* hid_properties[] = {"HID_ID",   hid_id, "HID_NAME", "Korvane Test Mouse",
                                   "HID_UNIQ", "",     nullptr};
  result.hid_syspath =
      TakeString(umockdev_testbed_add_devicev(impl_->testbed, "hid", hid_name, interface_syspath.c_str(),
                                              nullptr, const_cast<gchar**>(hid_properties)));
  std::vector<uint8_t> descriptor = setup.report_descriptor;
  // The host can get the descriptor from this attribute or by ioctl from the node; both come from
  // the same setup, so they agree.
  umockdev_testbed_set_attribute_binary(impl_->testbed, result.hid_syspath.c_str(), "report_descriptor",
                                        descriptor.data(), static_cast<gint>(descriptor.size()));

  const int minor = impl_->next_hidraw++;
  const std::string node_name = "hidraw" + std::to_string(minor);
  result.devnode = "/dev/" + node_name;
  result.syspath = result.hid_syspath + "/hidraw/" + node_name;
  // The P line leaves out the leading "/sys". The device link climbs two levels, from
  // hid/hidraw/hidrawN back to the HID device.
  const std::string record = "P: " + result.syspath.substr(std::strlen("/sys")) + "\nN: " + node_name +
                             "\nE: DEVNAME=" + result.devnode +
                             "\nE: MAJOR=240\nE: MINOR=" + std::to_string(minor) +
                             "\nE: SUBSYSTEM=hidraw\nL: device=../..\n";
  GError* error = nullptr;
  if (!umockdev_testbed_add_from_string(impl_->testbed, record.c_str(), &error)) {
    std::fprintf(stderr, "umockdev bed: cannot add %s: %s\n", node_name.c_str(), error->message);
    g_clear_error(&error);
    // The names are filled in already, but no bridge is registered, so IsEmulatedNode is false for
    // this node.
    return result;
  }

  auto node = std::make_unique<NodeBridge>();
  node->queue = &impl_->queue;
  node->devnode = result.devnode;
  node->descriptor = setup.report_descriptor;
  node->mouse = setup.mouse;
  node->answer_length = setup.answer_length;
  node->refuse_open = setup.refuse_open;
  node->handler = umockdev_ioctl_base_new();
  // The handlers get the raw pointer, so the bridge has to live until the node is detached in the
  // destructor.
  g_signal_connect(node->handler, "handle-ioctl", G_CALLBACK(HandleIoctl), node.get());
  g_signal_connect(node->handler, "handle-write", G_CALLBACK(HandleWrite), node.get());
  g_signal_connect(node->handler, "handle-read", G_CALLBACK(HandleRead), node.get());
  if (!umockdev_testbed_attach_ioctl(impl_->testbed, result.devnode.c_str(), node->handler, &error)) {
    std::fprintf(stderr, "umockdev bed: cannot attach to %s: %s\n", node_name.c_str(), error->message);
    g_clear_error(&error);
  }
  // The writer thread sends its tokens here; HandleWrite copies the descriptor into each queued
  // answer.
  node->fd = umockdev_testbed_get_dev_fd(impl_->testbed, result.devnode.c_str());
  std::lock_guard lock(impl_->queue.mutex);
  impl_->nodes[result.devnode] = std::move(node);
  return result;
}

void UmockdevHidBed::Uevent(const std::string& syspath, const char* action) {
  umockdev_testbed_uevent(impl_->testbed, syspath.c_str(), action);
}

void UmockdevHidBed::RemoveDevice(const std::string& syspath) {
  // The bridge stays in the map, so Written still returns what the host sent before the removal.
  umockdev_testbed_remove_device(impl_->testbed, syspath.c_str());
}

bool UmockdevHidBed::IsEmulatedNode(const std::string& path) const {
  std::lock_guard lock(impl_->queue.mutex);
  return impl_->nodes.count(path) != 0;
}

std::vector<std::vector<uint8_t>> UmockdevHidBed::Written(const std::string& devnode) const {
  std::lock_guard lock(impl_->queue.mutex);
  const auto it = impl_->nodes.find(devnode);
  // A copy made under the lock, so the caller can look through it while the host goes on writing.
  // An unknown node gives the same empty list as one without writes.
  return it == impl_->nodes.end() ? std::vector<std::vector<uint8_t>>{} : it->second->written;
}

namespace {

// Enumeration passes through unfiltered; the guard sits at the open. It keeps a reference to the
// bed, which therefore has to outlive this object and every shared pointer to it.
class EmulatedOnlyHidApi final : public device::HidApi {
 public:
  explicit EmulatedOnlyHidApi(const UmockdevHidBed& bed) : bed_(bed) {}

  std::vector<device::HidInterfaceInfo> Enumerate(uint16_t vendor_id, uint16_t product_id) override {
    return system_.Enumerate(vendor_id, product_id);
  }

  std::unique_ptr<device::HidDevice> OpenPath(const std::string& path) override {
    if (!bed_.IsEmulatedNode(path)) {
      std::fprintf(stderr, "refusing to open %s: not an emulated node of this testbed\n", path.c_str());
      // Ends the process, because an error return could pass for an ordinary failed open and hide
      // that the test reached for another device.
      std::abort();
    }
    return system_.OpenPath(path);
  }

 private:
  const UmockdevHidBed& bed_;
  device::SystemHidApi system_;
};

}  // namespace

std::shared_ptr<device::HidApi> MakeEmulatedOnlyHidApi(const UmockdevHidBed& bed) {
  return std::make_shared<EmulatedOnlyHidApi>(bed);
}

}  // namespace test_support
