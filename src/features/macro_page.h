// The macro page: macro list, event list, recording, delay and playback options,
// and the editors that insert events. The window hands it the choices of its three menus too.
#pragma once

#include "features/feature_page.h"

class MacroPage : public FeaturePage {
 public:
  using FeaturePage::FeaturePage;
  void Layout(int width, int height) override;
  // A choice of the macro list menu (1709), the insert menu (1710) or the record list menu (1711).
  // Nothing yet.
  void OnMenuChoice(unsigned /*message*/, int /*choice*/) {}
  // Ends a running recording (ClosePopups). Nothing yet.
  void StopRecording() {}

 protected:
  void InitUI() override;
};
