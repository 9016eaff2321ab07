#include "cli/ctl_session.h"

#include "base/app_paths.h"
#include "base/files.h"
#include "catalogue/device_catalogue.h"
#include "catalogue/language.h"
#include "cli/mouse_reach.h"
#include "session/device_discovery.h"
#include "session/device_settings_io.h"
#include "store/config_store.h"
#include "transport/hid_device_manager.h"

CtlSession::CtlSession()
    : session_{state_, sink_, HidDeviceManager::Instance(), ConfigStore::Instance(), {}} {
  // The tool speaks English, whatever language the window was set to: names typed in scripts and the
  // messages it prints stay the same on every machine.
  SetCurrentLanguageId(kLanguageEnglish);
  DeviceCatalogue catalogue;
  catalogue_read_ = ReadDeviceCatalogue(ConfigFilePath(), {}, catalogue);
  state_.device_list.Reset(catalogue.models);
  state_.catalogue = std::move(catalogue);
  state_.module_folder = GetModuleFolder();
  state_.data_folder = GetAppDataFolder().u16string();
  if (!GetAppDataFolder().empty()) CreateDirectoryTree(GetAppDataFolder() / "db");
  // Discovery selects the connected mouse and loads the model of the type it remembers; the tool
  // remembers it for its own run only (the window's choice stays the window's).
  session_.services.read_saved_device_type = [this] { return saved_device_type_; };
  session_.services.save_device_type = [this](int type) {
    saved_device_type_ = type;
  };  // the store reports its own failure on opening
}

std::string CtlSession::Connect(bool read_settings) {
  if (!catalogue_read_) return ConfigFilePath().string() + " could not be read: no device is supported";
  RebuildDeviceList(session_);
  state_.mouse_linked = false;
  UpdateDeviceList(session_);
  if (std::string why = MouseUnavailableText(session_); !why.empty()) return why;
  // A database this run creates holds the model's defaults, not the mouse's settings: those are read.
  ProfileList profiles;
  const bool new_database = session_.store.ListProfiles(profiles) < 1;
  LoadProfiles(session_);
  if (!read_settings && !new_database) state_.devices_read.insert(state_.selected_device_type);
  if (!ReadDeviceSettings(session_, SettingsRead::Full)) return "the mouse does not answer (out of reach?)";
  return {};
}
