/*
 * Snaps a DPI value to its sensor's steps and converts between DPI and slider positions. Each
 * function looks up the sensor's table row and keeps no state.
 */
#include "protocol/dpi_rules.h"

#include <algorithm>

#include "protocol/sensors.h"

int NormaliseTypedDpi(int sensor_id, int typed) {
  const SensorRow& row = SensorRowFor(sensor_id);
  int dpi = row.limits.minimum;
  for (const DpiRun& run : row.shown) {
    // A zero step ends the list. A value below the first run keeps the minimum; one in a gap
    // between two runs goes no higher than the lower run's last value.
    if (run.step == 0 || typed < run.first) break;
    dpi = std::min(run.last, run.first + (typed - run.first) / run.step * run.step);
  }
  return dpi;
}

int DpiOntoSensorSteps(int sensor_id, int dpi) {
  return dpi > SensorRowFor(sensor_id).limits.typed_maximum ? dpi : NormaliseTypedDpi(sensor_id, dpi);
}

int DpiSliderPosition(int sensor_id, int dpi) {
  const SensorRow& row = SensorRowFor(sensor_id);
  return std::max(0, row.position(dpi) - row.scale.start_offset);
}

int SliderPositionDpi(int sensor_id, int position) {
  const SensorRow& row = SensorRowFor(sensor_id);
  // Far beyond any scale the products would overflow; the cap or the floor applies there anyway.
  if (position > 100000) return row.limits.typed_maximum;
  if (position < -100000) return row.limits.minimum;
  return std::clamp(row.slider(position), row.limits.minimum, row.limits.typed_maximum);
}
