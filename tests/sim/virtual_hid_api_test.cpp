#include "sim/virtual_hid_api.h"

#include <gtest/gtest.h>

#include <thread>

#include "sim/virtual_mice.h"

namespace {

TEST(VirtualHidApi, EnumeratesInterfacesLikeRealDevices) {
  sim::VirtualHidApi api;
  auto cable = std::make_shared<sim::CableMouse>();
  auto receiver = std::make_shared<sim::Receiver>();
  api.Plug(cable);
  api.Plug(receiver);

  const auto all = api.Enumerate();
  ASSERT_EQ(all.size(), 4u);
  struct Expected {
    uint16_t product_id, usage_page, usage;
    int interface_number;
  };
  const Expected expected[] = {
      {sim::kSimCableProductId, 0x0001, 0x0002, 0},  // pointer collection: not a command interface
      {sim::kSimCableProductId, 0xFF01, 0x0010, 2},  // command interface of the cable mouse
      {sim::kSimReceiverProductId, 0x0001, 0x0002, 0},
      {sim::kSimReceiverProductId, 0x0001, 0x0000, 2},  // command interface of the receiver
  };
  for (size_t i = 0; i < all.size(); ++i) {
    SCOPED_TRACE(i);
    EXPECT_EQ(all[i].vendor_id, sim::kSimVendorId);
    EXPECT_EQ(all[i].product_id, expected[i].product_id);
    EXPECT_EQ(all[i].usage_page, expected[i].usage_page);
    EXPECT_EQ(all[i].usage, expected[i].usage);
    EXPECT_EQ(all[i].interface_number, expected[i].interface_number);
    EXPECT_EQ(all[i].path.rfind("sim:", 0), 0u) << "never a real node";
    for (size_t j = 0; j < i; ++j) EXPECT_NE(all[i].path, all[j].path);
  }
  EXPECT_EQ(api.Enumerate(sim::kSimVendorId, sim::kSimReceiverProductId).size(), 2u);
  EXPECT_TRUE(api.Enumerate(0x046D, 0).empty());

  api.Plug(cable);
  EXPECT_EQ(api.Enumerate().size(), 4u) << "plugging twice does nothing";
}

TEST(VirtualHidApi, PointerCollectionTakesNoCommands) {
  sim::VirtualHidApi api;
  auto cable = std::make_shared<sim::CableMouse>();
  api.Plug(cable);
  auto pointer = api.OpenPath(cable->PointerInterface()->Info().path);
  ASSERT_NE(pointer, nullptr);
  std::vector<uint8_t> request(33, 0);
  request[1] = 0x10;
  EXPECT_EQ(pointer->Write(request), -1);
  EXPECT_TRUE(cable->Mouse().ReceivedReports().empty());
}

TEST(VirtualHidApi, UnplugFailsOpenHandlesAndWakesAWaitingRead) {
  sim::VirtualHidApi api;
  auto cable = std::make_shared<sim::CableMouse>();
  api.Plug(cable);
  const std::string path = cable->CommandInterface()->Info().path;
  auto handle = api.OpenPath(path);
  auto kept = api.OpenPath(path);
  ASSERT_NE(handle, nullptr);
  EXPECT_EQ(api.OpenHandleCount(), 2);

  int read_result = 1;
  std::thread reader([&] {
    std::vector<uint8_t> buffer(64);
    read_result = handle->ReadTimeout(buffer, -1);  // waits without limit
  });
  std::this_thread::sleep_for(std::chrono::milliseconds(20));
  api.Unplug(cable);
  reader.join();
  EXPECT_EQ(read_result, -1);

  std::vector<uint8_t> request(33, 0);
  EXPECT_EQ(handle->Write(request), -1);
  EXPECT_TRUE(api.Enumerate().empty());
  EXPECT_EQ(api.OpenPath(path), nullptr);
  handle.reset();
  EXPECT_EQ(api.OpenHandleCount(), 1);

  api.Plug(cable);  // plugged in again: a new node, and a handle of the old one stays closed
  EXPECT_NE(cable->CommandInterface()->Info().path, path);
  auto fresh = api.OpenPath(cable->CommandInterface()->Info().path);
  ASSERT_NE(fresh, nullptr);
  EXPECT_EQ(fresh->Write(request), 33);
  EXPECT_EQ(kept->Write(request), -1);
  std::vector<uint8_t> buffer(64);
  EXPECT_EQ(kept->ReadTimeout(buffer, 0), -1);
}

TEST(VirtualHidApi, HandlesMayOutliveTheApi) {
  auto cable = std::make_shared<sim::CableMouse>();
  std::unique_ptr<device::HidDevice> handle;
  {
    sim::VirtualHidApi api;
    api.Plug(cable);
    handle = api.OpenPath(cable->CommandInterface()->Info().path);
  }
  std::vector<uint8_t> request(65, 0);
  EXPECT_EQ(handle->Write(request), 65);
  EXPECT_EQ(handle->OutputReportLength(), 65u);
}

// What a hotplug listener sees: one record per interface node, with what the product matches on.
TEST(VirtualHidApi, PlugUnplugAndUpdateModeAreReportedPerInterface) {
  sim::VirtualHidApi api;
  std::vector<sim::HotplugEvent> events;
  size_t enumerated_in_callback = 0;
  const int id = api.SubscribeHotplug([&](const sim::HotplugEvent& event) {
    events.push_back(event);
    enumerated_in_callback = api.Enumerate().size();  // no lock of the api is held
  });
  auto cable = std::make_shared<sim::CableMouse>();
  using Kind = sim::HotplugEvent::Kind;
  struct Expected {
    Kind kind;
    uint16_t usage_page;
    int interface_number;
  };
  auto check = [&](std::initializer_list<Expected> expected) {
    ASSERT_EQ(events.size(), expected.size());
    size_t i = 0;
    for (const Expected& e : expected) {
      SCOPED_TRACE(i);
      EXPECT_EQ(events[i].kind, e.kind);
      EXPECT_EQ(events[i].interface.vendor_id, sim::kSimVendorId);
      EXPECT_EQ(events[i].interface.product_id, sim::kSimCableProductId);
      EXPECT_EQ(events[i].interface.usage_page, e.usage_page);
      EXPECT_EQ(events[i].interface.interface_number, e.interface_number);
      ++i;
    }
    events.clear();
  };

  api.Plug(cable);
  check({{Kind::kArrival, 0x0001, 0}, {Kind::kArrival, 0xFF01, 2}});
  EXPECT_EQ(enumerated_in_callback, 2u);
  const std::string command_path = cable->CommandInterface()->Info().path;

  cable->SetUpdateMode(true);
  check({{Kind::kArrival, 0xFFEF, 3}});
  EXPECT_EQ(api.Enumerate().size(), 3u);
  cable->SetUpdateMode(true);
  EXPECT_TRUE(events.empty()) << "no change, no event";

  api.Unplug(cable);
  check({{Kind::kRemoval, 0x0001, 0}, {Kind::kRemoval, 0xFF01, 2}, {Kind::kRemoval, 0xFFEF, 3}});
  cable->SetUpdateMode(false);  // while unplugged: nothing to report
  EXPECT_TRUE(events.empty());

  api.Plug(cable);
  check({{Kind::kArrival, 0x0001, 0}, {Kind::kArrival, 0xFF01, 2}});
  EXPECT_NE(cable->CommandInterface()->Info().path, command_path);

  api.UnsubscribeHotplug(id);
  api.Unplug(cable);
  EXPECT_TRUE(events.empty());
}

TEST(VirtualHidApi, BootloaderInterfaceOpensOnlyInUpdateMode) {
  sim::VirtualHidApi api;
  auto receiver = std::make_shared<sim::Receiver>();
  receiver->SetUpdateMode(true);  // before plugging: shown from the start
  api.Plug(receiver);
  const device::HidInterfaceInfo info = receiver->BootloaderInterface()->Info();
  EXPECT_EQ(info.usage_page, sim::kUsagePageBootloader);
  EXPECT_EQ(info.usage, 0);
  EXPECT_EQ(info.product_id, sim::kSimReceiverProductId);
  auto handle = api.OpenPath(info.path);
  ASSERT_NE(handle, nullptr);
  EXPECT_EQ(handle->OutputReportLength(), 64u);

  receiver->SetUpdateMode(false);
  EXPECT_EQ(api.OpenPath(info.path), nullptr);
  std::vector<uint8_t> report(64, 0xFF);
  EXPECT_EQ(handle->Write(report), -1) << "the node is gone";
  EXPECT_EQ(api.Enumerate().size(), 2u);
}

}  // namespace
