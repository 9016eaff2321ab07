// The lighting page's controls: "LightSlider", "CColorButton" and "MPalette". Colours are integers as the
// settings store keeps them (red in the low byte, green in the middle, blue in the third). Thread rules of
// control.h; programmatic changes never notify.
#pragma once

#include "dui/control.h"
#include "dui/slider_control.h"

namespace DUI {

// "LightSlider": brightness or speed; with at most 20 positions each one gets a mark. Notifications as
// SliderControl (1 while dragging, 2 on release, with the value).
class LightSlider : public SliderControl {
 public:
  LightSlider();
  void SetPos(int value) { SetValue(value); }
  int GetPos() const { return GetValue(); }
};

// "CColorButton": a swatch of one colour; checked swatches wear the accent ring (the selected colour
// slot). Click: OnMessage(id, 2, colour).
class CColorButton : public MControl {
 public:
  void SetColor(int rgb);
  int GetColor() const;
  void SetCheck(bool checked);
  bool GetCheck() const;

 protected:
  std::unique_ptr<ControlView> CreateView() override;

 private:
  int rgb_ = 0xFFFFFF;
  bool checked_ = false;
};

// "MPalette": hue across, saturation down, at full brightness, with a marker on the colour. Picking:
// OnMessage(id, 1, colour) while the button is held and moved, OnMessage(id, 2, colour) on release.
// SetColor places the marker on the nearest colour the palette shows.
class MPalette : public MControl {
 public:
  void SetColor(int rgb);
  int GetColor() const;

 protected:
  std::unique_ptr<ControlView> CreateView() override;

 private:
  friend class PaletteView;
  int rgb_ = 0x0000FF;
};

}  // namespace DUI
