// The performance part of the DPI page: report rate, lift-off distance, sensor options,
// response time, sleep and wake; and the link to the desktop's mouse settings (149, routed by the
// window).
#pragma once

#include "features/feature_page.h"

class PerformancePage : public FeaturePage {
 public:
  using FeaturePage::FeaturePage;
  void Layout(int width, int height) override;
  // The sensor help text and the sleep items are built from patterns.
  void ApplyLanguage() override;

 protected:
  void InitUI() override;
};
