#include "protocol/dpi_codes.h"

int DpiToCode(int sensor_id, int dpi) {
  switch (sensor_id) {
    case 4:
      return dpi <= 4000 ? dpi / 100 : (dpi - 4000) / 500 + 39;
    case 5:
      return dpi <= 6400 ? dpi / 50 : (dpi - 6400) / 100 + 128;
    case 16:
    case 18:
    case 53:
      return dpi / 100;
    case 17:
      if (dpi <= 10000) return dpi / 50;
      if (dpi < 13000) return (dpi - 10000) / 100 + 200;
      return (dpi - 13000) / 1000 + 221;
    case 25:
      return dpi <= 16000 ? dpi / 100 : (dpi - 16000) / 1000 + 160;
    case 37:
      return dpi <= 5000 ? dpi / 100 : (dpi - 5000) / 500 + 50;
    case 38:
      return dpi <= 5000 ? dpi / 100 - 1 : (dpi - 5000) / 500 + 50;
    default:  // 149, 150 and every other sensor
      return dpi / 50 - 1;
  }
}

int CodeToDpi(int sensor_id, unsigned code_in) {
  // A 16-bit code keeps every product below inside int.
  const int code = static_cast<int>(code_in & 0xFFFFu);
  switch (sensor_id) {
    case 4:
      return code <= 39 ? code * 100 : (code - 31) * 500;
    case 5:
      return code <= 128 ? code * 50 : (code - 64) * 100;
    case 16:
    case 18:
    case 53:
      return code * 100;
    case 17:
      if (code < 200) return code * 50;
      if (code <= 220) return (code - 100) * 100;
      return (code - 208) * 1000;
    case 25:
      return code < 160 ? code * 100 : (code - 144) * 1000;
    case 37:
      return code < 50 ? code * 100 : (code - 40) * 500;
    case 38:
      return code < 50 ? code * 100 : (code - 39) * 500;
    case 150:
      return code * 50;
    default:  // 149 and every other sensor
      return code * 50 + 50;
  }
}
