// Which model a virtual mouse is: the USB ids its cable and its receiver show, what it says in its
// identity answer, and whether it knows the lighting commands. The defaults are the first example model
// of the shipped catalogue; --simulate fills one from the catalogue for the model it is asked for.
#pragma once

#include <array>
#include <cstdint>
#include <optional>
#include <string>

#include "sim/mouse_state.h"

namespace sim {

// Ids of the example catalogue (the open pid.codes vendor id and its test product ids).
inline constexpr uint16_t kSimVendorId = 0x1209;
inline constexpr uint16_t kSimCableProductId = 0x0001;
inline constexpr uint16_t kSimReceiverProductId = 0x0002;

struct VirtualUsbIds {
  uint16_t vendor_id = kSimVendorId;
  uint16_t product_id = 0;
  bool operator==(const VirtualUsbIds&) const = default;
};

struct VirtualModel {
  // Absent: the model has no such connection, and nothing of that kind is plugged.
  std::optional<VirtualUsbIds> cable = VirtualUsbIds{kSimVendorId, kSimCableProductId};
  std::optional<VirtualUsbIds> receiver = VirtualUsbIds{kSimVendorId, kSimReceiverProductId};
  // What the identity answer says (bytes 4..7, 10 and 11), and whether the mouse has lights.
  std::string device_id = MouseState{}.device_id;
  uint8_t sensor_id = MouseState{}.sensor_id;
  uint8_t report_rate_capability = MouseState{}.report_rate_capability;
  bool has_lights = MouseState{}.has_lights;
  // The stages the mouse starts with (and returns to on a reset), as codes of its own sensor: the
  // host's coding of kSimStartDpi, which for sensor 150 are MouseSettings' defaults.
  std::array<uint16_t, kSimDpiStages> dpi_codes = MouseSettings{}.dpi_x;
  bool operator==(const VirtualModel&) const = default;
};

// The DPI of the stages every virtual mouse starts with, each within its sensor's range.
inline constexpr std::array<int, kSimDpiStages> kSimStartDpi = {800, 1600, 2400, 3200, 6400, 26000};

// A mouse of the model, otherwise as MouseState's defaults: its identity, and its stages (now and
// after a reset).
MouseState MouseStateOf(const VirtualModel& model);

}  // namespace sim
