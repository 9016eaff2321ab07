/*
 * Connects virtual mice to the interfaces a host talks to. A host write on a command interface
 * runs its output handler, which passes the report to the mouse and queues the reply on that same
 * interface, while reports the mouse sends unasked come in through a notification sink registered
 * with it. The receiver puts its reach flag in front of both paths and adds link reports of its
 * own. Each constructor creates the interfaces before the handler and sink that use them, and each
 * destructor removes the sink before dropping the handlers.
 */
#include "sim/virtual_mice.h"

#include <algorithm>

namespace sim {
namespace {

constexpr size_t kPointerInputLength = 8;
constexpr size_t kCableOutputLength = 65;  // report id + 64
constexpr size_t kCableInputLength = 64;
constexpr size_t kReceiverOutputLength = 33;  // report id + 32
constexpr size_t kReceiverInputLength = 32;
constexpr uint8_t kLinkReport = 0xC0;

// Hands a report to the mouse and queues its answer on the interface it came through. interface owns
// the handler that calls this, so the raw pointer outlives every call.
void Answer(VirtualMouse& mouse, VirtualInterface* interface, std::span<const uint8_t> report) {
  // The interface sets the answer length, so the same mouse frames 64 bytes for the cable and 32
  // for the receiver.
  std::optional<MouseReply> reply = mouse.Receive(report, interface->InputReportLength());
  if (!reply) return;
  // Queued first and with the same delay, so these are found ahead of the answer; only the answer
  // carries missed_reads.
  for (std::vector<uint8_t>& before : reply->before) interface->QueueInput(std::move(before), reply->delay);
  interface->QueueInput(std::move(reply->bytes), reply->delay, reply->missed_reads);
}

// An unprompted report, padded to the interface's input report. Nothing arrives on a device that is
// not plugged in.
bool Deliver(VirtualInterface& interface, const std::vector<uint8_t>& report) {
  if (!interface.Attached()) return false;
  std::vector<uint8_t> bytes = report;
  // A 2-byte notification grows to 64 bytes on the cable and 32 on the receiver; max keeps a
  // longer report whole.
  bytes.resize(std::max(bytes.size(), interface.InputReportLength()), 0);
  interface.QueueInput(std::move(bytes));
  return true;
}

}  // namespace

CableMouse::CableMouse(std::shared_ptr<VirtualMouse> mouse, uint16_t vendor_id, uint16_t product_id,
                       uint16_t release_number)
    : VirtualDevice(vendor_id, product_id, release_number), mouse_(std::move(mouse)) {
  pointer_ =
      AddInterface(kUsagePageGenericDesktop, kUsageMouse, kPointerInterfaceNumber, 0, kPointerInputLength);
  command_ = AddInterface(kUsagePageVendorCommand, kUsageVendorCommand, kCommandInterfaceNumber,
                          kCableOutputLength, kCableInputLength);
  AddBootloaderInterface();
  // The interface stores the handler, so capturing command_ itself would make the interface own
  // itself.
  VirtualInterface* command = command_.get();
  command_->SetOutputHandler(
      [mouse = mouse_, command](std::span<const uint8_t> report) { Answer(*mouse, command, report); });
  // Notify calls copies of the sinks outside the mouse's lock, so one may still run after its
  // removal; the captured shared_ptr keeps the interface alive for that call.
  sink_id_ = mouse_->AddNotificationSink(
      [command = command_](const std::vector<uint8_t>& report) { return Deliver(*command, report); });
}

namespace {
void TakeFirmwareVersion(VirtualMouse& mouse, const std::vector<uint8_t>& image) {
  const auto version = VirtualFirmwareVersion(image);
  // An image that yields no version leaves the mouse's version as it was.
  if (!version) return;
  MouseState state = mouse.State();
  state.firmware_major = version->first;
  state.firmware_minor = version->second;
  mouse.SetState(state);
}
}  // namespace

void CableMouse::OnFirmwareWritten(const std::vector<uint8_t>& image) {
  TakeFirmwareVersion(*mouse_, image);
}

void Receiver::OnFirmwareWritten(const std::vector<uint8_t>& image) {
  TakeFirmwareVersion(*wireless_, image);
}

CableMouse::~CableMouse() {
  mouse_->RemoveNotificationSink(sink_id_);
  DropOutputHandlers();
}

Receiver::Receiver(std::shared_ptr<VirtualMouse> wireless, uint16_t vendor_id, uint16_t product_id,
                   uint16_t release_number)
    : VirtualDevice(vendor_id, product_id, release_number), wireless_(std::move(wireless)) {
  pointer_ =
      AddInterface(kUsagePageGenericDesktop, kUsageMouse, kPointerInterfaceNumber, 0, kPointerInputLength);
  command_ = AddInterface(kUsagePageGenericDesktop, 0x0000, kCommandInterfaceNumber, kReceiverOutputLength,
                          kReceiverInputLength);
  AddBootloaderInterface();
  VirtualInterface* command = command_.get();
  command_->SetOutputHandler([this, command](std::span<const uint8_t> report) {
    // Reach is read on each write. Out of reach the host's write still succeeds, but the mouse
    // neither sees nor records the report.
    if (in_reach_) Answer(*wireless_, command, report);
  });
  // The sink is removed in the destructor, before `this` goes.
  sink_id_ = wireless_->AddNotificationSink(
      [this](const std::vector<uint8_t>& report) { return in_reach_ && Deliver(*command_, report); });
}

Receiver::~Receiver() {
  wireless_->RemoveNotificationSink(sink_id_);
  DropOutputHandlers();
}

bool Receiver::ChangeReach(bool in_reach) {
  std::lock_guard lock(reach_mutex_);
  // exchange returns the old value, so only the call that flips the flag reports it. False can
  // also come from an unplugged receiver, and then the new reach still stands.
  if (in_reach_.exchange(in_reach) == in_reach) return false;
  return ReportLink();
}

bool Receiver::LeaveReach() {
  return ChangeReach(false);
}

bool Receiver::EnterReach() {
  return ChangeReach(true);
}

bool Receiver::ReportLink() {
  std::vector<uint8_t> report{kLinkReport, 0, 0, 0};
  if (in_reach_) {
    // One copy of the state, so both battery bytes belong to the same moment: first 80 and second
    // 75 give C0 01 4B 50.
    const MouseState state = wireless_->State();
    report[1] = 1;
    report[2] = state.battery_second;  // the value the battery widget gets first
    report[3] = state.battery_first;
  }
  return Deliver(*command_, report);
}

}  // namespace sim
