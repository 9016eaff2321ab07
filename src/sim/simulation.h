// The virtual hardware of `korvane --simulate` and of the end-to-end tests.
#pragma once

#include <chrono>
#include <memory>
#include <optional>
#include <string_view>

#include "sim/virtual_hid_api.h"
#include "sim/virtual_mice.h"
#include "sim/virtual_model.h"

namespace sim {

struct Simulation {
  std::shared_ptr<VirtualHidApi> api;
  std::shared_ptr<CableMouse> cable;   // nullptr when not plugged
  std::shared_ptr<Receiver> receiver;  // nullptr when not plugged
  // The mouse of the scenario (cable or wireless; in kBoth one mouse serves both). nullptr for kNone.
  std::shared_ptr<VirtualMouse> mouse;
};

// What --simulate plugs in.
enum class Scenario {
  kCable,         // a mouse on its cable
  kReceiver,      // a receiver with its wireless mouse in reach
  kBoth,          // the same mouse on its cable and behind its receiver (the cable wins)
  kNone,          // the virtual HID with nothing plugged
  kReceiverAway,  // a receiver whose wireless mouse is out of reach
};

// "cable", "receiver", "both", "none", "receiver-away"; nullopt for anything else.
std::optional<Scenario> ParseScenario(std::string_view text);
// Whether the scenario plugs a cable mouse, a receiver.
bool UsesCable(Scenario scenario);
bool UsesReceiver(Scenario scenario);

// Creates the devices of the scenario for the model (its ids, and a mouse of MouseStateOf(model)),
// answering after `latency` per report, and plugs them; a connection the model lacks is not plugged.
// Install `api` with HidDeviceManager::InstallProcessHidApi before the manager's first use; the api
// keeps the devices it has plugged alive.
Simulation CreateSimulation(Scenario scenario, const VirtualModel& model,
                            std::chrono::microseconds latency = std::chrono::milliseconds(1));
// The same for the default model.
Simulation CreateSimulation(Scenario scenario,
                            std::chrono::microseconds latency = std::chrono::milliseconds(1));

// The first form, kept for its callers: a cable mouse and a receiver, each with a mouse of its own.
Simulation CreateSimulation(bool plug_cable = true, bool plug_receiver = true);

}  // namespace sim
