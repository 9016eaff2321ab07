// A model's settings database opened on a helper thread while the device worker talks to the mouse.
// Creating a new database waits for the disk and fills it with the first profiles, and the reads that
// begin a connect need no store, so the two overlap; whatever touches the store afterwards waits for
// the open first (Finish).
//
// Threads: Start and Finish are the device worker's. The helper touches only the store, which takes its
// own lock for the whole open (another thread's operation meanwhile waits, or finds the store closed as
// before the open began, never half open), and the names it was given. No helper outlives its object:
// Finish, the next Start and the destructor join it.
#pragma once

#include <array>
#include <functional>
#include <optional>
#include <string>
#include <thread>
#include <vector>

#include "store/config_records.h"

class ConfigStore;

// The profiles a database without any is given: one per name, each with `values` as AddProfile takes
// them (the model's defaults); for a model with lights, the first profile's default lighting records
// over these zones as well (the first connect stores the mouse's effect in them).
struct FirstProfiles {
  std::vector<std::u16string> names;
  ConfigValueList values;
  std::optional<std::array<bool, 6>> light_zones;
};

// On a database without profiles: creates them (as `first` gives them) in one commit, the first one
// active. True when at least one was created. Any thread.
bool CreateFirstProfiles(ConfigStore& store, const std::function<FirstProfiles()>& first);

// Opens "<data folder>/db/<model>_data1.db" (creating the db folder first); a failure is logged. True
// when it opened. Any thread.
bool OpenModelStore(ConfigStore& store, const std::u16string& data_folder, const std::u16string& model);

class StoreOpening {
 public:
  StoreOpening() = default;
  ~StoreOpening() { Finish(); }
  StoreOpening(const StoreOpening&) = delete;
  StoreOpening& operator=(const StoreOpening&) = delete;

  // OpenModelStore on the helper thread, then CreateFirstProfiles when it opened (a new database's
  // rows are most of its cost); an open still running from before is finished first. `first` runs on
  // the helper, and only for a database without profiles.
  void Start(ConfigStore& store, std::u16string data_folder, std::u16string model,
             std::function<FirstProfiles()> first);
  // Waits for the open started last; returns at once when none is running. True when that open created
  // the first profiles (and was not reported before).
  bool Finish();

 private:
  std::thread helper_;
  bool created_profiles_ = false;  // written by the helper, read after the join
};
