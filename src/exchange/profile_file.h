// Profile files: one profile's button assignments, lighting effects, DPI stages and performance settings
// as an XML file, written from the store and read back into a profile.
//
// A file read is untrusted: every value is checked against its range (and the model's limits) before it
// reaches the store; what is out of range is left out and counted. An import lands whole or not at all.
//
// Threads: any; the store operations take the store's lock, an import holds it for its whole write.
#pragma once

#include <filesystem>
#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "exchange/file_result.h"
#include "store/config_records.h"

class ConfigStore;

// What the model allows in a profile.
struct ProfileFileLimits {
  bool lighting = true;  // the model has lights: lighting effects are written and read
  int dpi_minimum = 50;  // the sensor's DPI range
  int dpi_maximum = 26000;
  // What a stage value inside that range becomes: the model's sensor steps, so that a file of another
  // model (or an edited one) does not show a value the mouse cannot hold. Empty: kept as it is.
  std::function<int(int)> dpi_steps;
};

// A profile file's content after the checks, as it will be stored.
struct ProfileFileContent {
  std::vector<KeyAssignment> keys;  // one per button (a later item for the same button wins)
  bool has_lights = false;          // the file has Lightitems (and the model lights)
  std::optional<int> light_mode;    // the active mode it names
  std::vector<LightEffect> lights;  // one per mode, effect values only
  ConfigValueList settings;         // DPI and performance keys with their decimal values
  int skipped = 0;                  // items and values left out as out of range
};

// Checks and reads a profile file's bytes. kOk with the content; kMalformed or kWrongRoot (no `profile`
// root) with nothing.
FileStatus ParseProfileFile(std::string_view bytes, const ProfileFileLimits& limits, ProfileFileContent& out);

// The file text of `profile` as stored now, every part read from that profile; `shown_name` is the name
// attribute (the name as the title shows it).
std::u16string ProfileFileText(ConfigStore& store, int profile, std::u16string_view shown_name,
                               const ProfileFileLimits& limits);
// Writes that text to `path` (beside it first, then renamed over it). kOk or kNotSaved.
FileStatus ExportProfile(ConfigStore& store, int profile, std::u16string_view shown_name,
                         const ProfileFileLimits& limits, const std::filesystem::path& path);

// Reads `path` into `profile`: the profile takes the file's name without its extension, its button
// assignments are replaced by the file's, the lighting effects the profile has get the file's values,
// and the DPI and performance settings present in the file are stored. All of it in one transaction:
// on any store failure nothing is kept (kNotStored). kUnreadable, kMalformed, kWrongRoot change nothing.
ImportResult ImportProfile(ConfigStore& store, int profile, const ProfileFileLimits& limits,
                           const std::filesystem::path& path);
