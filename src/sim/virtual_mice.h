// The two virtual devices the product meets: a mouse on its cable and a 2.4 GHz receiver with its
// wireless mouse. Each shows a pointer collection (interface 0, not a command interface), a command
// interface (interface 2) and, in update mode, its bootloader interface (interface 3), like the real
// ones. Unprompted reports of the mouse (the DPI button) come out of the command interface.
#pragma once

#include <atomic>
#include <memory>
#include <mutex>

#include "sim/virtual_device.h"
#include "sim/virtual_model.h"
#include "sim/virtual_mouse.h"

namespace sim {

// Cable mouse: pointer (usage page 0x0001, usage 0x0002); command interface (usage page 0xFF01, usage
// 0x0010) with 64-byte output and input reports.
class CableMouse final : public VirtualDevice {
 public:
  explicit CableMouse(std::shared_ptr<VirtualMouse> mouse = std::make_shared<VirtualMouse>(),
                      uint16_t vendor_id = kSimVendorId, uint16_t product_id = kSimCableProductId,
                      uint16_t release_number = 0x0105);
  ~CableMouse() override;

  VirtualMouse& Mouse() { return *mouse_; }
  const std::shared_ptr<VirtualMouse>& SharedMouse() const { return mouse_; }
  const std::shared_ptr<VirtualInterface>& PointerInterface() const { return pointer_; }
  const std::shared_ptr<VirtualInterface>& CommandInterface() const { return command_; }

 protected:
  void OnFirmwareWritten(const std::vector<uint8_t>& image) override;

 private:
  std::shared_ptr<VirtualMouse> mouse_;
  std::shared_ptr<VirtualInterface> pointer_;
  std::shared_ptr<VirtualInterface> command_;
  int sink_id_ = 0;
};

// Receiver: pointer; command interface (usage page 0x0001, usage 0x0000) with 32-byte reports. Command
// reports are forwarded to the wireless mouse while it is in reach and its answers come back through the
// receiver; out of reach nothing answers and the mouse's own reports do not arrive.
class Receiver final : public VirtualDevice {
 public:
  explicit Receiver(std::shared_ptr<VirtualMouse> wireless = std::make_shared<VirtualMouse>(),
                    uint16_t vendor_id = kSimVendorId, uint16_t product_id = kSimReceiverProductId,
                    uint16_t release_number = 0x0102);
  ~Receiver() override;

  VirtualMouse& Mouse() { return *wireless_; }
  const std::shared_ptr<VirtualMouse>& SharedMouse() const { return wireless_; }
  const std::shared_ptr<VirtualInterface>& PointerInterface() const { return pointer_; }
  const std::shared_ptr<VirtualInterface>& CommandInterface() const { return command_; }

  // Any thread. Moves the mouse out of or into reach without a word to the host (a receiver that has not
  // noticed yet).
  void SetMouseInReach(bool in_reach) { in_reach_ = in_reach; }
  bool MouseInReach() const { return in_reach_; }
  // The mouse leaving or entering reach as the host learns of it: the state changes and the receiver
  // sends its link report. Nothing is sent when the state was already so.
  bool LeaveReach();
  bool EnterReach();
  // Sends the link report of the present state: [0xC0, 1, battery_second, battery_first] in reach,
  // [0xC0, 0, 0, 0] out of reach (no battery information). False when the receiver is unplugged.
  bool ReportLink();

 protected:
  void OnFirmwareWritten(const std::vector<uint8_t>& image) override;

 private:
  std::shared_ptr<VirtualMouse> wireless_;
  std::shared_ptr<VirtualInterface> pointer_;
  std::shared_ptr<VirtualInterface> command_;
  bool ChangeReach(bool in_reach);

  std::mutex reach_mutex_;  // orders reach changes with their link reports
  std::atomic<bool> in_reach_{true};
  int sink_id_ = 0;
};

}  // namespace sim
