// The DPI part of page 52: stage count, the DPI stages and the slider (ids 115-124).
#pragma once

#include "features/feature_page.h"

class DpiPage : public FeaturePage {
 public:
  using FeaturePage::FeaturePage;
  void Layout(int width, int height) override;
  // Ends a running edit of a DPI value in the DPI control, as leaving the field does (ClosePopups).
  void EndValueEdit();

 protected:
  void InitUI() override;
};
