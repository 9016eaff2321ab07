// The options page (page 56, over the whole window between the caption and the bottom strip): language,
// start-up, close behaviour, updates and reset, links, and the desktop's pointer settings. Ids 255-291;
// the window routes the back button (273), the reset (277) and the links (289-291) itself.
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
