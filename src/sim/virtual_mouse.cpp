/*
 * Plays the mouse's side of the command protocol. Receive records the report, settles which fault
 * is due, checks the request, lets the command's handler work on the state, frames the answer and
 * then distorts it if the fault calls for that. One mutex guards state, handlers, faults and
 * records, and handlers run while it is held, whereas notifications go out after it is released.
 * Nothing waits here: latency and missed reads are only written into the reply for the caller to
 * apply.
 */
#include "sim/virtual_mouse.h"

#include <algorithm>

namespace sim {
namespace {

constexpr size_t kAnswerDataOffset = 4;
constexpr size_t kAnswerDataMax = 27;
constexpr size_t kAnswerChecksumOffset = 31;
constexpr size_t kRequestLength = 33;
constexpr size_t kRequestChecksumOffset = 32;

uint8_t RequestChecksum(std::span<const uint8_t> request) {
  unsigned sum = 0;
  // Bytes 0 to 4 are not covered. The sum keeps its low byte: 0xFF and 0x02 with zeros elsewhere
  // add up to 0x101 and give 0x01.
  for (size_t i = 5; i < kRequestChecksumOffset && i < request.size(); ++i) sum += request[i];
  return static_cast<uint8_t>(sum & 0xFF);
}

}  // namespace

VirtualMouse::VirtualMouse(MouseState state)
    : state_(std::move(state)), handlers_(DefaultCommandHandlers()) {}

MouseState VirtualMouse::State() const {
  std::lock_guard lock(mutex_);
  return state_;
}

void VirtualMouse::SetState(const MouseState& state) {
  std::lock_guard lock(mutex_);
  state_ = state;
}

void VirtualMouse::SetHandler(uint8_t command, CommandHandler handler) {
  std::lock_guard lock(mutex_);
  if (handler) {
    handlers_[command] = std::move(handler);
  } else {
    handlers_.erase(command);
  }
}

void VirtualMouse::SetLatency(std::chrono::microseconds latency) {
  std::lock_guard lock(mutex_);
  latency_ = std::max(latency, std::chrono::microseconds{0});
}

void VirtualMouse::InjectFault(Fault fault, int reports) {
  std::lock_guard lock(mutex_);
  fault_ = fault;
  // Receive counts down only values above 0, so kAlways (-1) lasts until it is replaced, and a
  // count of 0 clears the fault as kNone does.
  fault_reports_ = fault == Fault::kNone ? 0 : reports;
  if (fault_reports_ == 0) fault_ = Fault::kNone;
}

void VirtualMouse::SetFaultRotation(std::vector<Fault> faults) {
  std::lock_guard lock(mutex_);
  // A kNone entry would spend a faulted turn on an ordinary answer.
  faults.erase(std::remove(faults.begin(), faults.end(), Fault::kNone), faults.end());
  rotation_ = std::move(faults);
  rotation_reports_ = 0;
}

void VirtualMouse::SetLateAnswerMissedReads(int reads) {
  std::lock_guard lock(mutex_);
  late_missed_reads_ = std::max(reads, 0);
}

void VirtualMouse::SetBadStatus(uint8_t status) {
  std::lock_guard lock(mutex_);
  // 0 is the status of an accepted request, so it cannot stand for a bad one.
  bad_status_ = status == 0 ? 0x01 : status;
}

void VirtualMouse::SetInterjectedReport(std::vector<uint8_t> report) {
  std::lock_guard lock(mutex_);
  interjected_ = std::move(report);
}

void VirtualMouse::SetBattery(uint8_t first, uint8_t second) {
  std::lock_guard lock(mutex_);
  state_.battery_first = first;
  state_.battery_second = second;
}

int VirtualMouse::PressDpiButton() {
  std::vector<uint8_t> report;
  int stage = 0;
  {
    std::lock_guard lock(mutex_);
    MouseSettings& s = state_.settings;
    // The clamp keeps a count of 0 from dividing by zero and a large one from stepping past the
    // last stage. With count 3, stage 2 wraps to 0 and the notification's second byte is 0x03.
    const int stages = std::clamp<int>(s.dpi_count, 1, kSimDpiStages);
    stage = (s.dpi_index + 1) % stages;
    s.dpi_index = static_cast<uint8_t>(stage);
    report = {0xC2, static_cast<uint8_t>((stage << 4) | (s.dpi_count & 0x0F))};
  }
  // Notify takes the same non-recursive mutex, so the scope above must have ended.
  Notify(report);
  return stage;
}

int VirtualMouse::AddNotificationSink(NotificationSink sink) {
  std::lock_guard lock(mutex_);
  const int id = next_sink_++;
  sinks_[id] = std::move(sink);
  return id;
}

void VirtualMouse::RemoveNotificationSink(int id) {
  std::lock_guard lock(mutex_);
  sinks_.erase(id);
}

bool VirtualMouse::Notify(const std::vector<uint8_t>& report) {
  std::vector<NotificationSink> sinks;
  {
    std::lock_guard lock(mutex_);
    for (const auto& [id, sink] : sinks_) sinks.push_back(sink);
  }
  // Outside the lock: a sink queues on an interface, and a reader there may be asking the mouse.
  bool delivered = false;
  // The sink is called before the || is evaluated; the other way round, the first success would
  // keep the remaining sinks from being called.
  for (const NotificationSink& sink : sinks) delivered = sink(report) || delivered;
  return delivered;
}

std::vector<std::vector<uint8_t>> VirtualMouse::ReceivedReports() const {
  std::lock_guard lock(mutex_);
  return {received_.begin(), received_.end()};
}

void VirtualMouse::ClearReceivedReports() {
  std::lock_guard lock(mutex_);
  received_.clear();
}

std::vector<uint8_t> VirtualMouse::Frame(uint8_t command, const CommandAnswer& answer,
                                         size_t answer_length) const {
  std::vector<uint8_t> bytes(answer_length, 0);
  // Too short for the four header bytes: the answer is all zeros.
  if (answer_length < kAnswerDataOffset) return bytes;
  bytes[0] = command;
  bytes[1] = answer.status;
  bytes[2] = answer.packet;
  const size_t data_length = std::min(answer.data.size(), kAnswerDataMax);
  // Byte 3 gives the data length before any cut to the answer's size. 40 bytes of data are
  // announced as 27, and a 16-byte answer would still say 27 while carrying 12.
  bytes[3] = static_cast<uint8_t>(data_length);
  const size_t room = std::min(data_length, answer_length - kAnswerDataOffset);
  std::copy_n(answer.data.begin(), room, bytes.begin() + kAnswerDataOffset);
  // Only answers of 32 bytes or more have room for the checksum. It stays at byte 31 in a 64-byte
  // answer too, with zeros after it.
  if (answer_length > kAnswerChecksumOffset) {
    unsigned sum = 0;
    for (size_t i = kAnswerDataOffset; i < kAnswerChecksumOffset; ++i) sum += bytes[i];
    bytes[kAnswerChecksumOffset] = static_cast<uint8_t>(sum & 0xFF);
  }
  return bytes;
}

std::vector<uint8_t> VirtualMouse::Garbage(size_t answer_length) {
  std::vector<uint8_t> bytes(answer_length);
  for (uint8_t& byte : bytes) {
    // xorshift32: the same garbage on every run, so a failure reproduces.
    garbage_seed_ ^= garbage_seed_ << 13;
    garbage_seed_ ^= garbage_seed_ >> 17;
    garbage_seed_ ^= garbage_seed_ << 5;
    byte = static_cast<uint8_t>(garbage_seed_ >> 24);
  }
  return bytes;
}

std::optional<MouseReply> VirtualMouse::Receive(std::span<const uint8_t> report, size_t answer_length) {
  std::lock_guard lock(mutex_);
  if (received_.size() == kReceivedKept) received_.pop_front();
  received_.emplace_back(report.begin(), report.end());
  if (report.size() < 2) return std::nullopt;

  Fault fault = fault_;
  // The local copy was taken first, so the last counted report still suffers the fault: with a
  // count of 2, the second report clears fault_ and is itself faulted.
  if (fault_reports_ > 0 && --fault_reports_ == 0) fault_ = Fault::kNone;
  // The counter moves only when no injected fault applies. With two faults, the second report
  // raises it to 2 and picks index 0, the fourth raises it to 4 and picks index 1, and the sixth
  // is back at index 0.
  if (fault == Fault::kNone && !rotation_.empty() && rotation_reports_++ % 2 == 1)
    fault = rotation_[(rotation_reports_ / 2 - 1) % rotation_.size()];

  if (fault == Fault::kNoAnswer) return std::nullopt;
  if (fault == Fault::kGarbage) return MouseReply{Garbage(answer_length), latency_, 0, {}};

  const uint8_t command = report[1];
  CommandAnswer answer;
  // The order matters: the length check comes before byte 32 is read, and the checksum before a
  // handler can touch the state.
  if (fault == Fault::kBadStatus) {
    answer.status = bad_status_;
  } else if (report.size() < kRequestLength) {
    answer.status = kStatusMalformed;
  } else if (report[kRequestChecksumOffset] != RequestChecksum(report)) {
    answer.status = kStatusBadChecksum;
  } else if (auto handler = handlers_.find(command); handler != handlers_.end()) {
    answer = handler->second(state_, report);
  }
  // The handler has already run, so its changes to the state stand although nothing comes back.
  if (answer.silent) return std::nullopt;

  MouseReply reply{Frame(command, answer, answer_length), latency_, 0, {}};
  switch (fault) {
    case Fault::kLateAnswer:
      reply.missed_reads = late_missed_reads_;
      break;
    case Fault::kWrongEcho:
      // Byte 0 lies outside the checksummed bytes 4 to 30, so the checksum still matches: a
      // request 0x10 is answered as 0x11.
      reply.bytes[0] = static_cast<uint8_t>(command + 1);
      break;
    case Fault::kShortAnswer:
      reply.bytes.resize(std::min<size_t>(reply.bytes.size(), 2));
      break;
    case Fault::kAllFF:
      // The checksum byte is overwritten as well and no longer matches, since 27 bytes of 0xFF sum
      // to 6885, whose low byte is 0xE5. The min keeps the start inside an answer shorter than
      // four bytes.
      std::fill(reply.bytes.begin() + std::min(reply.bytes.size(), kAnswerDataOffset), reply.bytes.end(),
                uint8_t{0xFF});
      break;
    case Fault::kNotificationFirst:
    case Fault::kFlood: {
      std::vector<uint8_t> note = interjected_;
      if (note.empty()) {
        const MouseSettings& s = state_.settings;
        note = {0xC2, static_cast<uint8_t>((s.dpi_index << 4) | (s.dpi_count & 0x0F))};
      }
      note.resize(std::max(note.size(), answer_length), 0);
      reply.before.assign(fault == Fault::kFlood ? kFloodReports : 1, note);
      break;
    }
    default:
      break;
  }
  return reply;
}

}  // namespace sim
