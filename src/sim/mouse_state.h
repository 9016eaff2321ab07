// What a virtual mouse knows about itself. Command handlers read and change it under the mouse's lock.
// The setting groups (stages, colours, rate, lighting, buttons, macros, firmware) join this struct as
// their handlers are written.
#pragma once

#include <cstdint>
#include <string>

namespace sim {

struct MouseState {
  std::string device_id = "M001";         // 4 characters: GetDeviceInfo answer bytes 4..7
  uint16_t info_word = 0;                 // answer bytes 8..9, opaque to the application
  uint8_t sensor_id = 150;                // answer byte 10
  uint8_t report_rate_capability = 0x40;  // answer byte 11: 0x10, 0x20, 0x40 or another value
  uint8_t battery_first = 100;            // answer byte 12
  uint8_t battery_second = 100;           // answer byte 13
  uint8_t link = 1;                       // answer byte 14: non-zero while the mouse is reachable
};

}  // namespace sim
