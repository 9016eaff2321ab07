#include "session/store_opening.h"

#include <filesystem>

#include "base/files.h"
#include "base/log.h"
#include "base/text.h"
#include "session/device_settings_io.h"
#include "store/config_store.h"

bool OpenModelStore(ConfigStore& store, const std::u16string& data_folder, const std::u16string& model) {
  // The start-up creates the data folder; the db folder inside it may still be missing.
  if (!data_folder.empty()) CreateDirectoryTree(std::filesystem::path(WideToUtf8(data_folder)) / "db");
  if (store.OpenForModel(data_folder, model)) return true;
  Log(kLogWarn, "settings database of model \"%s\" did not open", WideToUtf8(model).c_str());
  return false;
}

bool CreateFirstProfiles(ConfigStore& store, const std::function<FirstProfiles()>& make_first) {
  // One batch from the look to the last row: nothing else comes between, and the rows are one commit
  // rather than some 160.
  ConfigStore::Batch batch(store);
  ProfileList profiles;
  if (store.ListProfiles(profiles) >= 1) return false;
  const FirstProfiles first = make_first();
  int first_profile = 0;
  for (const std::u16string& name : first.names) {
    ProfileInfo info;
    info.name = name;
    const int profile = store.AddProfile(info, first.values);
    if (first_profile == 0 && profile >= 1) first_profile = profile;
  }
  store.SetActiveProfile(1);
  if (first_profile >= 1 && first.light_zones)
    AddDefaultLightRecords(store, first_profile, *first.light_zones);
  return first_profile >= 1;
}

void StoreOpening::Start(ConfigStore& store, std::u16string data_folder, std::u16string model,
                         std::function<FirstProfiles()> first) {
  Finish();
  created_profiles_ = false;
  helper_ = std::thread(
      [this, &store, folder = std::move(data_folder), name = std::move(model), first = std::move(first)] {
        if (OpenModelStore(store, folder, name)) created_profiles_ = CreateFirstProfiles(store, first);
      });
}

bool StoreOpening::Finish() {
  if (!helper_.joinable()) return false;
  helper_.join();
  const bool created = created_profiles_;
  created_profiles_ = false;
  return created;
}
