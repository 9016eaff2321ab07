// The options page (page 56, over the whole window between the caption and the bottom strip): language,
// start-up, close behaviour, updates and reset, links, and the desktop's pointer settings. The window
// routes the back button, the reset and the links itself (kPageIdBlocks, ui/main_window_routes.h).
#pragma once

#include "features/feature_page.h"

class OptionsPage : public FeaturePage {
 public:
  using FeaturePage::FeaturePage;
  void Layout(int width, int height) override;
  DUI::LResult OnMessage(int id, int code, std::int64_t value) override;

 protected:
  void InitUI() override;
};
