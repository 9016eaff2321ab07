/*
 * Builds a profile's file limits from the sensor's DPI range and hands them with the store to
 * ExportProfile and ImportProfile, calling EnsureLightRecords first when the limits include
 * lighting.
 */
#include "cli/profile_files.h"

#include <string>

#include "catalogue/display_name.h"
#include "protocol/dpi_rules.h"
#include "protocol/sensor_limits.h"
#include "session/device_settings_io.h"
#include "store/config_store.h"

ProfileFileLimits ProfileLimitsOf(bool lighting, int sensor_id) {
  const SensorDpiLimits dpi = DpiLimitsForSensor(sensor_id);
  // The lambda holds its own copy of sensor_id, so the limits stay usable after this call returns.
  return ProfileFileLimits{lighting, dpi.minimum, dpi.maximum,
                           [sensor_id](int value) { return DpiOntoSensorSteps(sensor_id, value); }};
}

FileStatus ExportProfileFile(ConfigStore& store, DeviceSessionState& state, int profile,
                             const ProfileFileLimits& limits, const std::filesystem::path& path) {
  std::u16string stored;
  // The name is looked up before EnsureLightRecords, so a failed lookup ends here without lighting
  // rows being made.
  if (!store.GetProfileName(profile, stored)) return FileStatus::kNotSaved;
  if (limits.lighting) EnsureLightRecords(store, state, profile);
  return ExportProfile(store, profile, TranslateProfileName(stored), limits, path);
}

ImportResult ImportProfileFile(ConfigStore& store, DeviceSessionState& state, int profile,
                               const ProfileFileLimits& limits, const std::filesystem::path& path) {
  if (limits.lighting) EnsureLightRecords(store, state, profile);
  return ImportProfile(store, profile, limits, path);
}
