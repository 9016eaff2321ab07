#include "sim/simulation.h"

#include <gtest/gtest.h>

#include "transport/hid_device_manager.h"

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

// The scenarios of --simulate: what enumeration shows, which mouse answers, and the latency it answers
// with.
TEST(Simulation, ScenariosPlugTheirDevices) {
  struct Case {
    const char* text;
    size_t interfaces;
    bool cable, receiver;
  };
  const Case cases[] = {
      {"cable", 2, true, false}, {"receiver", 2, false, true},      {"both", 4, true, true},
      {"none", 0, false, false}, {"receiver-away", 2, false, true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.text);
    const auto scenario = sim::ParseScenario(c.text);
    ASSERT_TRUE(scenario);
    sim::Simulation simulation = sim::CreateSimulation(*scenario, std::chrono::microseconds(250));
    EXPECT_EQ(simulation.api->Enumerate().size(), c.interfaces);
    EXPECT_EQ(simulation.cable != nullptr, c.cable);
    EXPECT_EQ(simulation.receiver != nullptr, c.receiver);
    EXPECT_EQ(simulation.mouse != nullptr, c.cable || c.receiver);
    if (simulation.cable) {
      EXPECT_EQ(&simulation.cable->Mouse(), simulation.mouse.get());
    }
    if (simulation.receiver) {
      EXPECT_EQ(&simulation.receiver->Mouse(), simulation.mouse.get());
      // Out of reach, the receiver has told so and answers nothing for the mouse.
      EXPECT_EQ(simulation.receiver->CommandInterface()->PendingInput(),
                std::string_view(c.text) == "receiver-away" ? 1u : 0u);
    }
  }
  EXPECT_FALSE(sim::ParseScenario("Cable"));
  EXPECT_FALSE(sim::ParseScenario(""));
}

TEST(Simulation, LatencyIsThatOfTheScenario) {
  sim::Simulation simulation = sim::CreateSimulation(sim::Scenario::kCable, std::chrono::milliseconds(40));
  auto handle = simulation.api->OpenPath(simulation.cable->CommandInterface()->Info().path);
  std::vector<uint8_t> request(33, 0);
  request[1] = 0x12;
  const auto start = std::chrono::steady_clock::now();
  ASSERT_EQ(handle->Write(request), 33);
  std::vector<uint8_t> answer(64);
  EXPECT_EQ(handle->ReadTimeout(answer, 0), 0) << "not at once";
  EXPECT_EQ(handle->ReadTimeout(answer, 5000), 64);
  EXPECT_GE(std::chrono::steady_clock::now() - start, std::chrono::milliseconds(40));
}

}  // namespace
