// DPI values as the mouse carries them: a 16-bit code whose scale depends on the sensor ID of the
// device information (DeviceInfo byte 10), by the codings of the sensor table (sensors.h). Pure
// functions; any thread.
#pragma once

// DPI -> code for writing. Integer division, remainders dropped. The two directions are separate tables
// and are not exact inverses for every sensor (sensor 150 writes dpi/50 - 1 but reads code*50, so a
// value read with CodeToDpi and written back drops by one code). Callers clamp the value to the
// sensor's limits first (SensorDpiLimits); inside those limits the result fits 16 bits. Below them some
// sensors give -1.
int DpiToCode(int sensor_id, int dpi);

// Code -> DPI for reading a device reply. Any 16-bit code is safe (no overflow); the result is not
// clamped, so a caller that stores it checks it (the settings read keeps a stage only from 50 DPI up).
int CodeToDpi(int sensor_id, unsigned code);

// The DPI a stage read from the mouse stands for, given the value stored for it: when `code` is what
// writing the stored value sends (clamped to the sensor's limits, as the write clamps it), that value;
// otherwise, a value set by other means, CodeToDpi. So reading and writing again keep the mouse's code
// where the two tables are not inverses.
int DpiFromReadCode(int sensor_id, unsigned code, int stored_dpi);
