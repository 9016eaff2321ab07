// HotplugMonitor over the real libudev, fed by the testbed's uevents.
#include <gtest/gtest.h>

#include <chrono>
#include <condition_variable>
#include <mutex>
#include <thread>
#include <vector>

#include "platform/hotplug_monitor.h"
#include "umockdev_fixture.h"

namespace {

using platform::DeviceChangeRecord;
using platform::HidUsage;
using test_support::UmockdevHidBed;
using umockdev_test::AddCableMouse;

class RecordSink {
 public:
  platform::HotplugMonitor::Callback Callback() {
    return [this](const DeviceChangeRecord& record) {
      std::lock_guard lock(mutex_);
      records_.push_back(record);
      changed_.notify_all();
    };
  }
  // The records so far once there are at least n, or after a generous time against hangs.
  std::vector<DeviceChangeRecord> WaitFor(size_t n) {
    std::unique_lock lock(mutex_);
    changed_.wait_for(lock, std::chrono::seconds(5), [&] { return records_.size() >= n; });
    return records_;
  }
  std::vector<DeviceChangeRecord> Now() {
    std::lock_guard lock(mutex_);
    return records_;
  }

 private:
  std::mutex mutex_;
  std::condition_variable changed_;
  std::vector<DeviceChangeRecord> records_;
};

TEST(HotplugMonitorUmockdev, ArrivalAndRemovalCarryNodeIdsAndInterface) {
  UmockdevHidBed bed;
  RecordSink sink;
  platform::HotplugMonitor monitor;
  ASSERT_TRUE(monitor.Start(sink.Callback()));
  EXPECT_FALSE(monitor.Start(sink.Callback())) << "a second Start while running";

  // The testbed announces every device it adds, as the kernel does: the USB device, its interfaces and
  // HID devices (all filtered out) and the two hidraw nodes.
  const auto cable = AddCableMouse(bed);
  const auto arrivals = sink.WaitFor(2);
  ASSERT_EQ(arrivals.size(), 2u);

  const DeviceChangeRecord& pointer = arrivals[0];
  EXPECT_EQ(pointer.event, DeviceChangeRecord::Event::kArrival);
  EXPECT_EQ(pointer.path, cable.pointer.devnode);
  EXPECT_EQ(pointer.interface_number, 0);
  EXPECT_EQ(pointer.collections, (std::vector<HidUsage>{{0x0001, 0x0002}}));

  const DeviceChangeRecord& command = arrivals[1];
  EXPECT_EQ(command.path, cable.command.devnode);
  EXPECT_EQ(command.vendor_id, 0x1209);
  EXPECT_EQ(command.product_id, 0x0001);
  EXPECT_EQ(command.interface_number, 2);
  EXPECT_EQ(command.collections, (std::vector<HidUsage>{{0xFF01, 0x0010}}));

  bed.Uevent(cable.command.syspath, "remove");
  const auto all = sink.WaitFor(3);
  ASSERT_EQ(all.size(), 3u);
  const DeviceChangeRecord& removal = all[2];
  EXPECT_EQ(removal.event, DeviceChangeRecord::Event::kRemoval);
  EXPECT_EQ(removal.path, cable.command.devnode);
  EXPECT_EQ(removal.vendor_id, 0x1209);
  EXPECT_EQ(removal.product_id, 0x0001);
  EXPECT_EQ(removal.interface_number, 2);
  EXPECT_TRUE(removal.collections.empty());
}

// On a real unplug the USB parents may be gone from sysfs before the removal is read; the record still
// names the device and its interface. The first removal holds the monitor thread in its callback until
// the whole device has left sysfs, so the second one is read afterwards.
TEST(HotplugMonitorUmockdev, RemovalReadAfterTheDeviceLeftSysfsStillIdentifiesIt) {
  UmockdevHidBed bed;
  const auto cable = AddCableMouse(bed);
  std::mutex gate_mutex;
  std::condition_variable gate_opened;
  bool gate_open = false;
  RecordSink sink;
  auto record = sink.Callback();
  platform::HotplugMonitor monitor;
  ASSERT_TRUE(monitor.Start([&](const DeviceChangeRecord& change) {
    std::unique_lock lock(gate_mutex);
    gate_opened.wait_for(lock, std::chrono::seconds(5), [&] { return gate_open; });
    record(change);
  }));
  bed.Uevent(cable.pointer.syspath, "remove");
  bed.Uevent(cable.command.syspath, "remove");
  bed.RemoveDevice(cable.usb_syspath);
  {
    std::lock_guard lock(gate_mutex);
    gate_open = true;
  }
  gate_opened.notify_all();
  const auto records = sink.WaitFor(2);
  ASSERT_GE(records.size(), 2u);
  EXPECT_EQ(records[1].event, DeviceChangeRecord::Event::kRemoval);
  EXPECT_EQ(records[1].path, cable.command.devnode);
  EXPECT_EQ(records[1].vendor_id, 0x1209);
  EXPECT_EQ(records[1].product_id, 0x0001);
  EXPECT_EQ(records[1].interface_number, 2);
}

TEST(HotplugMonitorUmockdev, StopsPromptlyAndReportsNothingAfterwards) {
  UmockdevHidBed bed;
  RecordSink sink;
  platform::HotplugMonitor monitor;
  ASSERT_TRUE(monitor.Start(sink.Callback()));
  EXPECT_TRUE(monitor.Running());
  std::this_thread::sleep_for(std::chrono::milliseconds(20));  // let the thread block in poll
  const auto before = std::chrono::steady_clock::now();
  monitor.Stop();
  EXPECT_LT(std::chrono::steady_clock::now() - before, std::chrono::seconds(1));
  EXPECT_FALSE(monitor.Running());
  monitor.Stop();  // idempotent

  const auto cable = AddCableMouse(bed);  // announces its nodes
  std::this_thread::sleep_for(std::chrono::milliseconds(50));
  EXPECT_TRUE(sink.Now().empty());

  // It can be started again.
  ASSERT_TRUE(monitor.Start(sink.Callback()));
  bed.Uevent(cable.command.syspath, "add");
  EXPECT_EQ(sink.WaitFor(1).size(), 1u);
}

}  // namespace
