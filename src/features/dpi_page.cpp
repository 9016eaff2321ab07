#include "features/dpi_page.h"

#include <algorithm>

#include "base/text.h"
#include "catalogue/language.h"
#include "catalogue/text_ids.h"
#include "dui/common_controls.h"
#include "dui/dialog.h"
#include "dui/dpi_controls.h"
#include "features/page_ids.h"
#include "protocol/dpi_rules.h"
#include "session/device_session.h"
#include "session/device_task.h"
#include "store/config_store.h"
#include "store/setting_keys.h"
#include "store/setting_values.h"

using namespace page_ids;

namespace {
constexpr int kTitleLabel = kDpiLabels;
constexpr int kCountLabel = kDpiLabels + 1;
constexpr int kSliderLabel = kDpiLabels + 2;
constexpr int kTwoButtons = 4;
constexpr int kFirstButton = 1;

std::string ValueKey(int stage) {
  return setting_key::DpiStageValue(static_cast<size_t>(stage));
}
std::string ColourKey(int stage) {
  return setting_key::DpiStageColour(static_cast<size_t>(stage));
}
// A count from a damaged or foreign profile still shows a usable list.
int ShownCount(int stored) {
  return std::clamp(stored, 1, DpiPage::kMaxStages);
}
int ShownIndex(int stored, int count) {
  return stored >= 0 && stored < count ? stored : 0;
}
}  // namespace

void DpiPage::InitUI() {
  Label(kTitleLabel, 250, 20);
  Label(kCountLabel, 260);
  if (auto* count = MakeAs<DUI::MComboBox>(u"MComboBox", kDpiCount)) {
    for (int n = 1; n <= kMaxStages; ++n) count->AddItem(IntToWide(n), n);
    count->SetCurSel(kMaxStages - 1);  // until the page refresh selects the stored count
  }
  Make(u"MButton3", kDpiReset, 252);
  // The stage row does not draw its title: it is what screen readers call it, the label beside it being
  // the count's. The slider has its own caption above it.
  Make(u"DPIControl", kDpiControl, 253, 253);
  Label(kSliderLabel, 73);
  if (auto* slider = MakeAs<DUI::DPISlider>(u"DPISlider", kDpiSlider, 73)) {
    // The scale of a sensor without its own row, until the device's sensor is known.
    slider->SetDPIDesc(u"50", u"26000");
    slider->SetScale(520, 0);
    ShowSliderDpi(*slider, Limits().sensor_id);
  }
  ApplyLanguage();
}

void DpiPage::ApplyLanguage() {
  if (auto* stages = Dialog().GetControlAs<DUI::DPIControl>(kDpiControl))
    stages->SetEditName(GetLanText(text_id::kDpiOfStage));
}

void DpiPage::ShowSliderDpi(DUI::DPISlider& slider, int sensor_id) {
  // Screen readers read the DPI each position gives, as the stage shows it, not the position.
  std::vector<int> dpi;
  for (int value = slider.GetMin(); value <= slider.GetMax(); ++value)
    dpi.push_back(SliderPositionDpi(sensor_id, value + slider.GetStartOffset()));
  slider.SetShownValues(std::move(dpi));
}

void DpiPage::EndValueEdit() {
  if (auto* stages = Dialog().GetControlAs<DUI::DPIControl>(kDpiControl); stages && stages->IsEditing())
    stages->EndEdit();
}

void DpiPage::Layout(int width, int height) {
  const int margin = 30;
  const int right = width / 2 - 20;
  Place(kTitleLabel, margin, 16, right, 46);
  Place(kCountLabel, margin, 66, margin + 180, 96);
  Place(kDpiCount, margin + 190, 66, margin + 290, 96);
  Place(kDpiReset, right - 160, 66, right, 96);
  Place(kDpiControl, margin, 112, right, height - 160);
  Place(kSliderLabel, margin, height - 152, right, height - 124);
  Place(kDpiSlider, margin, height - 120, right, height - 60);
}

// ---- what the store and the mouse hold

int DpiPage::Profile() const {
  return Host().SessionState().current_profile.load();
}

ConfigMap DpiPage::StoredSettings() const {
  ConfigMap values;
  Host().Store().GetConfigs(Profile(), values);
  return values;
}

void DpiPage::Store(const std::string& key, int value) const {
  Host().Store().SetConfig(Profile(), Utf8ToWide(key), IntToWide(value));
}

SensorDpiLimits DpiPage::Limits() const {
  std::lock_guard lock(limits_mutex_);
  return limits_;
}

void DpiPage::SetDpiLimits(const SensorDpiLimits& limits) {
  {
    std::lock_guard lock(limits_mutex_);
    limits_ = limits;
  }
  if (auto* slider = Dialog().GetControlAs<DUI::DPISlider>(kDpiSlider)) {
    slider->SetDPIDesc(IntToWide(limits.minimum), Utf8ToWide(limits.slider_label));
    // A sensor without an offset of its own starts at 0 again: an offset left over from the previous
    // model would shift every dragged value.
    slider->SetScale(limits.slider_points, limits.sets_start_offset ? limits.slider_start_offset : 0);
    ShowSliderDpi(*slider, limits.sensor_id);
  }
}

void DpiPage::Refresh() {
  const ConfigMap values = StoredSettings();
  const int count = ShownCount(SettingInt(values, setting_key::kDpiCount));
  const int index = ShownIndex(SettingInt(values, setting_key::kDpiIndex), count);
  if (auto* combo = Dialog().GetControlAs<DUI::MComboBox>(kDpiCount)) combo->SelectData(count);
  RebuildStages(values, count, index);
  MoveSlider(SettingInt(values, ValueKey(index)));
}

void DpiPage::RebuildStages(const ConfigMap& values, int count, int index) {
  auto* stages = Dialog().GetControlAs<DUI::DPIControl>(kDpiControl);
  if (!stages) return;
  std::lock_guard lock(rebuild_mutex_);
  stages->ClearList();
  for (int i = 0; i < count; ++i)
    stages->AddItem(SettingInt(values, ValueKey(i)), SettingInt(values, ColourKey(i)));
  stages->SetCurSel(index);
  count_ = count;
  index_ = index;
}

void DpiPage::MoveSlider(int dpi) {
  if (auto* slider = Dialog().GetControlAs<DUI::DPISlider>(kDpiSlider))
    slider->SetProgress(DpiSliderPosition(Limits().sensor_id, dpi));
}

void DpiPage::ShowStageCount(int count) {
  const ConfigMap values = StoredSettings();
  count = ShownCount(count);
  if (auto* combo = Dialog().GetControlAs<DUI::MComboBox>(kDpiCount)) combo->SelectData(count);
  RebuildStages(values, count, ShownIndex(SettingInt(values, setting_key::kDpiIndex), count));
}

void DpiPage::ShowStage(int stage, int dpi) {
  if (auto* stages = Dialog().GetControlAs<DUI::DPIControl>(kDpiControl)) stages->SetCurSel(stage);
  index_ = stage;
  MoveSlider(dpi);
}

void DpiPage::ShowPopup(int dpi) {
  Host().ShowDpiPopup(dpi);  // the host leaves it out when the model does not show DPI tips
}

// ---- the user's actions

DUI::LResult DpiPage::OnMessage(int id, int code, std::int64_t value) {
  const int v = static_cast<int>(value);
  switch (id) {
    case kDpiControl:
      if (code == DUI::kNotifyClick || code == DUI::DPIControl::kNotifySelectKey) {
        OnStageSelected(v);
      } else if (code == DUI::DPIControl::kNotifyColor) {
        OnColourClicked(v);
      } else if (code == DUI::DPIControl::kNotifyValue) {
        if (auto* stages = Dialog().GetControlAs<DUI::DPIControl>(kDpiControl))
          OnValueTyped(stages->GetEditItem(), v);
      }
      break;
    case kDpiSlider:
      if (code == DUI::kNotifyChange || code == DUI::kNotifyClick)
        OnSliderMoved(v, code == DUI::kNotifyClick);
      break;
    case kDpiCount:
      if (code == DUI::kNotifyClick) {
        if (auto* combo = Dialog().GetControlAs<DUI::MComboBox>(kDpiCount))
          OnCountChosen(static_cast<int>(combo->GetItemData(v)));
      }
      break;
    case kDpiReset:
      if (code == DUI::kNotifyClick) OnReset();
      break;
    default:
      break;
  }
  return 1;
}

void DpiPage::OnStageSelected(int stage) {
  auto* stages = Dialog().GetControlAs<DUI::DPIControl>(kDpiControl);
  if (!stages || stage < 0 || stage >= stages->GetCount()) return;
  Store(setting_key::kDpiIndex, stage);
  const int dpi = stages->GetItemValue(stage);
  MoveSlider(dpi);
  if (stage == index_) return;
  index_ = stage;
  Host().QueueTask(static_cast<int>(DeviceTask::WriteDpiStages));
  ShowPopup(dpi);
}

void DpiPage::OnValueTyped(int stage, int typed) {
  auto* stages = Dialog().GetControlAs<DUI::DPIControl>(kDpiControl);
  if (!stages || stage < 0 || stage >= stages->GetCount()) return;
  const int dpi = NormaliseTypedDpi(Limits().sensor_id, typed);
  stages->SetItemValue(stage, dpi);  // the field has closed; the stage shows the normalised value
  MoveSlider(dpi);
  Store(ValueKey(stage), dpi);
  Host().QueueTask(static_cast<int>(DeviceTask::WriteDpiStages));
  if (stage == index_) return;
  index_ = stage;
  Host().QueueTask(static_cast<int>(DeviceTask::WriteDpiStages));
  ShowPopup(dpi);
}

void DpiPage::OnSliderMoved(int value, bool released) {
  auto* stages = Dialog().GetControlAs<DUI::DPIControl>(kDpiControl);
  auto* slider = Dialog().GetControlAs<DUI::DPISlider>(kDpiSlider);
  if (!stages || !slider) return;
  const int stage = stages->GetCurSel() >= 0 ? stages->GetCurSel() : index_.load();
  if (stage < 0 || stage >= stages->GetCount()) return;
  const int sensor_id = Limits().sensor_id;
  const int current = stages->GetItemValue(stage);
  // Where the slider shows the stage's value, that value stays: a click on the handle changes nothing,
  // also for a value between the slider's steps or beyond its last point.
  const bool at_current = value == std::min(DpiSliderPosition(sensor_id, current), slider->GetMax());
  const int dpi = at_current ? current : SliderPositionDpi(sensor_id, value + slider->GetStartOffset());
  // A drag reports every step; only a step that changes the value costs a write.
  if (current != dpi) {
    stages->SetItemValue(stage, dpi);
    Store(ValueKey(stage), dpi);
  }
  if (released) Host().QueueTask(static_cast<int>(DeviceTask::WriteDpiStages));
}

void DpiPage::OnColourClicked(int stage) {
  auto* stages = Dialog().GetControlAs<DUI::DPIControl>(kDpiControl);
  if (!stages || stage < 0 || stage >= stages->GetCount()) return;
  const int rgb = Host().PickColour(stages->GetItemColor(stage));
  if (rgb == 0) return;
  stages->SetItemColor(stage, rgb);
  Store(ColourKey(stage), rgb);
  const int dpi = stages->GetItemValue(stage);
  MoveSlider(dpi);
  Host().QueueTask(static_cast<int>(DeviceTask::WriteDpiColours));
  ShowPopup(dpi);
}

void DpiPage::OnCountChosen(int count) {
  if (count < 1 || count > kMaxStages) return;
  Store(setting_key::kDpiCount, count);
  const ConfigMap values = StoredSettings();
  int index = SettingInt(values, setting_key::kDpiIndex);
  if (index < 0 || index >= count) {
    index = count - 1;
    Store(setting_key::kDpiIndex, index);
  }
  RebuildStages(values, count, index);
  MoveSlider(SettingInt(values, ValueKey(index)));
  Host().QueueTask(static_cast<int>(DeviceTask::WriteDpiStages));
}

void DpiPage::OnReset() {
  if (Host().ShowMessageBox(text_id::kDpiResetTitle, text_id::kDpiResetQuestion, kTwoButtons) != kFirstButton)
    return;
  Host().QueueTask(static_cast<int>(DeviceTask::ResetDpiStages));
}
