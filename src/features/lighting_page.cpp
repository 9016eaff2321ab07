#include "features/lighting_page.h"

#include "dui/common_controls.h"
#include "dui/dialog.h"
#include "features/page_ids.h"

using namespace page_ids;

namespace {
constexpr int kEffectLabel = kLightingLabels;
constexpr int kBrightnessLabel = kLightingLabels + 1;
constexpr int kSpeedLabel = kLightingLabels + 2;
constexpr int kSlotsLabel = kLightingLabels + 3;
constexpr int kColourLabel = kLightingLabels + 4;
constexpr int kRedLabel = kLightingLabels + 5;
constexpr int kGreenLabel = kLightingLabels + 6;
constexpr int kBlueLabel = kLightingLabels + 7;
// The effects by display text; item data is the text id until the lighting model fills the list.
constexpr int kEffectTexts[] = {282, 281, 280, 283, 284, 285};
constexpr int kSlotSize = 40;
constexpr int kSlotStep = 52;
}  // namespace

void LightingPage::InitUI() {
  Label(kEffectLabel, 265, 16);
  if (auto* effects = MakeAs<DUI::MComboBox>(u"MComboBox", kLightEffect)) {
    for (int text : kEffectTexts) AddTextItem(effects, text, text);
    effects->SetCurSel(0);
  }
  Label(kBrightnessLabel, 266, 16);
  Make(u"LightSlider", kBrightness);
  Label(kSpeedLabel, 267, 16);
  Make(u"LightSlider", kSpeed);
  Label(kSlotsLabel, 269, 16);
  for (int i = 0; i < kColourSlotCount; ++i) {
    Make(u"CColorButton", kColourSlot0 + i);
    Make(u"MPicture", kColourMark0 + i)->SetVisible(i == 0);
  }
  Label(kColourLabel, 268, 16);
  Make(u"MPalette", kPalette);
  for (auto [label, text, field] : {std::tuple{kRedLabel, 270, kRed}, std::tuple{kGreenLabel, 271, kGreen},
                                    std::tuple{kBlueLabel, 272, kBlue}}) {
    Label(label, text);
    if (auto* edit = MakeAs<DUI::NumberEdit>(u"NumberEdit", field)) edit->SetRange(0, 255);
  }
}

void LightingPage::Layout(int width, int) {
  const int margin = 30;
  const int left_right = margin + kColourSlotCount * kSlotStep;
  Place(kEffectLabel, margin, 16, left_right, 46);
  Place(kLightEffect, margin, 52, margin + 300, 84);
  Place(kBrightnessLabel, margin, 110, left_right, 140);
  Place(kBrightness, margin, 144, left_right, 176);
  Place(kSpeedLabel, margin, 196, left_right, 226);
  Place(kSpeed, margin, 230, left_right, 262);
  Place(kSlotsLabel, margin, 290, left_right, 320);
  for (int i = 0; i < kColourSlotCount; ++i) {
    int x = margin + i * kSlotStep;
    Place(kColourSlot0 + i, x, 326, x + kSlotSize, 326 + kSlotSize);
    Place(kColourMark0 + i, x, 370, x + kSlotSize, 374);
  }
  const int palette_left = left_right + 60;
  const int right = width - margin;
  Place(kColourLabel, palette_left, 16, right, 46);
  Place(kPalette, palette_left, 52, right, 352);
  int y = 372;
  for (auto [label, field] :
       {std::pair{kRedLabel, kRed}, std::pair{kGreenLabel, kGreen}, std::pair{kBlueLabel, kBlue}}) {
    Place(label, palette_left, y, palette_left + 100, y + 30);
    Place(field, palette_left + 110, y, palette_left + 190, y + 30);
    y += 40;
  }
}
