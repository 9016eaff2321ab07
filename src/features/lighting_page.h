// The lighting page: effect, brightness, speed, seven colour slots, the palette
// and the red, green and blue fields.
#pragma once

#include "features/feature_page.h"

class LightingPage : public FeaturePage {
 public:
  using FeaturePage::FeaturePage;
  void Layout(int width, int height) override;

 protected:
  void InitUI() override;
};
