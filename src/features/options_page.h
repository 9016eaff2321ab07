// The options page (page 56, over the whole window between the caption and the bottom strip): language,
// start-up, close behaviour, updates and reset, links, and the desktop's pointer settings. The window
// routes the back button, the reset and the links itself (kPageIdBlocks, ui/main_window_routes.h).
#pragma once

#include <mutex>
#include <string>

#include "features/feature_page.h"
#include "features/page_ids.h"

class OptionsPage : public FeaturePage {
 public:
  // The line under the version(s) that tells what the update check found.
  static constexpr int kUpdateStateLabel = page_ids::kOptionsLabels + 3;

  using FeaturePage::FeaturePage;
  void Layout(int width, int height) override;
  // The language list (279) changes the language; the software update button (276) queues the check.
  DUI::LResult OnMessage(int id, int code, std::int64_t value) override;
  // The software check's result (UpdateTasks' states): the label under the version and whether the
  // update button (276) is enabled. Any thread.
  void ShowSoftwareUpdateState(int state, std::u16string server_version);
  void ApplyLanguage() override;

 protected:
  void InitUI() override;

 private:
  std::mutex mutex_;
  int update_state_ = 0;
  std::u16string server_version_;
};
