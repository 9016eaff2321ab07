#include "sim/virtual_mice.h"

namespace sim {
namespace {

constexpr size_t kPointerInputLength = 8;
constexpr size_t kCableOutputLength = 65;  // report id + 64
constexpr size_t kCableInputLength = 64;
constexpr size_t kReceiverOutputLength = 33;  // report id + 32
constexpr size_t kReceiverInputLength = 32;

// Hands a report to the mouse and queues its answer on the interface it came through. interface owns
// the handler that calls this, so the raw pointer outlives every call.
void Answer(VirtualMouse& mouse, VirtualInterface* interface, std::span<const uint8_t> report) {
  std::optional<MouseReply> reply = mouse.Receive(report, interface->InputReportLength());
  if (reply) interface->QueueInput(std::move(reply->bytes), reply->delay, reply->missed_reads);
}

}  // namespace

CableMouse::CableMouse(std::shared_ptr<VirtualMouse> mouse, uint16_t vendor_id, uint16_t product_id,
                       uint16_t release_number)
    : VirtualDevice(vendor_id, product_id, release_number), mouse_(std::move(mouse)) {
  pointer_ = AddInterface(kUsagePageGenericDesktop, kUsageMouse, 0, 0, kPointerInputLength);
  command_ = AddInterface(kUsagePageVendorCommand, kUsageVendorCommand, kCommandInterfaceNumber,
                          kCableOutputLength, kCableInputLength);
  VirtualInterface* command = command_.get();
  command_->SetOutputHandler(
      [mouse = mouse_, command](std::span<const uint8_t> report) { Answer(*mouse, command, report); });
}

Receiver::Receiver(std::shared_ptr<VirtualMouse> wireless, uint16_t vendor_id, uint16_t product_id,
                   uint16_t release_number)
    : VirtualDevice(vendor_id, product_id, release_number), wireless_(std::move(wireless)) {
  pointer_ = AddInterface(kUsagePageGenericDesktop, kUsageMouse, 0, 0, kPointerInputLength);
  command_ = AddInterface(kUsagePageGenericDesktop, 0x0000, kCommandInterfaceNumber, kReceiverOutputLength,
                          kReceiverInputLength);
  VirtualInterface* command = command_.get();
  command_->SetOutputHandler([this, command](std::span<const uint8_t> report) {
    if (in_reach_) Answer(*wireless_, command, report);
  });
}

}  // namespace sim
