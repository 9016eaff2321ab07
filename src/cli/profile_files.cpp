#include "cli/profile_files.h"

#include <string>

#include "catalogue/display_name.h"
#include "session/device_settings_io.h"
#include "store/config_store.h"

FileStatus ExportProfileFile(ConfigStore& store, DeviceSessionState& state, int profile,
                             const ProfileFileLimits& limits, const std::filesystem::path& path) {
  std::u16string stored;
  if (!store.GetProfileName(profile, stored)) return FileStatus::kNotSaved;
  if (limits.lighting) EnsureLightRecords(store, state, profile);
  return ExportProfile(store, profile, TranslateProfileName(stored), limits, path);
}

ImportResult ImportProfileFile(ConfigStore& store, DeviceSessionState& state, int profile,
                               const ProfileFileLimits& limits, const std::filesystem::path& path) {
  if (limits.lighting) EnsureLightRecords(store, state, profile);
  return ImportProfile(store, profile, limits, path);
}
