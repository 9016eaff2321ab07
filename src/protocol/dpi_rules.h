// The DPI page's rules for a sensor (the sensor ID of the device information, DeviceInfo byte 10): what
// a typed value becomes, where a value sits on the slider, and what a slider position stands for. Pure
// functions for the page and for any other front end, over the sensor table (sensors.h); any thread.
#pragma once

// The value a user typed (read as atoi reads text: a sign, digits, junk after them ignored; no digits
// is 0), rounded to the sensor's steps and kept inside its range. The result always lies between the
// sensor's minimum and its typed maximum (SensorDpiLimits).
int NormaliseTypedDpi(int sensor_id, int typed);

// A stage value that comes from elsewhere (a profile file, perhaps of another model), already inside the
// sensor's range: up to the typed maximum it becomes what a typed value becomes, so that the page shows
// what the mouse holds; above it (sensor 150's values beyond the slider, which the mouse holds and
// reports) it is kept.
int DpiOntoSensorSteps(int sensor_id, int dpi);

// The slider's value (DPISlider::SetProgress) that shows `dpi`: its position on the sensor's scale less
// the start offset. Never below 0. SliderPositionDpi of it plus the offset gives back every value the
// page shows that lies on the slider.
int DpiSliderPosition(int sensor_id, int dpi);

// The DPI of slider position `position` (the slider's value plus its start offset), capped at the
// sensor's typed maximum and, where the scale's first positions lie below it, raised to its minimum.
int SliderPositionDpi(int sensor_id, int position);
