// The command side of a virtual mouse: it takes CommandReport requests (report id first, as written by
// the host) and produces answers (without report id, the length of the interface's input report), after a
// per-report latency. A table of handlers, one per command code, decides each answer from the MouseState;
// codes without a handler are acknowledged with an empty answer. DefaultCommandHandlers() holds one for
// every command of the mouse's command set. Faults can be injected for the next reports. The mouse also
// speaks unprompted: PressDpiButton sends the 0xC2 notification through every link it has.
//
// Threads: the device side (Receive) runs on whatever thread writes to the interface (the worker); the
// test thread sets state, handlers and faults and reads the records. All of it is under one lock.
#pragma once

#include <chrono>
#include <cstdint>
#include <deque>
#include <functional>
#include <map>
#include <mutex>
#include <optional>
#include <span>
#include <vector>

#include "sim/mouse_state.h"

namespace sim {

// The identity request as the mouse knows it. The virtual devices read the protocol on their own (their
// handler table below is keyed by plain codes) and do not take the host's constants, so a wrong code on
// the host side fails the tests instead of being answered.
inline constexpr uint8_t kCommandGetDeviceInfo = 0x10;

// Status bytes of a refused request (the answer's byte 1). A refused write changes nothing.
inline constexpr uint8_t kStatusMalformed = 0x02;    // length byte, packet byte or a field out of order
inline constexpr uint8_t kStatusBadChecksum = 0x03;  // byte 32 is not the sum of bytes 5..31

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

// A faulted report is always recorded. Only kLateAnswer lets it change the state: the others model a
// report the mouse lost or refused.
enum class Fault {
  kNone,
  kNoAnswer,     // nothing comes back
  kLateAnswer,   // the answer comes only after the host's transaction gave up (see SetLateAnswerMissedReads)
  kBadStatus,    // the answer carries a non-zero status (SetBadStatus)
  kGarbage,      // a report of pseudo-random bytes comes back in place of the answer
  kWrongEcho,    // the answer names another command in byte 0 (the command code + 1)
  kShortAnswer,  // only the answer's first two bytes come back
  kAllFF,        // the answer's header is right, every byte after it is 0xFF
  kNotificationFirst,  // the interjected report (SetInterjectedReport) comes just before the answer
  kFlood,              // kFloodReports interjected reports come before the answer
};

// Interjected reports a kFlood answer brings: more than a transaction reads.
inline constexpr int kFloodReports = 60;

// An answer on its way to the host.
struct MouseReply {
  std::vector<uint8_t> bytes;
  std::chrono::microseconds delay{};  // readable after this long
  int missed_reads = 0;               // > 0: readable only after this many host reads ended without it
  // Unprompted reports that become readable before the answer, in order (no report id).
  std::vector<std::vector<uint8_t>> before;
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
  // Every other report from now on (the second, fourth, ...) suffers the next fault of `faults`, in
  // turn, for as long as the list stands: the mouse stays usable, and each fault keeps coming back. A
  // fault of InjectFault goes first. An empty list ends the rotation.
  void SetFaultRotation(std::vector<Fault> faults);
  // Host reads a late answer misses before it becomes readable; default 50, one whole transaction. The
  // host's next write makes it readable sooner.
  void SetLateAnswerMissedReads(int reads);
  // The report kNotificationFirst and kFlood put before the answer; empty (the default): the DPI
  // notification of the present stage, [0xC2, stage << 4 | count].
  void SetInterjectedReport(std::vector<uint8_t> report);
  // Status byte of a kBadStatus answer; default 0x01.
  void SetBadStatus(uint8_t status);
  // Battery values of GetDeviceInfo (bytes 12 and 13) and of the receiver's link reports.
  void SetBattery(uint8_t first, uint8_t second);

  // ---- what the user does on the mouse (any thread) ----
  // The DPI button: the current stage moves to the next of the first min(count, 6) stages (wrapping)
  // and the notification [0xC2, stage << 4 | count] goes to every link. Returns the new stage.
  int PressDpiButton();

  // ---- links (the devices that carry the mouse's reports; any thread) ----
  // A sink takes an unprompted report (no report id) and returns whether it reached the host. The
  // returned id removes it; a device removes its sink before it goes away.
  using NotificationSink = std::function<bool(const std::vector<uint8_t>& report)>;
  int AddNotificationSink(NotificationSink sink);
  void RemoveNotificationSink(int id);
  // Sends a report through every sink, outside the mouse's lock. True when some sink delivered it.
  bool Notify(const std::vector<uint8_t>& report);

  // ---- records (any thread) ----
  // The reports that reached the mouse, as the host wrote it, faulted or not: the latest
  // kReceivedKept, so that a long simulation does not grow.
  static constexpr size_t kReceivedKept = 4096;
  std::vector<std::vector<uint8_t>> ReceivedReports() const;
  void ClearReceivedReports();

  // ---- device side ----
  // Handles one output report and returns the answer, answer_length bytes long (the input report
  // length of the interface it came through), or nothing. Never fails on a short or garbled report: a
  // report shorter than 2 bytes is recorded and not answered; one shorter than 33 bytes is refused with
  // kStatusMalformed and one whose byte 32 is not its checksum with kStatusBadChecksum, before any
  // handler sees it.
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
  std::vector<Fault> rotation_;
  size_t rotation_reports_ = 0;
  int late_missed_reads_ = 50;
  uint8_t bad_status_ = 0x01;
  std::vector<uint8_t> interjected_;
  uint32_t garbage_seed_ = 0x2545F491u;
  std::deque<std::vector<uint8_t>> received_;
  std::map<int, NotificationSink> sinks_;
  int next_sink_ = 1;
};

// The handler table a new mouse starts with: every command of the command set, each parsing its request
// and applying it to (or answering it from) the MouseState. Writes check their length byte (and the
// packet byte where it matters) and refuse anything else with kStatusMalformed, leaving the state as it
// was. Read requests are answered whatever their other bytes hold.
std::map<uint8_t, CommandHandler> DefaultCommandHandlers();

}  // namespace sim
