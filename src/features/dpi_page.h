// The DPI part of the DPI page: stage count, the DPI stages and the slider.
#pragma once

#include "features/feature_page.h"

class DpiPage : public FeaturePage {
 public:
  using FeaturePage::FeaturePage;
  void Layout(int width, int height) override;
  // Ends a running edit of a DPI value in the DPI control, as leaving the field does (ClosePopups).
  void EndValueEdit();
  // What the mouse reports, from the device worker (controls only): the sensor's DPI range, the
  // stage count, and the current stage with its value (the mouse's DPI button). Nothing shown yet.
  void SetDpiLimits(int /*minimum*/, int /*maximum*/) {}
  void ShowStageCount(int /*count*/) {}
  void ShowStage(int /*stage*/, int /*dpi*/) {}

 protected:
  void InitUI() override;
};
