// A sensor's DPI limits and slider scale as the DPI page and the DPI write take them, from its row of the
// sensor table (sensors.h). Pure; any thread.
#pragma once

struct SensorDpiLimits {
  int sensor_id = 0;          // whose limits these are; picks the DPI page's conversion rows
  int minimum = 50;           // lowest DPI sent; also the slider's first label ("50", "100" or "200")
  int maximum = 26000;        // highest DPI sent (WriteDpiStages clamps every stage to minimum..maximum)
  int typed_maximum = 26000;  // where typed and dragged values stop; below maximum only for sensor 150
  const char* slider_label = "26000";  // the slider's second label
  int slider_points = 520;
  bool sets_start_offset = false;  // only sensors 149 and 150 set the slider's start offset
  int slider_start_offset = 0;     // meaningful only when sets_start_offset
};

// The limits for a sensor; an unknown sensor gets the "any other" row. `short_read` is the settings
// read of a wireless mouse coming online, which gives sensor 5 one slider point more (184).
SensorDpiLimits DpiLimitsForSensor(int sensor_id, bool short_read = false);

// dpi clamped to limits.minimum..limits.maximum, the range the device is sent.
int ClampDpiToLimits(int dpi, const SensorDpiLimits& limits);
