#include "protocol/sensor_limits.h"

namespace {
SensorDpiLimits Row(int minimum, int maximum, const char* label, int points) {
  SensorDpiLimits limits;
  limits.minimum = minimum;
  limits.maximum = maximum;
  limits.typed_maximum = maximum;
  limits.slider_label = label;
  limits.slider_points = points;
  return limits;
}

SensorDpiLimits RowOf(int sensor_id, bool short_read) {
  switch (sensor_id) {
    case 4:
      return Row(100, 8000, "8000", 47);
    case 5:
      return Row(50, 12000, "12000", short_read ? 184 : 183);
    case 16:
    case 18:
      return Row(100, 4800, "4800", 48);
    case 17:
      return Row(50, 24000, "24000", 232);
    case 25:
      return Row(100, 30000, "30000", 174);
    case 37:
      return Row(100, 10000, "10000", 60);
    case 38:
      return Row(200, 10000, "10000", 59);
    case 53:
      return Row(100, 16000, "16000", 160);
    case 149: {
      SensorDpiLimits limits = Row(100, 26000, "26000", 520);
      limits.sets_start_offset = true;
      limits.slider_start_offset = 2;
      return limits;
    }
    case 150: {
      SensorDpiLimits limits = Row(100, 38000, "32000", 640);
      limits.typed_maximum = 32000;
      limits.sets_start_offset = true;
      limits.slider_start_offset = 2;
      return limits;
    }
    default:
      return Row(50, 26000, "26000", 520);
  }
}
}  // namespace

SensorDpiLimits DpiLimitsForSensor(int sensor_id, bool short_read) {
  SensorDpiLimits limits = RowOf(sensor_id, short_read);
  limits.sensor_id = sensor_id;
  return limits;
}

int ClampDpiToLimits(int dpi, const SensorDpiLimits& limits) {
  if (dpi < limits.minimum) return limits.minimum;
  if (dpi > limits.maximum) return limits.maximum;
  return dpi;
}
