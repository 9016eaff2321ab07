// Profile files as the window's profile popup and korvanectl write and read them: one path for both, so
// that a file is the same whichever wrote it. The profile's default records are made first: a profile
// that was never current has no lighting rows yet, and its file would otherwise carry an empty lighting
// table that turns the lights off in whatever profile takes it.
//
// Threads: any thread that may use the store; the model is read under the state's model_mutex.
#pragma once

#include <filesystem>

#include "exchange/profile_file.h"

class ConfigStore;
struct DeviceSessionState;

// What a profile file may hold for a model with or without lights whose mouse has sensor `sensor_id`
// (the last device information's): its DPI range, and stage values put onto its steps.
ProfileFileLimits ProfileLimitsOf(bool lighting, int sensor_id);

// Writes `profile` (its name attribute in its shown form) to `path`, after its default lighting records
// when `limits` has lights. kOk; kNotSaved also for a profile the store does not have.
FileStatus ExportProfileFile(ConfigStore& store, DeviceSessionState& state, int profile,
                             const ProfileFileLimits& limits, const std::filesystem::path& path);

// Reads `path` into `profile` as ImportProfile does, after the profile's default lighting records when
// `limits` has lights, so that the file's effects have rows to go to.
ImportResult ImportProfileFile(ConfigStore& store, DeviceSessionState& state, int profile,
                               const ProfileFileLimits& limits, const std::filesystem::path& path);
