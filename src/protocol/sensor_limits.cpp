/*
 * Flattens a sensor's table row into SensorDpiLimits and clamps DPI values to such limits.
 */
#include "protocol/sensor_limits.h"

#include "protocol/sensors.h"

SensorDpiLimits DpiLimitsForSensor(int sensor_id, bool short_read) {
  const SensorRow& row = SensorRowFor(sensor_id);
  SensorDpiLimits limits;
  limits.sensor_id = sensor_id;
  limits.minimum = row.limits.minimum;
  limits.maximum = row.limits.maximum;
  limits.typed_maximum = row.limits.typed_maximum;
  limits.slider_label = row.scale.label;
  limits.slider_points = short_read ? row.scale.short_read_points : row.scale.points;
  limits.sets_start_offset = row.scale.start_offset != 0;
  limits.slider_start_offset = row.scale.start_offset;
  return limits;
}

int ClampDpiToLimits(int dpi, const SensorDpiLimits& limits) {
  // Clamps to maximum, not typed_maximum: for sensor 150, 35000 passes unchanged although typed
  // values stop at 32000.
  if (dpi < limits.minimum) return limits.minimum;
  if (dpi > limits.maximum) return limits.maximum;
  return dpi;
}
