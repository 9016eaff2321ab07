#include "sim/simulation.h"

#include <gtest/gtest.h>

#include "device/hid_device_manager.h"

namespace {

bool IsCommandInterface(const device::HidInterfaceInfo& info) {
  return (info.usage_page == 0x0001 && info.usage == 0x0000) ||
         (info.usage_page == 0xFF01 && info.usage == 0x0010);
}

// What discovery will do with the simulated hardware: find the command interfaces by usage, open them,
// and ask each for its identity through the real transport.
TEST(Simulation, BothDevicesIdentifyThroughTheTransport) {
  sim::Simulation simulation = sim::CreateSimulation();
  HidDeviceManager manager(simulation.api);
  int found = 0;
  for (const device::HidInterfaceInfo& info : manager.EnumerateInterfaces(sim::kSimVendorId)) {
    if (!IsCommandInterface(info)) continue;
    HidDeviceEntry entry;
    ASSERT_TRUE(
        manager.OpenEntry(info, found, info.product_id == sim::kSimReceiverProductId ? 1 : 0, &entry));
    ASSERT_TRUE(manager.ReadDeviceInfo(entry)) << info.path;
    EXPECT_EQ(std::string(entry.identity_answer.begin() + 4, entry.identity_answer.begin() + 8), "M001");
    EXPECT_EQ(entry.identity_answer[14], 1) << "link flag";
    ++found;
  }
  EXPECT_EQ(found, 2);
  EXPECT_EQ(simulation.cable->Mouse().ReceivedReports().size(), 1u);
  EXPECT_EQ(simulation.receiver->Mouse().ReceivedReports().size(), 1u);

  sim::Simulation wireless_only = sim::CreateSimulation(false, true);
  EXPECT_EQ(wireless_only.cable, nullptr);
  EXPECT_EQ(wireless_only.api->Enumerate().size(), 2u);
}

}  // namespace
