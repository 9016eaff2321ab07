// HidApi on Linux: hidapi (hidraw back end) enumerates; an opened interface is the hidraw node itself,
// so that its descriptor can be polled.
#pragma once

#include "transport/hid_api.h"

namespace device {

// hid_init runs once, when the first SystemHidApi is created; hid_exit when the last one is destroyed.
// If hid_init fails, Enumerate finds nothing and OpenPath opens nothing (and says so in the log once).
//
// Guard for test runs: when the environment variable KORVANE_FORBID_REAL_HID is set (the test helper sets
// it), OpenPath logs a Fatal line and aborts, so that a test which reaches a real device node by accident
// fails loudly instead of talking to the user's mouse. Enumerate stays allowed.
class SystemHidApi final : public HidApi {
 public:
  SystemHidApi();
  ~SystemHidApi() override;
  SystemHidApi(const SystemHidApi&) = delete;
  SystemHidApi& operator=(const SystemHidApi&) = delete;

  // True when hid_init succeeded.
  bool Usable() const { return usable_; }

  std::vector<HidInterfaceInfo> Enumerate(uint16_t vendor_id = 0, uint16_t product_id = 0) override;
  std::unique_ptr<HidDevice> OpenPath(const std::string& path) override;

 private:
  bool usable_ = false;
};

}  // namespace device
