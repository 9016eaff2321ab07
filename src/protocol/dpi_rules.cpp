#include "protocol/dpi_rules.h"

#include <algorithm>

#include "protocol/sensor_limits.h"

int NormaliseTypedDpi(int sensor_id, int e) {
  const int f = e / 50, g = f * 50, h = e / 100, l = h * 100;
  switch (sensor_id) {
    case 4:
      if (h < 1) return 100;
      return std::min(l <= 4000 ? l : (l - 4000) / 500 * 500 + 4000, 8000);
    case 5:
      if (f < 1) return 50;
      return f > 239 ? 12000 : g;
    case 16:
    case 18:
      return h < 1 ? 100 : std::min(l, 4800);
    case 17:
      return std::clamp(g <= 10000 ? g : g / 100 * 100, 50, 24000);
    case 25:
      return h < 1 ? 100 : std::min(l, 30000);
    case 37:
      if (e < 100) return 100;
      return std::min(e <= 5000 ? l : (e - 5000) / 500 * 500 + 5000, 10000);
    case 38:
      return h <= 1 ? 200 : std::min(l, 10000);
    case 53:
      return h < 1 ? 100 : std::min(l, 16000);
    case 149:
      if (f < 2) return 100;
      return f >= 520 ? 26000 : g;
    case 150:
      if (f < 2) return 100;
      return f > 639 ? 32000 : g;
    default:
      if (f < 1) return 50;
      return f >= 520 ? 26000 : g;
  }
}

namespace {
int PositionOf(int sensor_id, int dpi) {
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
      if (dpi <= 12000) return (dpi - 10000) / 100 + 200;
      return (dpi - 13000) / 1000 + 221;
    case 25:
      return dpi <= 16000 ? dpi / 100 : (dpi - 16000) / 1000 + 160;
    case 37:
      return dpi <= 5000 ? dpi / 100 : (dpi - 5000) / 500 + 50;
    case 38:
      return dpi <= 5000 ? dpi / 100 - 1 : (dpi - 5000) / 500 + 50;
    case 149:
    case 150:
      return dpi / 50 - 1;
    default:
      return dpi / 50;
  }
}

int DpiOf(int sensor_id, int p) {
  switch (sensor_id) {
    case 4:
      return p <= 39 ? p * 100 : p * 500 - 15500;
    case 5:
      return p <= 128 ? p * 50 : p * 100 - 6400;
    case 16:
    case 18:
    case 53:
      return p * 100;
    case 17:
      if (p <= 200) return p * 50;
      if (p <= 220) return p * 100 - 10000;
      return p * 1000 - 208000;
    case 25:
      return p < 160 ? p * 100 : p * 1000 - 144000;
    case 37:
      return p <= 50 ? p * 100 : p * 500 - 20000;
    case 38:
      return p < 49 ? p * 100 + 100 : p * 500 - 19500;
    default:  // 149, 150 and every other sensor
      return p * 50;
  }
}
}  // namespace

int DpiSliderPosition(int sensor_id, int dpi) {
  return std::max(0, PositionOf(sensor_id, dpi));
}

int SliderPositionDpi(int sensor_id, int position) {
  const SensorDpiLimits limits = DpiLimitsForSensor(sensor_id);
  // Far beyond any scale the products below would overflow; the cap applies there anyway.
  if (position > 100000) return limits.typed_maximum;
  return std::clamp(DpiOf(sensor_id, position), limits.minimum, limits.typed_maximum);
}
