// The button page (page 50 with its key panel 51): the button list, the mouse picture, the function
// choices with their lists, and the key capture and repeated-click panels. Ids 67-108.
#pragma once

#include "dui/window.h"
#include "features/feature_page.h"

class ButtonPage : public FeaturePage {
 public:
  using FeaturePage::FeaturePage;
  void Layout(int width, int height) override;
  // A key the key box captured (WM_INPUT of the window). Nothing yet.
  void OnKeyInput(const DUI::KeyInput&) {}

 protected:
  void InitUI() override;
};
