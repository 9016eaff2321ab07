// What Korvane knows of each sensor, by the sensor ID of the device information (DeviceInfo byte 10):
// its DPI limits and slider scale, how a DPI value travels to the mouse and back, which values a typed
// one becomes and where each value sits on the slider. One constexpr row per sensor ID; DpiToCode and
// CodeToDpi (dpi_codes.h), the DPI page's rules (dpi_rules.h) and DpiLimitsForSensor (sensor_limits.h)
// read it, and the data test checks every model's sensor against it. A new sensor is one row in
// sensors.cpp. Pure data; any thread.
#pragma once

#include <array>
#include <climits>
#include <span>

inline constexpr int kOpenEnd = INT_MAX;

// One straight piece of a scale: it takes the inputs up to `last` that no earlier piece took.
struct ScalePiece {
  int last;  // kOpenEnd on the final piece
  int base;  // where the piece counts from
  int step;
  int add;
};

// DPI to a count (a code or a slider position): (dpi - base) / step + add, divided as C++ divides (toward
// zero, the remainder dropped). The pieces come in order; the first whose `last` is not below the input
// applies.
struct DpiToCount {
  std::array<ScalePiece, 3> pieces;
  constexpr int operator()(int dpi) const {
    for (const ScalePiece& p : pieces) {
      if (dpi <= p.last) return (dpi - p.base) / p.step + p.add;
    }
    return 0;  // unreachable: every row's last piece is open-ended (checked in sensors.cpp)
  }
};

// A count to DPI: (count - base) * step + add. Callers keep the count small enough for an int (a
// 16-bit code; a slider position within +-100000).
struct CountToDpi {
  std::array<ScalePiece, 3> pieces;
  constexpr int operator()(int count) const {
    for (const ScalePiece& p : pieces) {
      if (count <= p.last) return (count - p.base) * p.step + p.add;
    }
    return 0;  // unreachable, as above
  }
};

// The DPI values first, first + step, ... up to last. An unused run has step 0.
struct DpiRun {
  int first;
  int last;
  int step;
};

struct DpiBounds {
  int minimum;        // lowest DPI sent; also the slider's first label ("50", "100" or "200")
  int maximum;        // highest DPI sent (WriteDpiStages clamps every stage to minimum..maximum)
  int typed_maximum;  // where typed and dragged values stop; below maximum only for sensor 150
};

struct SliderScale {
  const char* label;      // the slider's second label
  int points;             // the slider's last position
  int short_read_points;  // the same after the short settings read of a wireless mouse coming online
  int start_offset;       // 0 for a sensor that sets none
};

struct SensorRow {
  int id;
  DpiBounds limits;
  SliderScale scale;
  DpiToCount write;  // DpiToCode
  CountToDpi read;   // CodeToDpi: not the inverse of `write` for every sensor
  // The values a typed one is rounded down onto, limits.minimum to limits.typed_maximum, in order.
  std::array<DpiRun, 3> shown;
  DpiToCount position;  // the slider position of a DPI value
  CountToDpi slider;    // the DPI of a slider position
};

// Every sensor with a row of its own, by ascending id.
std::span<const SensorRow> SensorRows();

// The row of `sensor_id`; nullptr when the table has none.
const SensorRow* FindSensor(int sensor_id);

// The row of `sensor_id`, or for a sensor the table lacks, the row every other sensor shares.
const SensorRow& SensorRowFor(int sensor_id);
