// The --simulate shortcuts: which key does what, and that each action really changes the virtual
// hardware the way the product will see it (enumeration, hotplug events, the mouse's and receiver's
// unprompted reports).
#include "app/simulator_controls.h"

#include <QtCore/qnamespace.h>
#include <gtest/gtest.h>

#include <mutex>
#include <sstream>
#include <string>
#include <vector>

#include "base/files.h"
#include "base/log.h"
#include "test_support/temp_dir.h"

namespace {

// Runs SimulatorControls against simulations built in the test process, with no window involved.
// An action enters through Run or, as a key, through HandleKey, and the tests compare the returned
// text with what the virtual devices then show: enumeration, hotplug events, queued reports or the
// mouse's state. Where a test needs a given mouse state, it takes a copy with State, edits it and
// writes it back with SetState before it runs the action. Checks follow an action without waiting,
// so its effects must be in place when the call returns.
constexpr unsigned kCtrlAlt = Qt::ControlModifier | Qt::AltModifier;

TEST(SimulatorActionForKey, OnlyExactlyCtrlAltWithTheFourLetters) {
  struct Case {
    const char* name;
    int key;
    unsigned modifiers;
    SimulatorAction action;
  };
  // The keypad row and the Shift and Meta rows pull in opposite directions: KeypadModifier has to
  // be ignored, while Shift or Meta must spoil the match. Neither plain equality with kCtrlAlt nor
  // a test that both bits are set would satisfy the whole table. The row with 'd' passes 0x64,
  // whereas Qt::Key_D is 0x44.
  const Case cases[] = {
      {"Ctrl+Alt+D presses the DPI button", Qt::Key_D, kCtrlAlt, SimulatorAction::kPressDpiButton},
      {"Ctrl+Alt+C toggles the cable", Qt::Key_C, kCtrlAlt, SimulatorAction::kToggleCable},
      {"Ctrl+Alt+V toggles the receiver", Qt::Key_V, kCtrlAlt, SimulatorAction::kToggleReceiver},
      {"Ctrl+Alt+R toggles the reach", Qt::Key_R, kCtrlAlt, SimulatorAction::kToggleReach},
      {"Ctrl+Alt+B shows the buttons", Qt::Key_B, kCtrlAlt, SimulatorAction::kShowButtons},
      {"Ctrl+Alt+M shows the lighting and the stages", Qt::Key_M, kCtrlAlt, SimulatorAction::kShowMouseState},
      {"Ctrl+Alt+F toggles the faults", Qt::Key_F, kCtrlAlt, SimulatorAction::kToggleFaults},
      {"the keypad flag does not matter", Qt::Key_D, kCtrlAlt | Qt::KeypadModifier,
       SimulatorAction::kPressDpiButton},
      {"plain D is typing", Qt::Key_D, 0, SimulatorAction::kNone},
      {"Ctrl+D alone is not ours", Qt::Key_D, Qt::ControlModifier, SimulatorAction::kNone},
      {"Alt+C alone is not ours", Qt::Key_C, Qt::AltModifier, SimulatorAction::kNone},
      {"Shift on top is another shortcut", Qt::Key_D, kCtrlAlt | Qt::ShiftModifier, SimulatorAction::kNone},
      {"Meta on top is another shortcut", Qt::Key_R, kCtrlAlt | Qt::MetaModifier, SimulatorAction::kNone},
      {"another letter", Qt::Key_X, kCtrlAlt, SimulatorAction::kNone},
      {"a lower-case code is no Qt key", 'd', kCtrlAlt, SimulatorAction::kNone},
      {"the modifier key itself", Qt::Key_Alt, kCtrlAlt, SimulatorAction::kNone},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(SimulatorActionForKey(c.key, c.modifiers), c.action) << c.name;
  }
}

// Everything the VirtualHidApi announces, as "+path" and "-path".
class HotplugRecorder {
 public:
  // The callback captures this, so the recorder must stay where it was built and must not outlive
  // the api. Subscribing in the body rather than in the initialiser list means mutex_ and events_
  // already exist if an event arrives at once.
  explicit HotplugRecorder(sim::VirtualHidApi& api) : api_(api) {
    id_ = api_.SubscribeHotplug([this](const sim::HotplugEvent& event) {
      std::lock_guard lock(mutex_);
      events_.push_back((event.kind == sim::HotplugEvent::Kind::kArrival ? "+" : "-") + event.interface.path);
    });
  }
  // Unsubscribes before the members go, so no later event is sent to a dead recorder. The tests
  // declare the recorder after the controls, which makes it the first of the two to be destroyed.
  ~HotplugRecorder() { api_.UnsubscribeHotplug(id_); }
  std::vector<std::string> Take() {
    std::lock_guard lock(mutex_);
    // Leaves an empty list behind, so the next Take returns just the events since this one.
    return std::exchange(events_, {});
  }

 private:
  sim::VirtualHidApi& api_;
  int id_ = 0;
  std::mutex mutex_;
  std::vector<std::string> events_;
};

// Counts interfaces, not devices: one plugged device may contribute several, so the tests compare
// with a count taken beforehand instead of a fixed number.
size_t Interfaces(sim::VirtualHidApi& api, uint16_t product_id) {
  return api.Enumerate(sim::kSimVendorId, product_id).size();
}

TEST(SimulatorControls, CableAndReceiverUnplugAndReplugThroughTheApi) {
  struct Case {
    const char* name;
    SimulatorAction action;
    uint16_t product_id;
    uint16_t other_product_id;
    const char* unplugged_text;
    const char* replugged_text;
  };
  const Case cases[] = {
      {"cable", SimulatorAction::kToggleCable, sim::kSimCableProductId, sim::kSimReceiverProductId,
       "simulate: cable unplugged", "simulate: cable replugged"},
      {"receiver", SimulatorAction::kToggleReceiver, sim::kSimReceiverProductId, sim::kSimCableProductId,
       "simulate: receiver unplugged", "simulate: receiver replugged"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    SimulatorControls controls(sim::CreateSimulation(sim::Scenario::kBoth, std::chrono::microseconds(0)));
    sim::VirtualHidApi& api = *controls.Simulation().api;
    const size_t shown = Interfaces(api, c.product_id);
    const size_t other_shown = Interfaces(api, c.other_product_id);
    // With nothing enumerated at the start, the later comparisons would hold as zero against zero
    // and prove nothing.
    ASSERT_GT(shown, 0u);
    // Subscribed after the simulation is built, so the list holds only what the toggles below
    // cause.
    HotplugRecorder hotplug(api);

    EXPECT_EQ(controls.Run(c.action), c.unplugged_text);
    EXPECT_EQ(Interfaces(api, c.product_id), 0u);
    EXPECT_EQ(Interfaces(api, c.other_product_id), other_shown) << "the other device stays";
    std::vector<std::string> events = hotplug.Take();
    // An ASSERT, because an empty list would let the sign check in the loop below pass without
    // looking at anything.
    ASSERT_EQ(events.size(), shown) << "one removal per interface, for the window's hotplug path";
    for (const std::string& e : events) EXPECT_EQ(e[0], '-') << e;

    EXPECT_EQ(controls.Run(c.action), c.replugged_text);
    EXPECT_EQ(Interfaces(api, c.product_id), shown);
    events = hotplug.Take();
    ASSERT_EQ(events.size(), shown);
    for (const std::string& e : events) EXPECT_EQ(e[0], '+') << e;

    // A third run shows that the replug put the toggle back to its starting state, not just the
    // device.
    EXPECT_EQ(controls.Run(c.action), c.unplugged_text) << "and it keeps toggling";
    EXPECT_EQ(Interfaces(api, c.product_id), 0u);
  }
}

// One waiting input report of the handle, or an empty vector.
std::vector<uint8_t> ReadOne(device::HidDevice& handle) {
  std::vector<uint8_t> report(65, 0);
  const int n = handle.ReadTimeout(report, 20);
  // A timeout or an error leaves n at zero or below and gives an empty vector; a negative n cast
  // straight to size_t would ask for a huge one.
  report.resize(n > 0 ? size_t(n) : 0);
  return report;
}

// The faults of --simulate-fault go off and on again from the keyboard; without any given, the key
// turns on every fault of an answer.
TEST(SimulatorControls, FaultsGoOffAndOnAgain) {
  sim::FaultPlan given;
  given.faults = {sim::Fault::kBadStatus};
  sim::Simulation simulation = sim::CreateSimulation(sim::Scenario::kCable, std::chrono::microseconds(0));
  // The plan goes to the mouse here and to the controls below: the first makes the faults active
  // from the start, the second tells the controls what is on, so that their first toggle switches
  // off and the next one restores bad-status alone.
  sim::ApplyFaultPlan(*simulation.mouse, given);
  SimulatorControls controls(simulation, given);
  auto handle = simulation.api->OpenPath(simulation.cable->CommandInterface()->Info().path);
  ASSERT_TRUE(handle);
  // The status byte of two answers in a row: one of them faulted while the faults are on.
  auto statuses = [&] {
    std::string seen;
    for (int i = 0; i < 2; ++i) {
      std::vector<uint8_t> request(33, 0);
      request[1] = 0x12;
      handle->Write(request);
      std::vector<uint8_t> answer(64, 0);
      // At least two bytes must arrive before answer[1] means anything; a shorter or absent answer
      // is noted as "-". std::to_string turns the byte into its number, so a status of 1 adds the
      // character "1".
      seen += handle->ReadTimeout(answer, 100) > 1 ? std::to_string(answer[1]) : "-";
    }
    return seen;
  };
  // The first answer is right (0) and the second faulted (1). With the faults off the same two
  // requests give "00".
  EXPECT_EQ(statuses(), "01");
  EXPECT_EQ(controls.Run(SimulatorAction::kToggleFaults),
            "simulate: the mouse answers every report rightly again");
  EXPECT_EQ(statuses(), "00");
  EXPECT_EQ(controls.Run(SimulatorAction::kToggleFaults),
            "simulate: the mouse answers every other report wrongly: bad-status");
  EXPECT_EQ(statuses(), "01");

  // Built without a plan, these controls start with the faults off, so the first toggle switches
  // on, the reverse of the case above.
  SimulatorControls plain(sim::CreateSimulation(sim::Scenario::kCable, std::chrono::microseconds(0)));
  EXPECT_EQ(plain.Run(SimulatorAction::kToggleFaults),
            "simulate: the mouse answers every other report wrongly: "
            "garbage,no-answer,bad-status,flood,late-answer");
}

TEST(SimulatorControls, ShowButtonsLogsTheTableAndTheMacroSlots) {
  SimulatorControls controls(sim::CreateSimulation(sim::Scenario::kCable, std::chrono::microseconds(0)));
  sim::MouseState state = controls.Simulation().mouse->State();
  // Fills a single slot; the expected text lists that slot alone, its bytes as two-digit hex in
  // stored order.
  state.settings.macros[3] = {3, 0x30, 0x78, 0x00, 0x04};
  controls.Simulation().mouse->SetState(state);
  EXPECT_EQ(controls.Run(SimulatorAction::kShowButtons),
            "simulate: button table [0] 10 01 00 [1] 10 02 00 [2] 10 04 00 [3] 10 08 00 [4] 10 10 00 "
            "[5] 40 01 00 [6] 00 00 00 [7] 00 00 00 [8] 00 00 00; macro slot 3: 03 30 78 00 04");
}

TEST(SimulatorControls, TheMouseStateIsShownAsTheMouseHoldsIt) {
  SimulatorControls controls(sim::CreateSimulation(sim::Scenario::kCable, std::chrono::microseconds(0)));
  sim::MouseState state = controls.Simulation().mouse->State();
  state.settings.light_mode = 2;
  // The index equals light_mode, so the edited colour belongs to the mode being reported. It is
  // printed as stored: 0x00FF00 appears as 00FF00, second in the list.
  state.settings.lights[2].colours[1] = 0x00FF00;
  controls.Simulation().mouse->SetState(state);
  EXPECT_EQ(
      controls.Run(SimulatorAction::kShowMouseState),
      "simulate: mouse lighting mode 2, brightness 4, speed 2, colours 0000FF 00FF00 FF0000 FFFF00 00FFFF "
      "FF00FF FFFFFF; DPI stages 6, stage 1, codes 15 31 47 63 127 519");
}

TEST(SimulatorControls, ReachTogglesTheLinkAndTheReceiverSaysSo) {
  SimulatorControls controls(sim::CreateSimulation(sim::Scenario::kReceiver, std::chrono::microseconds(0)));
  sim::Receiver& receiver = *controls.Simulation().receiver;
  // Opened before the reach changes, so that the receiver's unprompted report has a handle to wait
  // in.
  auto handle = controls.Simulation().api->OpenPath(receiver.CommandInterface()->Info().path);
  ASSERT_TRUE(handle);

  EXPECT_EQ(controls.Run(SimulatorAction::kToggleReach), "simulate: wireless mouse out of reach");
  EXPECT_FALSE(receiver.MouseInReach());
  std::vector<uint8_t> link = ReadOne(*handle);
  // ReadOne returns an empty vector when no report came, so the size is checked before the bytes
  // are indexed.
  ASSERT_GE(link.size(), 2u);
  EXPECT_EQ(link[0], 0xC0);
  EXPECT_EQ(link[1], 0) << "link down";

  EXPECT_EQ(controls.Run(SimulatorAction::kToggleReach), "simulate: wireless mouse back in reach");
  EXPECT_TRUE(receiver.MouseInReach());
  link = ReadOne(*handle);
  ASSERT_GE(link.size(), 2u);
  EXPECT_EQ(link[0], 0xC0);
  EXPECT_EQ(link[1], 1) << "link up";

  // Unplugged, the mouse still walks away; after replugging the receiver knows it is gone.
  controls.Run(SimulatorAction::kToggleReceiver);
  EXPECT_EQ(controls.Run(SimulatorAction::kToggleReach),
            "simulate: wireless mouse out of reach (receiver unplugged)");
  controls.Run(SimulatorAction::kToggleReceiver);
  // Reach is kept apart from the plug: the replug restores the receiver without bringing the mouse
  // back.
  EXPECT_FALSE(receiver.MouseInReach());
}

TEST(SimulatorControls, DpiButtonMovesTheStageAndNotifiesTheLinks) {
  SimulatorControls controls(sim::CreateSimulation(sim::Scenario::kBoth, std::chrono::microseconds(0)));
  sim::VirtualMouse& mouse = *controls.Simulation().mouse;
  sim::MouseState state = mouse.State();
  // Three stages starting from index 1 make the second press wrap: 1 goes to 2, then 2 goes to 0.
  state.settings.dpi_count = 3;
  state.settings.dpi_index = 1;
  mouse.SetState(state);
  std::mutex mutex;
  std::vector<std::vector<uint8_t>> notifications;
  // The sink refers to the local mutex and list, which are destroyed before the controls and their
  // mouse; it therefore has to be removed before the test ends.
  const int sink = mouse.AddNotificationSink([&](const std::vector<uint8_t>& report) {
    std::lock_guard lock(mutex);
    notifications.push_back(report);
    return true;
  });

  EXPECT_EQ(controls.Run(SimulatorAction::kPressDpiButton), "simulate: DPI button pressed, dpi_index 2");
  EXPECT_EQ(mouse.State().settings.dpi_index, 2);
  EXPECT_EQ(controls.Run(SimulatorAction::kPressDpiButton), "simulate: DPI button pressed, dpi_index 0");
  {
    std::lock_guard lock(mutex);
    // In the second byte the high half follows dpi_index and the low half matches dpi_count: index
    // 2 of 3 stages gives 0x23, index 0 gives 0x03.
    const std::vector<std::vector<uint8_t>> expected{{0xC2, 0x23}, {0xC2, 0x03}};
    EXPECT_EQ(notifications, expected);
  }
  EXPECT_EQ(controls.Simulation().cable->CommandInterface()->PendingInput(), 2u)
      << "the host's side sees both";

  // Nothing carries the report any more: the mouse moves on, and the line says why nothing follows.
  controls.Run(SimulatorAction::kToggleCable);
  controls.Run(SimulatorAction::kToggleReach);
  // The stage still advances from 0 to 1. The test's own sink is registered at this point and
  // returns true, yet it does not count as a link to the host.
  EXPECT_EQ(controls.Run(SimulatorAction::kPressDpiButton),
            "simulate: DPI button pressed, dpi_index 1 (no link to the host)");
  mouse.RemoveNotificationSink(sink);
}

TEST(SimulatorControls, AShortcutWhoseDeviceIsMissingChangesNothing) {
  struct Case {
    const char* name;
    sim::Scenario scenario;
    SimulatorAction action;
    const char* text;
  };
  const Case cases[] = {
      {"no cable", sim::Scenario::kReceiver, SimulatorAction::kToggleCable, "simulate: no cable mouse"},
      {"no receiver to unplug", sim::Scenario::kCable, SimulatorAction::kToggleReceiver,
       "simulate: no receiver"},
      {"no receiver, no reach", sim::Scenario::kCable, SimulatorAction::kToggleReach,
       "simulate: no receiver"},
      {"no mouse at all", sim::Scenario::kNone, SimulatorAction::kPressDpiButton,
       "simulate: no mouse to press the DPI button of"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    SimulatorControls controls(sim::CreateSimulation(c.scenario, std::chrono::microseconds(0)));
    // The count may be zero here, as the test only asks that the action leaves it unchanged.
    const size_t shown = controls.Simulation().api->Enumerate().size();
    HotplugRecorder hotplug(*controls.Simulation().api);
    EXPECT_EQ(controls.Run(c.action), c.text);
    EXPECT_EQ(controls.Simulation().api->Enumerate().size(), shown);
    EXPECT_TRUE(hotplug.Take().empty());
  }
  SimulatorControls none(sim::CreateSimulation(sim::Scenario::kNone));
  // The result tells whether the key belongs to the simulator, not whether a device changed.
  EXPECT_TRUE(none.HandleKey(Qt::Key_C, kCtrlAlt)) << "still our key: the window must not pass it on";
  EXPECT_FALSE(none.HandleKey(Qt::Key_C, Qt::ControlModifier));
  EXPECT_EQ(none.Run(SimulatorAction::kNone), "");
}

TEST(SimulatorControls, EachActionLogsOneInfoLine) {
  TempDir dir;
  const std::filesystem::path file = dir.path() / "simctl.log";
  ASSERT_TRUE(LogOpenFile(file));
  SimulatorControls controls(sim::CreateSimulation(sim::Scenario::kBoth, std::chrono::microseconds(0)));
  // The order of the keys shapes the expected lines: with the cable and receiver already
  // unplugged, the reach line gains its suffix and the DPI press finds no link.
  EXPECT_TRUE(controls.HandleKey(Qt::Key_C, kCtrlAlt));
  EXPECT_TRUE(controls.HandleKey(Qt::Key_V, kCtrlAlt));
  EXPECT_TRUE(controls.HandleKey(Qt::Key_R, kCtrlAlt));
  EXPECT_TRUE(controls.HandleKey(Qt::Key_D, kCtrlAlt));
  // A declined key must log nothing; the exact line count below would expose a fifth line.
  EXPECT_FALSE(controls.HandleKey(Qt::Key_D, 0));
  // Closed before reading, so that the file is complete when its lines are counted.
  LogClose();

  std::string bytes;
  ASSERT_TRUE(ReadFileBytes(file, bytes));
  std::istringstream text(bytes);
  std::vector<std::string> lines;
  for (std::string line; std::getline(text, line);) lines.push_back(line);
  const char* const expected[] = {"[Info] simulate: cable unplugged", "[Info] simulate: receiver unplugged",
                                  "[Info] simulate: wireless mouse out of reach (receiver unplugged)",
                                  "[Info] simulate: DPI button pressed, dpi_index 2 (no link to the host)"};
  ASSERT_EQ(lines.size(), std::size(expected));
  for (size_t i = 0; i < lines.size(); ++i) {
    // Searches within the line, which leaves room for anything the log writes ahead of the level.
    EXPECT_NE(lines[i].find(expected[i]), std::string::npos) << lines[i];
  }
}

}  // namespace
