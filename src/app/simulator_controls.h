// The developer shortcuts of `korvane --simulate`: what a user does to the virtual hardware (press the
// mouse's DPI button, pull a cable, carry the wireless mouse away) from the main window's keyboard.
// They exist only under --simulate; nothing here touches a real device.
#pragma once

#include <mutex>
#include <string>

#include "sim/fault_plan.h"
#include "sim/simulation.h"

enum class SimulatorAction {
  kNone,
  kPressDpiButton,  // Ctrl+Alt+D
  kToggleCable,     // Ctrl+Alt+C: unplug / replug the cable mouse
  kToggleReceiver,  // Ctrl+Alt+V: unplug / replug the receiver
  kToggleReach,     // Ctrl+Alt+R: the wireless mouse leaves / re-enters the receiver's reach
  kShowButtons,     // Ctrl+Alt+B: logs the mouse's button table (slots 0-8) and its macro slots
  kShowMouseState,  // Ctrl+Alt+M: logs the mouse's lighting effect and DPI stages
  kToggleFaults,    // Ctrl+Alt+F: the mouse's faulty answers (--simulate-fault) stop / start again
};

// The action of a key press: `qt_key` and `modifiers` as DUI::KeyInput carries them (Qt::Key and
// Qt::KeyboardModifiers values). Exactly Ctrl+Alt must be held (Shift or Meta as well: kNone); the
// keypad flag is ignored. kNone for every other key.
SimulatorAction SimulatorActionForKey(int qt_key, unsigned modifiers);

// Owns the toggling state over the devices of one simulation, all of them plugged and in reach at the
// start (as sim::CreateSimulation leaves them), with the faults of `faults` (--simulate-fault) on from
// the start. Ctrl+Alt+F turns the faulty answers off and on again; without any given it turns on
// every fault of an answer (garbage, no-answer, bad-status, flood, late-answer). Each action changes the
// virtual hardware and logs one Info line "simulate: ..."; the product learns of it the way it learns of real
// hardware: hotplug events of the VirtualHidApi (delivered on the calling thread to its subscribers, which
// only post to the UI thread), and the mouse's and receiver's own reports, read by the worker's poll.
//
// Threads: every member from any thread; actions are serialised. Calling from inside a hotplug
// callback of the same api is not allowed (the callbacks run under this object's lock).
class SimulatorControls {
 public:
  explicit SimulatorControls(sim::Simulation simulation, sim::FaultPlan faults = {});

  // Runs the action. Returns the text it logged (without the level); empty for kNone, which does and
  // logs nothing. An action whose device the scenario lacks changes nothing and says so.
  std::string Run(SimulatorAction action);
  // SimulatorActionForKey, then Run. True when the key was one of the shortcuts (the caller consumes
  // it), whatever the action could do.
  bool HandleKey(int qt_key, unsigned modifiers);

  bool CablePlugged() const;
  bool ReceiverPlugged() const;
  const sim::Simulation& Simulation() const { return simulation_; }

 private:
  std::string PressDpiButton();
  std::string ToggleCable();
  std::string ToggleReceiver();
  std::string ToggleReach();
  std::string ToggleFaults();
  std::string ShowButtons() const;
  std::string MouseStateText() const;

  const sim::Simulation simulation_;
  mutable std::mutex mutex_;
  bool cable_plugged_;
  bool receiver_plugged_;
  std::vector<sim::Fault> faults_;  // what Ctrl+Alt+F turns on
  bool faults_on_;
};
