#include "features/lighting_page.h"

#include <algorithm>

#include "base/text.h"
#include "catalogue/language.h"
#include "catalogue/text_ids.h"
#include "dui/common_controls.h"
#include "dui/dialog.h"
#include "dui/light_controls.h"
#include "features/page_ids.h"
#include "protocol/lighting_defaults.h"
#include "session/device_session.h"
#include "session/device_settings_io.h"
#include "session/device_task.h"
#include "store/config_store.h"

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
constexpr int kSlotSize = 40;
constexpr int kSlotStep = 52;

constexpr int kProfilesCleared = 5;  // 1 to 4 and the spare profile 5
constexpr int kTwoButtons = 4;
constexpr int kFirstButton = 1;

int Channel(int rgb, int shift) {
  return (rgb >> shift) & 0xFF;
}

std::u16string Filled(int text_id, std::u16string_view separator, std::u16string_view value) {
  return GetLanText(text_id) + std::u16string(separator) + std::u16string(value);
}

}  // namespace

std::u16string LightingPage::BrightnessLabel(int brightness) {
  static constexpr const char16_t* kPercent[] = {u"0%", u"25%", u"50%", u"75%", u"100%"};
  return Filled(text_id::kBrightness, u": ", kPercent[std::clamp(brightness, 0, kMaxLightBrightness)]);
}

std::u16string LightingPage::SpeedLabel(int speed, bool dragging) {
  return Filled(text_id::kSpeed, dragging ? u"\uFF1A" : u": ", IntToWide(speed));
}

void LightingPage::InitUI() {
  Label(kEffectLabel, text_id::kLightingEffect, 16);
  MakeAs<DUI::MComboBox>(u"MComboBox", kLightEffect);
  Label(kBrightnessLabel, 0, 16)->SetTitle(BrightnessLabel(kMaxLightBrightness));
  if (auto* slider = MakeAs<DUI::LightSlider>(u"LightSlider", kBrightness)) {
    slider->SetRange(0, kMaxLightBrightness);
    slider->SetShownScale(0, 100 / kMaxLightBrightness);  // a screen reader hears the percent shown
  }
  Label(kSpeedLabel, 0, 16)->SetTitle(SpeedLabel(2, false));
  if (auto* slider = MakeAs<DUI::LightSlider>(u"LightSlider", kSpeed)) slider->SetRange(0, kMaxLightSpeed);
  Label(kSlotsLabel, text_id::kColourSlots, 16);
  for (int i = 0; i < kColourSlotCount; ++i) {
    Make(u"CColorButton", kColourSlot0 + i);
    Make(u"MPicture", kColourMark0 + i)->SetVisible(i == 0);
  }
  Label(kColourLabel, text_id::kColour, 16);
  Make(u"MPalette", kPalette);
  for (auto [label, text, field] :
       {std::tuple{kRedLabel, text_id::kRed, kRed}, std::tuple{kGreenLabel, text_id::kGreen, kGreen},
        std::tuple{kBlueLabel, text_id::kBlue, kBlue}}) {
    Label(label, text);
    if (auto* edit = MakeAs<DUI::NumberEdit>(u"NumberEdit", field)) edit->SetRange(0, 255);
  }
  Make(u"MButton", kLightingReset, text_id::kResetLighting);
}

void LightingPage::Layout(int width, int height) {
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
  Place(kLightingReset, margin, height - 60, margin + 220, height - 24);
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

int LightingPage::Profile() const {
  return Host().SessionState().current_profile;
}

void LightingPage::FillEffects() {
  auto* effects = dynamic_cast<DUI::MComboBox*>(Control(kLightEffect));
  if (!effects) return;
  LightEffectList lights;
  Host().Store().ListLights(Profile(), lights);
  effects->ResetContent();
  for (const auto& light : lights) effects->AddItem(GetLanText(light->reserved), light->mode);
}

void LightingPage::Refresh() {
  ConfigStore& store = Host().Store();
  const int profile = Profile();
  EnsureLightRecords(store, Host().SessionState(), profile);
  FillEffects();
  const int mode = store.GetActiveLightMode(profile);
  if (auto* effects = dynamic_cast<DUI::MComboBox*>(Control(kLightEffect))) effects->SelectData(mode);
  ShowMode(mode);
}

void LightingPage::ApplyLanguage() {
  auto* effects = dynamic_cast<DUI::MComboBox*>(Control(kLightEffect));
  if (!effects) return;
  LightEffectList lights;
  Host().Store().ListLights(Profile(), lights);
  for (const auto& light : lights) {
    const int index = effects->FindData(light->mode);
    if (index >= 0) effects->SetItemText(index, GetLanText(light->reserved));
  }
  if (auto* slider = dynamic_cast<DUI::LightSlider*>(Control(kBrightness)))
    Control(kBrightnessLabel)->SetTitle(BrightnessLabel(slider->GetPos()));
  if (auto* slider = dynamic_cast<DUI::LightSlider*>(Control(kSpeed)))
    Control(kSpeedLabel)->SetTitle(SpeedLabel(slider->GetPos(), false));
}

bool LightingPage::ShowMode(int mode) {
  ConfigStore& store = Host().Store();
  const int profile = Profile();
  LightEffect record;
  if (!store.GetLight(profile, mode, record)) return false;
  store.SetActiveLight(profile, mode);
  Host().SessionState().light_mode = mode;
  const int bits = record.config_func;
  config_func_ = bits;

  const bool brightness = (bits & kLightHasBrightness) != 0;
  for (int id : {kBrightnessLabel, kBrightness}) Control(id)->SetVisible(brightness);
  if (auto* slider = dynamic_cast<DUI::LightSlider*>(Control(kBrightness)))
    slider->SetPos(std::clamp(record.brightness, 0, kMaxLightBrightness));
  Control(kBrightnessLabel)->SetTitle(BrightnessLabel(record.brightness));

  const bool speed = (bits & kLightHasSpeed) != 0;
  for (int id : {kSpeedLabel, kSpeed}) Control(id)->SetVisible(speed);
  if (auto* slider = dynamic_cast<DUI::LightSlider*>(Control(kSpeed)))
    slider->SetPos(std::clamp(record.speed, 0, kMaxLightSpeed));
  Control(kSpeedLabel)->SetTitle(SpeedLabel(record.speed, false));

  const bool slots = (bits & kLightHasSlots) != 0;
  Control(kSlotsLabel)->SetVisible(slots);
  for (int i = 0; i < kColourSlotCount; ++i) {
    Control(kColourSlot0 + i)->SetVisible(slots);
    if (auto* slot = dynamic_cast<DUI::CColorButton*>(Control(kColourSlot0 + i)))
      slot->SetColor(LightColourSlot(record, i));
  }
  SelectSlot(0);
  if (!slots)
    for (int i = 0; i < kColourSlotCount; ++i) Control(kColourMark0 + i)->SetVisible(false);

  const bool panel = (bits & kLightHasColourPanel) != 0;
  for (int id : {kColourLabel, kPalette, kRedLabel, kGreenLabel, kBlueLabel, kRed, kGreen, kBlue})
    Control(id)->SetVisible(panel);
  if (auto* palette = dynamic_cast<DUI::MPalette*>(Control(kPalette))) palette->SetColor(record.color_value1);
  ShowColourFields(record.color_value1);
  return true;
}

void LightingPage::SelectSlot(int slot) {
  selected_slot_ = slot;
  for (int i = 0; i < kColourSlotCount; ++i) {
    if (auto* button = dynamic_cast<DUI::CColorButton*>(Control(kColourSlot0 + i)))
      button->SetCheck(i == slot);
    Control(kColourMark0 + i)->SetVisible(i == slot);
  }
}

void LightingPage::ShowColourFields(int rgb) {
  for (auto [id, shift] : {std::pair{kRed, 0}, std::pair{kGreen, 8}, std::pair{kBlue, 16}})
    if (auto* field = dynamic_cast<DUI::NumberEdit*>(Control(id))) field->SetValue(Channel(rgb, shift));
}

void LightingPage::ApplyColour(int rgb) {
  ConfigStore& store = Host().Store();
  const int profile = Profile();
  const int mode = Host().SessionState().light_mode;
  LightEffect record;
  if (!store.GetLight(profile, mode, record)) return;
  record.color_value1 = rgb;
  if ((record.config_func & kLightHasSlots) != 0) {
    // The slot takes the colour; then every slot as shown is the effect's colours.
    if (auto* slot = dynamic_cast<DUI::CColorButton*>(Control(kColourSlot0 + selected_slot_)))
      slot->SetColor(rgb);
    for (int i = 0; i < kColourSlotCount; ++i) {
      if (auto* slot = dynamic_cast<DUI::CColorButton*>(Control(kColourSlot0 + i)))
        LightColourSlot(record, i) = slot->GetColor();
    }
  }
  store.UpdateLight(mode, record);
  Host().QueueTask(static_cast<int>(DeviceTask::WriteLighting));
}

void LightingPage::OnSlider(int id, int code, int value) {
  const bool brightness = id == kBrightness;
  if (code != DUI::kNotifyClick) {  // dragging
    Control(brightness ? kBrightnessLabel : kSpeedLabel)
        ->SetTitle(brightness ? BrightnessLabel(value) : SpeedLabel(value, true));
    return;
  }
  Control(brightness ? kBrightnessLabel : kSpeedLabel)
      ->SetTitle(brightness ? BrightnessLabel(value) : SpeedLabel(value, false));
  ConfigStore& store = Host().Store();
  const int mode = Host().SessionState().light_mode;
  LightEffect record;
  if (!store.GetLight(Profile(), mode, record)) return;
  (brightness ? record.brightness : record.speed) = value;
  store.UpdateLight(mode, record);
  Host().QueueTask(static_cast<int>(DeviceTask::WriteLighting));
}

void LightingPage::OnSlotClicked(int slot) {
  if (slot != selected_slot_) {
    SelectSlot(slot);
    if (auto* button = dynamic_cast<DUI::CColorButton*>(Control(kColourSlot0 + slot))) {
      const int rgb = button->GetColor();
      if (auto* palette = dynamic_cast<DUI::MPalette*>(Control(kPalette))) palette->SetColor(rgb);
      ShowColourFields(rgb);
    }
    return;
  }
  auto* button = dynamic_cast<DUI::CColorButton*>(Control(kColourSlot0 + slot));
  if (!button) return;
  const int rgb = Host().PickColour(button->GetColor());
  if (rgb == 0) return;  // cancelled
  if (auto* palette = dynamic_cast<DUI::MPalette*>(Control(kPalette))) palette->SetColor(rgb);
  ShowColourFields(rgb);
  ApplyColour(rgb);
}

void LightingPage::OnFieldTyped() {
  int rgb = 0;
  for (auto [id, shift] : {std::pair{kRed, 0}, std::pair{kGreen, 8}, std::pair{kBlue, 16}}) {
    auto* field = dynamic_cast<DUI::NumberEdit*>(Control(id));
    const int value = field ? std::clamp(field->GetValue(), 0, 255) : 0;
    if (field && value != field->GetValue()) field->SetValue(value);
    rgb |= value << shift;
  }
  if (auto* palette = dynamic_cast<DUI::MPalette*>(Control(kPalette))) palette->SetColor(rgb);
  ApplyColour(rgb);
}

void LightingPage::OnReset() {
  if (Host().ShowMessageBox(text_id::kResetLighting, text_id::kResetLightingQuestion, kTwoButtons) !=
      kFirstButton)
    return;
  ConfigStore& store = Host().Store();
  {
    ConfigStore::Batch batch(store);
    for (int profile = 1; profile <= kProfilesCleared; ++profile) store.DeleteLights(profile);
  }
  Refresh();  // the defaults of the current profile; the task shows the mouse's mode once read
  Host().QueueTask(static_cast<int>(DeviceTask::ReadLighting));
}

DUI::LResult LightingPage::OnMessage(int id, int code, std::int64_t value) {
  const int number = static_cast<int>(value);
  if (id == kLightEffect && code == DUI::kNotifyClick) {
    auto* effects = dynamic_cast<DUI::MComboBox*>(Control(kLightEffect));
    if (effects && ShowMode(static_cast<int>(effects->GetItemData(number))))
      Host().QueueTask(static_cast<int>(DeviceTask::WriteLighting));
  } else if (id == kBrightness || id == kSpeed) {
    OnSlider(id, code, number);
  } else if (id >= kColourSlot0 && id < kColourSlot0 + kColourSlotCount && code == DUI::kNotifyClick) {
    OnSlotClicked(id - kColourSlot0);
  } else if (id == kPalette) {
    ShowColourFields(number);
    if (code == DUI::kNotifyClick) ApplyColour(number);
  } else if ((id == kRed || id == kGreen || id == kBlue) && code == DUI::kNotifyClick) {
    OnFieldTyped();
  } else if (id == kLightingReset && code == DUI::kNotifyClick) {
    OnReset();
  }
  return 1;
}
