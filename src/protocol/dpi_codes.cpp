#include "protocol/dpi_codes.h"

#include "protocol/sensor_limits.h"
#include "protocol/sensors.h"

int DpiToCode(int sensor_id, int dpi) {
  return SensorRowFor(sensor_id).write(dpi);
}

int CodeToDpi(int sensor_id, unsigned code) {
  // A 16-bit code keeps every product of the read coding inside int.
  return SensorRowFor(sensor_id).read(static_cast<int>(code & 0xFFFFu));
}

int DpiFromReadCode(int sensor_id, unsigned code, int stored_dpi) {
  const int sent = ClampDpiToLimits(stored_dpi, DpiLimitsForSensor(sensor_id));
  if (DpiToCode(sensor_id, sent) == static_cast<int>(code & 0xFFFFu)) return sent;
  return CodeToDpi(sensor_id, code);
}
