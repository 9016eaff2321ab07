#include "sim/simulation.h"

#include <gtest/gtest.h>

#include <algorithm>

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

// Another model than the default: its own ids on the connections it has, its identity in the answer,
// and no device for a connection it lacks.
TEST(Simulation, TheDevicesAreThoseOfTheirModel) {
  sim::VirtualModel model;
  model.cable = sim::VirtualUsbIds{0x1234, 0x0042};
  model.receiver.reset();
  model.device_id = "M002";
  model.sensor_id = 53;
  model.report_rate_capability = 0x00;
  model.has_lights = false;
  model.dpi_codes = {8, 16, 24, 32, 64, 160};
  sim::Simulation simulation =
      sim::CreateSimulation(sim::Scenario::kBoth, model, std::chrono::microseconds(0));
  ASSERT_NE(simulation.cable, nullptr);
  EXPECT_EQ(simulation.receiver, nullptr);
  EXPECT_EQ(simulation.api->Enumerate().size(), 2u) << "the cable's pointer and command interfaces";
  const sim::MouseState state = simulation.mouse->State();
  EXPECT_FALSE(state.has_lights);
  EXPECT_EQ(state.settings.dpi_x, model.dpi_codes);
  EXPECT_EQ(state.factory.dpi_y, model.dpi_codes) << "a reset keeps the model's stages";

  HidDeviceManager manager(simulation.api);
  const auto interfaces = manager.EnumerateInterfaces(0x1234);
  ASSERT_EQ(interfaces.size(), 2u);
  const auto command = std::find_if(interfaces.begin(), interfaces.end(), IsCommandInterface);
  ASSERT_NE(command, interfaces.end());
  EXPECT_EQ(command->product_id, 0x0042);
  HidDeviceEntry entry;
  ASSERT_TRUE(manager.OpenEntry(*command, 0, 0, &entry));
  ASSERT_TRUE(manager.ReadDeviceInfo(entry));
  EXPECT_EQ(std::string(entry.identity_answer.begin() + 4, entry.identity_answer.begin() + 8), "M002");
  EXPECT_EQ(entry.identity_answer[10], 53) << "sensor";
  EXPECT_EQ(entry.identity_answer[11], 0x00) << "report-rate capability";

  EXPECT_EQ(sim::CreateSimulation(sim::Scenario::kReceiver, model).mouse, nullptr) << "no receiver to plug";
  // The default model is the default mouse.
  const sim::MouseState standard = sim::MouseStateOf(sim::VirtualModel{});
  EXPECT_EQ(standard.settings, sim::MouseState{}.settings);
  EXPECT_EQ(standard.factory, sim::MouseState{}.factory);
  EXPECT_EQ(standard.device_id, sim::MouseState{}.device_id);
  EXPECT_EQ(standard.sensor_id, sim::MouseState{}.sensor_id);
  EXPECT_EQ(standard.report_rate_capability, sim::MouseState{}.report_rate_capability);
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
