// The lighting page: effect, brightness, speed, seven colour slots, the palette
// and the red, green and blue fields, and the reset of every profile's lighting.
//
// What the user does:
// - picks an effect: it becomes the profile's active one and its controls show (brightness, speed,
//   colour slots, palette, as the effect offers them); the mouse gets it;
// - drags the brightness or speed slider: the label follows; releasing stores the value and sends it;
// - picks a colour in the palette, or types red, green or blue (each kept inside 0 ... 255): the colour
//   becomes the effect's first colour and, for an effect with slots, the selected slot's;
// - clicks a colour slot: it becomes the selected slot; clicking the selected slot again opens the
//   palette dialog for it;
// - resets: after a question, every profile's lighting returns to the defaults and the mouse's is read.
//
// Threads: OnMessage and ApplyLanguage on the UI thread; Refresh on the worker (it touches only the
// store and the controls, both thread-safe).
#pragma once

#include <atomic>

#include "features/feature_page.h"

class LightingPage : public FeaturePage {
 public:
  using FeaturePage::FeaturePage;
  void Layout(int width, int height) override;
  DUI::LResult OnMessage(int id, int code, std::int64_t value) override;
  void ApplyLanguage() override;
  // Creates the profile's default effects when it has none, lists the effects and shows the active one.
  void Refresh() override;

  // The brightness label for a slider value ("Brightness: 75%"; 4 and more are 100 %), and the speed
  // label, with a full-width colon while the slider is dragged.
  static std::u16string BrightnessLabel(int brightness);
  static std::u16string SpeedLabel(int speed, bool dragging);

 protected:
  void InitUI() override;

 private:
  int Profile() const;
  void FillEffects();
  // Shows the profile's effect of `mode` and makes it the active one; false when the profile lacks it.
  bool ShowMode(int mode);
  void ApplyColour(int rgb);
  void ShowColourFields(int rgb);
  void SelectSlot(int slot);
  void OnSlider(int id, int code, int value);
  void OnSlotClicked(int slot);
  void OnFieldTyped();
  void OnReset();

  std::atomic<int> config_func_{0};    // of the effect shown
  std::atomic<int> selected_slot_{0};  // 0 ... 6
};
