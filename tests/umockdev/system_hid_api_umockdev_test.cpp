// SystemHidApi and HidDeviceManager over the real hidapi, against emulated nodes.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <tuple>

#include "transport/command_report.h"
#include "transport/hid_device_manager.h"
#include "transport/system_hid_api.h"
#include "umockdev_fixture.h"

namespace {

using test_support::UmockdevHidBed;
using umockdev_test::AddCableMouse;
using umockdev_test::AddReceiver;

// Sends enumeration, opening and command transactions through hidapi to emulated nodes, then
// compares what the host side received with what the virtual mouse saw. Key flattens an interface
// into a tuple with the path first, so that lists can be sorted and compared whole. The manager
// tests share one order: add a device, open its command node through OpenManager, add the entry,
// call SetOpen(true), then send. A request buffer doubles as the answer buffer, so the bytes
// checked after SendCommand are the mouse's reply.
auto Key(const device::HidInterfaceInfo& i) {
  return std::make_tuple(i.path, i.vendor_id, i.product_id, i.release_number, i.usage_page, i.usage,
                         i.interface_number);
}

TEST(SystemHidApiUmockdev, EnumeratesIdsUsagesInterfacesAndReleaseNumbers) {
  UmockdevHidBed bed;
  const auto cable = AddCableMouse(bed, 0x0105);
  const auto receiver = AddReceiver(bed, 0x0102);
  device::SystemHidApi api;
  ASSERT_TRUE(api.Usable());

  // decltype does not evaluate Key({}); it only names the tuple type, so the vectors follow when a
  // field is added to Key.
  std::vector<decltype(Key({}))> found;
  for (const auto& info : api.Enumerate()) found.push_back(Key(info));
  // Enumeration order is not part of the check. The expected rows are not sorted, so they have to
  // be listed in ascending order of devnode.
  std::sort(found.begin(), found.end());
  const std::vector<decltype(Key({}))> expected = {
      {cable.pointer.devnode, 0x1209, 0x0001, 0x0105, 0x0001, 0x0002, 0},
      {cable.command.devnode, 0x1209, 0x0001, 0x0105, 0xFF01, 0x0010, 2},
      {receiver.pointer.devnode, 0x1209, 0x0002, 0x0102, 0x0001, 0x0002, 0},
      {receiver.command.devnode, 0x1209, 0x0002, 0x0102, 0x0001, 0x0000, 2},
  };
  EXPECT_EQ(found, expected);

  const auto only_receiver = api.Enumerate(0x1209, 0x0002);
  ASSERT_EQ(only_receiver.size(), 2u);
  for (const auto& info : only_receiver) EXPECT_EQ(info.product_id, 0x0002);
  EXPECT_TRUE(api.Enumerate(0x1209, 0x7777).empty());
}

TEST(SystemHidApiUmockdev, OpenedNodeKnowsItsOutputReportLength) {
  UmockdevHidBed bed;
  const auto cable = AddCableMouse(bed);
  const auto receiver = AddReceiver(bed);
  auto api = test_support::MakeEmulatedOnlyHidApi(bed);
  auto cable_device = api->OpenPath(cable.command.devnode);
  auto receiver_device = api->OpenPath(receiver.command.devnode);
  ASSERT_NE(cable_device, nullptr);
  ASSERT_NE(receiver_device, nullptr);
  EXPECT_EQ(cable_device->OutputReportLength(), 65u);  // report id + 64, from the sysfs descriptor
  EXPECT_EQ(receiver_device->OutputReportLength(), 33u);
}

// The binary does not link forbid_real_hid.cpp (it must open emulated nodes); this guard takes its place.
TEST(SystemHidApiUmockdevDeathTest, OpeningANodeOutsideTheTestbedAborts) {
  // In this style the child process runs the test binary again from the start instead of
  // continuing after a fork, so threads of the parent cannot leave locks held in it. The bed is
  // built inside the statement and so belongs to the child.
  GTEST_FLAG_SET(death_test_style, "threadsafe");
  EXPECT_DEATH(
      {
        UmockdevHidBed bed;
        test_support::MakeEmulatedOnlyHidApi(bed)->OpenPath("/dev/hidraw0");
      },
      "not an emulated node");
}

// A manager whose only entry is the given emulated command interface, opened through hidapi.
struct ManagerOnNode {
  // The entry is declared after the manager and is therefore destroyed before it.
  std::unique_ptr<HidDeviceManager> manager;
  HidDeviceEntry entry;
};

// When no interface has this devnode, or opening fails, the function still returns, so callers
// assert that entry.device is not null before using it. The tests pass mode 0 for the cable and 1
// for the receiver.
ManagerOnNode OpenManager(const UmockdevHidBed& bed, const std::string& devnode, int mode) {
  ManagerOnNode result;
  result.manager = std::make_unique<HidDeviceManager>(test_support::MakeEmulatedOnlyHidApi(bed));
  for (const auto& info : result.manager->EnumerateInterfaces()) {
    // The device's pointer interface is enumerated as well and has to be passed over.
    if (info.path != devnode) continue;
    EXPECT_TRUE(result.manager->OpenEntry(info, 0, mode, &result.entry));
  }
  return result;
}

TEST(HidDeviceManagerUmockdev, GetDeviceInfoTravelsThroughHidapiBothWays) {
  UmockdevHidBed bed;
  const auto cable = AddCableMouse(bed);
  sim::MouseState state;
  state.device_id = "K7Q2";
  state.sensor_id = 77;
  cable.mouse->SetState(state);

  ManagerOnNode m = OpenManager(bed, cable.command.devnode, 0);
  ASSERT_NE(m.entry.device, nullptr);
  // This already sends one request to the mouse, which is why two reports are expected below and
  // the one from SendCommand is at index 1.
  ASSERT_TRUE(m.manager->ReadDeviceInfo(m.entry));
  EXPECT_EQ(std::string(reinterpret_cast<const char*>(&m.entry.identity_answer[4]), 4), "K7Q2");
  EXPECT_EQ(m.entry.identity_answer[10], 77);

  m.manager->AddEntry(m.entry);
  m.manager->SetOpen(true);
  CommandReport request = CommandReport::Request(sim::kCommandGetDeviceInfo);
  request.bytes[5] = 0x80;  // a data byte, so the checksum is not trivially 0
  request.bytes[6] = 0x81;
  // The answer overwrites the request in place: bytes 5 and 6, set to 0x80 and 0x81 above, come
  // back as part of the device id at bytes 4 to 7.
  ASSERT_TRUE(m.manager->SendCommand(request.bytes.data(), request.length));
  EXPECT_EQ(request.bytes[0], sim::kCommandGetDeviceInfo);
  EXPECT_EQ(request.bytes[1], 0);
  EXPECT_EQ(std::string(reinterpret_cast<const char*>(&request.bytes[4]), 4), "K7Q2");

  // The mouse got the framed request: report id, command, data, checksum, padded to the 65-byte output
  // report the descriptor declares.
  const auto received = cable.mouse->ReceivedReports();
  ASSERT_EQ(received.size(), 2u);
  const auto& sent = received[1];
  // The fixed indexes up to 32 and the begin() + 33 below need this length, so a shorter report
  // must end the test here.
  ASSERT_EQ(sent.size(), 65u);
  EXPECT_EQ(sent[0], 0);
  EXPECT_EQ(sent[1], sim::kCommandGetDeviceInfo);
  EXPECT_EQ(sent[32], 0x01);  // (0x80 + 0x81) mod 256
  EXPECT_TRUE(std::all_of(sent.begin() + 33, sent.end(), [](uint8_t b) { return b == 0; }));
  EXPECT_EQ(bed.Written(cable.command.devnode), received);
}

// Answers come back one report per read even when commands follow each other at once: the device side
// of a node is a stream, and merged answers would shift every later transaction by one.
TEST(HidDeviceManagerUmockdev, BackToBackCommandsEachGetTheirOwnAnswer) {
  UmockdevHidBed bed;
  const auto receiver = AddReceiver(bed);
  // Without a delay the answers follow the requests as closely as possible, which is when two of
  // them could merge.
  receiver.mouse->SetLatency(std::chrono::microseconds(0));
  ManagerOnNode m = OpenManager(bed, receiver.command.devnode, 1);
  ASSERT_NE(m.entry.device, nullptr);
  m.manager->AddEntry(m.entry);
  m.manager->SetOpen(true);
  // A different battery value in each round exposes a shift: if an answer were left over, the
  // round for 11 would read 10.
  for (uint8_t battery = 10; battery < 30; ++battery) {
    sim::MouseState state = receiver.mouse->State();
    state.battery_first = battery;
    receiver.mouse->SetState(state);
    CommandReport request = CommandReport::Request(sim::kCommandGetDeviceInfo);
    ASSERT_TRUE(m.manager->SendCommand(request.bytes.data(), request.length)) << int(battery);
    EXPECT_EQ(request.bytes[12], battery);
  }
  std::array<uint8_t, 64> extra{};
  // A result of 0 means that 20 ms passed without a report, so the twenty requests produced no
  // surplus answer.
  EXPECT_EQ(m.entry.device->ReadTimeout(extra, 20), 0) << "an answer was left over";
}

TEST(HidDeviceManagerUmockdev, SilentMouseFailsTheTransaction) {
  UmockdevHidBed bed;
  const auto cable = AddCableMouse(bed);
  cable.mouse->InjectFault(sim::Fault::kNoAnswer, sim::VirtualMouse::kAlways);
  ManagerOnNode m = OpenManager(bed, cable.command.devnode, 0);
  ASSERT_NE(m.entry.device, nullptr);
  // Keeps the wait for an answer that will not come short.
  m.manager->SetAnswerReadTimeoutMs(2);
  m.manager->AddEntry(m.entry);
  m.manager->SetOpen(true);
  CommandReport request = CommandReport::Request(sim::kCommandGetDeviceInfo);
  EXPECT_FALSE(m.manager->SendCommand(request.bytes.data(), request.length));
  // One report in total shows that opening the node sends nothing and that the failed command is
  // not sent again.
  EXPECT_EQ(cable.mouse->ReceivedReports().size(), 1u);
}

}  // namespace
