// What `korvane --simulate-keep` keeps of the virtual mouse from one run to the next, in a small text
// file: its settings (all but its macros), its firmware version, and whether a flash was under way when
// the program ended, and on which device. A start that finds a flash under way plugs that device
// stranded in update mode, as a real mouse is whose flash broke off, so that the recovery can be tried.
//
// The file is outside input: each line "name=numbers" is taken only when its count and every value fit
// the field; any other line is ignored, and a file written for another model is not used at all.
//
// Threads: the MouseKeeper's saves run on the thread that wrote to the mouse; one lock.
#pragma once

#include <filesystem>
#include <memory>
#include <mutex>
#include <string>
#include <string_view>

#include "sim/mouse_state.h"
#include "sim/simulation.h"

namespace sim {

// Which device a flash was under way on: "cable", "receiver", or empty for none.
struct KeptMouse {
  MouseState state;
  std::string flash_on;
};

// The file's text for `model` (the model's device-file name; empty for the built-in one).
std::string KeptMouseText(const std::string& model, const KeptMouse& kept);
// Reads `text` over `kept` (whose fields stay where a line is missing or bad). False when the text
// names another model or is not a kept-mouse file; `kept` is then unchanged.
bool ReadKeptMouseText(std::string_view text, const std::string& model, KeptMouse& kept);

class MouseKeeper {
 public:
  // Puts what `file` keeps into the simulation's mouse (a missing or foreign file keeps the mouse as it
  // is) and strands the device a flash was under way on; from then on saves the file after every
  // command that changed the mouse's settings, and when a flash starts and ends. The devices' handlers
  // share the keeper, so it lives as long as they do.
  static std::shared_ptr<MouseKeeper> Start(std::filesystem::path file, std::string model,
                                            Simulation& simulation);
  MouseKeeper(std::filesystem::path file, std::string model)
      : file_(std::move(file)), model_(std::move(model)) {}
  MouseKeeper(const MouseKeeper&) = delete;
  MouseKeeper& operator=(const MouseKeeper&) = delete;

  const std::filesystem::path& File() const { return file_; }

 private:
  void Save(const MouseState& state);
  void FlashUnderWay(const MouseState& state, const char* device, bool under_way);

  const std::filesystem::path file_;
  const std::string model_;
  std::mutex mutex_;
  std::string flash_on_;
};

}  // namespace sim
