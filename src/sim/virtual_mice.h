// The two virtual devices the product meets: a mouse on its cable and a 2.4 GHz receiver with its
// wireless mouse. Each shows a pointer collection (not a command interface) and a command interface,
// like the real ones.
#pragma once

#include <atomic>
#include <memory>

#include "sim/virtual_device.h"
#include "sim/virtual_mouse.h"

namespace sim {

// Cable mouse: interface 0 pointer (usage page 0x0001, usage 0x0002); interface 2 command interface
// (usage page 0xFF01, usage 0x0010) with 64-byte output and input reports.
class CableMouse final : public VirtualDevice {
 public:
  explicit CableMouse(std::shared_ptr<VirtualMouse> mouse = std::make_shared<VirtualMouse>(),
                      uint16_t vendor_id = kSimVendorId, uint16_t product_id = kSimCableProductId,
                      uint16_t release_number = 0x0105);

  VirtualMouse& Mouse() { return *mouse_; }
  const std::shared_ptr<VirtualInterface>& PointerInterface() const { return pointer_; }
  const std::shared_ptr<VirtualInterface>& CommandInterface() const { return command_; }

 private:
  std::shared_ptr<VirtualMouse> mouse_;
  std::shared_ptr<VirtualInterface> pointer_;
  std::shared_ptr<VirtualInterface> command_;
};

// Receiver: interface 0 pointer; interface 2 command interface (usage page 0x0001, usage 0x0000) with
// 32-byte reports. Command reports are forwarded to the wireless mouse while it is in reach and its
// answers come back through the receiver; out of reach nothing answers.
class Receiver final : public VirtualDevice {
 public:
  explicit Receiver(std::shared_ptr<VirtualMouse> wireless = std::make_shared<VirtualMouse>(),
                    uint16_t vendor_id = kSimVendorId, uint16_t product_id = kSimReceiverProductId,
                    uint16_t release_number = 0x0102);

  VirtualMouse& Mouse() { return *wireless_; }
  const std::shared_ptr<VirtualInterface>& PointerInterface() const { return pointer_; }
  const std::shared_ptr<VirtualInterface>& CommandInterface() const { return command_; }

  // Any thread. Out of reach the receiver forwards nothing; the link report that tells the host comes
  // with the notification model.
  void SetMouseInReach(bool in_reach) { in_reach_ = in_reach; }
  bool MouseInReach() const { return in_reach_; }

 private:
  std::shared_ptr<VirtualMouse> wireless_;
  std::shared_ptr<VirtualInterface> pointer_;
  std::shared_ptr<VirtualInterface> command_;
  std::atomic<bool> in_reach_{true};
};

}  // namespace sim
