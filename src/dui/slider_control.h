// The slider shared by "DPISlider" and "LightSlider": a track from min to max with a thumb. Dragging
// reports OnMessage(id, 1, value) at every step and OnMessage(id, 2, value) on release; arrow keys,
// Page Up/Down, Home and End move it with a change and an end notification each. Programmatic moves do
// not notify. Thread rules of control.h.
#pragma once

#include <vector>

#include "dui/control.h"

namespace DUI {

class SliderControl : public MControl {
 public:
  // min <= max (swapped otherwise); the value is clamped into the new range.
  void SetRange(int min, int max);
  int GetMin() const;
  int GetMax() const;
  // Clamped into the range.
  void SetValue(int value);
  int GetValue() const;
  // The number the page shows for a position, as screen readers are to hear it: offset + step *
  // position (a speed shown from 1 for position 0, a time that falls as the position rises). Default:
  // the position itself. `step` 0 is taken as 1.
  void SetShownScale(int offset, int step);
  // The same where the numbers follow no line (a DPI scale): values[position - min] for each position.
  // It takes the place of the shown scale while it holds one number per position; empty: the scale.
  void SetShownValues(std::vector<int> values);
  // Fill colour of the passed part of the track; 0 means the accent colour.
  void SetBarColor(Color color);

 protected:
  // `ticks`: every position gets a mark (for few positions).
  explicit SliderControl(bool ticks = false) : ticks_(ticks) {}
  std::unique_ptr<ControlView> CreateView() override;
  // Labels drawn under the ends of the track (empty: none).
  void SetEndLabels(std::u16string_view left, std::u16string_view right);

 private:
  friend class SliderView;
  int min_ = 0;
  int max_ = 100;
  int value_ = 0;
  Color bar_color_ = 0;
  bool ticks_ = false;
  int shown_offset_ = 0;
  int shown_step_ = 1;
  std::u16string left_label_, right_label_;
  std::vector<int> shown_values_;
};

}  // namespace DUI
