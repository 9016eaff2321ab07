// The command side of a virtual mouse: it takes CommandReport requests (report id first, as written by
// the host) and produces answers (without report id, the length of the interface's input report), after a
// per-report latency. A table of handlers, one per command code, decides each answer from the MouseState;
// codes without a handler are acknowledged with an empty answer. GetDeviceInfo (0x10) has a handler from
// the start. Faults can be injected for the next reports.
//
// Threads: the device side (Receive) runs on whatever thread writes to the interface (the worker); the
// test thread sets state, handlers and faults and reads the records. All of it is under one lock.
#pragma once

#include <chrono>
#include <cstdint>
#include <functional>
#include <map>
#include <mutex>
#include <optional>
#include <span>
#include <vector>

#include "sim/mouse_state.h"

namespace sim {

inline constexpr uint8_t kCommandGetDeviceInfo = 0x10;

// What a handler answers. The mouse frames it: byte 0 command code, byte 1 status, byte 2 packet,
// byte 3 data length, data from byte 4, checksum of bytes 4..30 at byte 31.
struct CommandAnswer {
  bool silent = false;  // no answer at all
  uint8_t status = 0;
  uint8_t packet = 0;
  std::vector<uint8_t> data;  // at most 27 bytes travel
};

// Runs under the mouse's lock: may change state, must not call back into the mouse.
using CommandHandler = std::function<CommandAnswer(MouseState& state, std::span<const uint8_t> request)>;

enum class Fault {
  kNone,
  kNoAnswer,    // the report is recorded, nothing comes back
  kLateAnswer,  // the answer comes only after the host's transaction gave up (see SetLateAnswerMissedReads)
  kBadStatus,   // the answer carries a non-zero status (SetBadStatus)
  kGarbage,     // a report of pseudo-random bytes comes back in place of the answer
};

// An answer on its way to the host.
struct MouseReply {
  std::vector<uint8_t> bytes;
  std::chrono::microseconds delay{};  // readable after this long
  int missed_reads = 0;               // > 0: readable only after this many host reads ended without it
};

class VirtualMouse {
 public:
  static constexpr int kAlways = -1;

  explicit VirtualMouse(MouseState state = {});

  // ---- controls (any thread) ----
  MouseState State() const;
  void SetState(const MouseState& state);
  // Replaces (or, with an empty handler, removes) the handler of one command code.
  void SetHandler(uint8_t command, CommandHandler handler);
  // Time from a report's arrival to its answer being readable; default 1 ms.
  void SetLatency(std::chrono::microseconds latency);
  // The next `reports` reports (kAlways: every report until cleared) suffer the fault. kNone clears.
  void InjectFault(Fault fault, int reports = 1);
  // Host reads a late answer misses before it becomes readable; default 50, one whole transaction.
  void SetLateAnswerMissedReads(int reads);
  // Status byte of a kBadStatus answer; default 0x01.
  void SetBadStatus(uint8_t status);

  // ---- records (any thread) ----
  // Every report that reached the mouse, as the host wrote it, faulted or not.
  std::vector<std::vector<uint8_t>> ReceivedReports() const;
  void ClearReceivedReports();

  // ---- device side ----
  // Handles one output report and returns the answer, answer_length bytes long (the input report
  // length of the interface it came through), or nothing. Never fails on a short or garbled report: a
  // report shorter than 2 bytes is recorded and not answered.
  std::optional<MouseReply> Receive(std::span<const uint8_t> report, size_t answer_length);

 private:
  std::vector<uint8_t> Frame(uint8_t command, const CommandAnswer& answer, size_t answer_length) const;
  std::vector<uint8_t> Garbage(size_t answer_length);

  mutable std::mutex mutex_;
  MouseState state_;
  std::map<uint8_t, CommandHandler> handlers_;
  std::chrono::microseconds latency_{1000};
  Fault fault_ = Fault::kNone;
  int fault_reports_ = 0;
  int late_missed_reads_ = 50;
  uint8_t bad_status_ = 0x01;
  uint32_t garbage_seed_ = 0x2545F491u;
  std::vector<std::vector<uint8_t>> received_;
};

// The handler table a new mouse starts with (GetDeviceInfo). Later handlers are added here.
std::map<uint8_t, CommandHandler> DefaultCommandHandlers();

}  // namespace sim
