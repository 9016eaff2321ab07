// The device page (page 55, tab 7): firmware versions of the mouse and the receiver with their
// update-check buttons (248, 249) and the factory reset (250); the window routes those three ids.
#pragma once

#include <mutex>
#include <string>

#include "features/feature_page.h"
#include "features/page_ids.h"

class DevicePage : public FeaturePage {
 public:
  // The line under the version(s) that tells what the update check found.
  static constexpr int kUpdateStateLabel = page_ids::kDeviceLabels + 2;

  using FeaturePage::FeaturePage;
  void Layout(int width, int height) override;
  // The version texts after the labels ("1.05"); empty shows none. `mouse_not_over_cable`: the mouse
  // told no version over the cable, and its line says so. Any thread.
  void SetFirmwareVersions(std::u16string mouse, std::u16string receiver, bool mouse_not_over_cable = false);
  // The firmware check's result (app/update_facts.h), worded by features/update_state.h: the label under
  // the versions and whether the mouse's update button (248) is enabled. Any thread.
  void ShowFirmwareUpdateState(int state, std::u16string server_version);
  // Rebuilds "<label>: <version>" in the current language.
  void ApplyLanguage() override;

 protected:
  void InitUI() override;

 private:
  std::mutex mutex_;
  std::u16string mouse_version_, receiver_version_;
  bool mouse_not_over_cable_ = false;
  int update_state_ = 0;
  std::u16string server_version_;
};
