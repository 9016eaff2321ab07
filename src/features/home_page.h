// The home view (page 49): the list of supported mice with previous / next buttons and its caption.
// Choosing a device is the window's work (it routes 57, 60 and 61 itself); this page builds and places.
#pragma once

#include "features/feature_page.h"

class HomePage : public FeaturePage {
 public:
  using FeaturePage::FeaturePage;
  void Layout(int width, int height) override;

 protected:
  void InitUI() override;
};
