/*
 * Builds and runs a group of mouse performance controls: report rate, lift-off height, sensor
 * options, response time and power saving. InitUI creates the controls with provisional values,
 * and Refresh later fills them from the current profile's stored settings. A user's change takes
 * the opposite path: OnMessage writes the value to the store and then queues a device task.
 * ShowGroups and Layout work together through the remembered size and two visibility flags, so
 * hidden groups take no room.
 */
#include "features/performance_page.h"

#include "base/text.h"
#include "catalogue/language.h"
#include "catalogue/text_ids.h"
#include "dui/common_controls.h"
#include "dui/dialog.h"
#include "dui/dpi_controls.h"
#include "features/page_ids.h"
#include "protocol/performance_rules.h"
#include "session/device_session.h"
#include "session/device_task.h"
#include "store/config_store.h"
#include "store/setting_keys.h"
#include "store/setting_values.h"

using namespace page_ids;

namespace {

// These labels take offsets 10 to 16 of the block; offset 17 is already kMouseSettingsHeading in
// page_ids.h, so a new label here needs another number.
constexpr int kTitleLabel = kDpiLabels + 10;
constexpr int kRateLabel = kDpiLabels + 11;
constexpr int kLiftOffLabel = kDpiLabels + 12;
constexpr int kSensorLabel = kDpiLabels + 13;
constexpr int kResponseLabel = kDpiLabels + 14;
constexpr int kPowerLabel = kDpiLabels + 15;
constexpr int kSleepLabel = kDpiLabels + 16;

// Sleep choices: minutes shown, stored value in units of 10 s.
constexpr int kSleepChoices[][2] = {{1, 6},   {2, 12},  {5, 30},   {6, 36},
                                    {10, 60}, {15, 90}, {20, 120}, {30, 180}};
constexpr int kSleepUnitText = 537;
// The sensor help: these texts joined by the line breaks of its pattern.
constexpr int kSensorHelpTexts[] = {503, 505, 506, 509, 507, 508, 511, 512};

// The order of the ids is the order of the lines: four lines, a blank line, two lines, a blank
// line, two lines. Reordering kSensorHelpTexts or changing its length means changing this pattern
// and the array size too.
std::u16string SensorHelpText() {
  std::u16string t[8];
  for (int i = 0; i < 8; ++i) t[i] = GetLanText(kSensorHelpTexts[i]);
  return t[0] + u"\n" + t[1] + u"\n" + t[2] + u"\n" + t[3] + u"\n\n" + t[4] + u"\n" + t[5] + u"\n\n" + t[6] +
         u"\n" + t[7];
}

// The minutes are language-neutral and only the unit is translated: 10 gives "10", a space and the
// unit text.
std::u16string SleepItemText(int minutes) {
  return IntToWide(minutes) + u" " + GetLanText(kSleepUnitText);
}

}  // namespace

void PerformancePage::InitUI() {
  Label(kTitleLabel, 251, 20);
  Label(kRateLabel, 255);
  Make(u"MButton3", kReportRateReset, 256);
  // The four rates every level offers, until the device's level is known.
  Make(u"ReporteCtrl", kReportRate, 0, 257);
  ShowRates(4, 1);
  Label(kLiftOffLabel, 501);
  auto* low = MakeAs<DUI::CRadioButton>(u"CRadioButton", kLiftOffLow, 502);
  auto* high = MakeAs<DUI::CRadioButton>(u"CRadioButton", kLiftOffHigh, 504);
  // Both radios join one group, because Refresh checks only the one that applies and leaves
  // clearing the other to the group.
  if (low && high) {
    low->SetGroup(u"liftoff", 1);
    high->SetGroup(u"liftoff", 2);
    low->SetCheck(true);
  }
  Label(kSensorLabel, 503);
  // Called "Help"; its help text (the tooltip) is what a screen reader gives as its description.
  DUI::MControl* help = Make(u"CHelpButton", kSensorHelp);
  help->SetTooltip(SensorHelpText());
  help->SetAccessibleName(GetLanText(text_id::kHelp));
  // Registered with the label table because ApplyLanguage below renews only the tooltip, not this
  // name.
  Labels().AddAccessibleName(kSensorHelp, text_id::kHelp);
  Make(u"CCheckButton", kSensorOption1, 515);
  Make(u"CCheckButton", kSensorOption2, 516);
  Make(u"CCheckButton", kSensorOption3, 517);
  Label(kResponseLabel, 525);
  if (auto* edit = MakeAs<DUI::NumberEdit>(u"NumberEdit", kResponseTime)) {
    edit->SetRange(kMinResponseTime, kMaxResponseTime);
    edit->SetValue(kMinResponseTime);  // until the page refresh shows the stored time
  }
  Label(kPowerLabel, 532, 16);
  Label(kSleepLabel, 531);
  if (auto* sleep = MakeAs<DUI::MComboBox>(u"MComboBox", kSleepTime)) {
    // Each item carries the stored value as its data, not the minutes: "2 minutes" carries 12, as
    // 12 x 10 s = 120 s. Refresh selects by this data and OnMessage stores it.
    for (const auto& choice : kSleepChoices) sleep->AddItem(SleepItemText(choice[0]), choice[1]);
    sleep->SetCurSel(0);
  }
  Make(u"CCheckButton", kWakeOnMove, 533);
  Make(u"CCheckButton", kLightOffOnMove, 534);
  Label(kMouseSettingsHeading, 535, 16);
  Make(u"CTextButton", kMouseSettingsLink, 536)
      ->SetAlignment(DUI::DT_LEFT | DUI::DT_VCENTER | DUI::DT_SINGLELINE);
}

// Renews the texts that are put together at run time from several pieces. Sleep items are renamed
// in place, so index i must still be the order in which InitUI added them.
void PerformancePage::ApplyLanguage() {
  if (DUI::MControl* help = Control(kSensorHelp)) help->SetTooltip(SensorHelpText());
  if (auto* sleep = Dialog().GetControlAs<DUI::MComboBox>(kSleepTime)) {
    for (int i = 0; i < static_cast<int>(std::size(kSleepChoices)); ++i)
      sleep->SetItemText(i, SleepItemText(kSleepChoices[i][0]));
  }
}

// Fills the right half of the page. With a width of 1000, left is 520, label_right is 740 and
// right is 970. The size is kept so that ShowGroups can repeat the layout.
void PerformancePage::Layout(int width, int height) {
  width_ = width;
  height_ = height;
  const int left = width / 2 + 20;
  const int right = width - 30;
  const int label_right = left + 220;
  Place(kTitleLabel, left, 16, right, 46);
  Place(kRateLabel, left, 66, label_right, 96);
  Place(kReportRateReset, right - 240, 66, right, 96);
  Place(kReportRate, left, 104, right, 150);
  // A group the model hides leaves no gap: the groups below it move up.
  int y = 164;
  // Each visible group advances y by its own height plus a gap: 42 for lift-off, 140 for the
  // sensor. The response row thus starts at 164 with both hidden, 206 with lift-off alone, 304
  // with the sensor alone and 346 with both.
  if (show_lift_off_) {
    Place(kLiftOffLabel, left, y, label_right, y + 30);
    Place(kLiftOffLow, label_right + 10, y, label_right + 120, y + 30);
    Place(kLiftOffHigh, label_right + 130, y, right, y + 30);
    y += 42;
  }
  if (show_sensor_) {
    Place(kSensorLabel, left, y, right - 40, y + 30);
    Place(kSensorHelp, right - 30, y, right, y + 30);
    Place(kSensorOption1, left, y + 34, right, y + 62);
    Place(kSensorOption2, left, y + 66, right, y + 94);
    Place(kSensorOption3, left, y + 98, right, y + 126);
    y += 140;
  }
  Place(kResponseLabel, left, y, label_right, y + 30);
  Place(kResponseTime, label_right + 10, y, label_right + 90, y + 30);
  Place(kPowerLabel, left, y + 46, right, y + 76);
  Place(kSleepLabel, left, y + 80, label_right, y + 110);
  Place(kSleepTime, label_right + 10, y + 80, label_right + 150, y + 110);
  Place(kWakeOnMove, left, y + 116, right, y + 144);
  Place(kLightOffOnMove, left, y + 148, right, y + 176);
  Place(kMouseSettingsHeading, left, y + 194, right, y + 224);
  Place(kMouseSettingsLink, left, y + 226, right, y + 254);
}

void PerformancePage::ShowGroups(bool lift_off, bool sensor) {
  show_lift_off_ = lift_off;
  show_sensor_ = sensor;
  for (int id : {kLiftOffLabel, kLiftOffLow, kLiftOffHigh}) {
    if (DUI::MControl* control = Control(id)) control->SetVisible(lift_off);
  }
  for (int id : {kSensorLabel, kSensorHelp, kSensorOption1, kSensorOption2, kSensorOption3}) {
    if (DUI::MControl* control = Control(id)) control->SetVisible(sensor);
  }
  // Before the first Layout there is no size to work with; the flags are already set, so that
  // first call places the groups correctly.
  if (width_ > 0) Layout(width_, height_);
}

// ---- what the store holds

void PerformancePage::Store(const char* key, int value) {
  Host().Store().SetConfig(Host().SessionState().current_profile, Utf8ToWide(key), IntToWide(value));
}

// Replaces the whole list with the rates of the given level, then selects by rate code, not by
// position. The list is emptied first, otherwise a second call would append to the old entries.
void PerformancePage::ShowRates(int level, int code) {
  auto* rates = Dialog().GetControlAs<DUI::ReporteCtrl>(kReportRate);
  if (!rates) return;
  rates->ResetContent();
  for (const ReportRateEntry& entry : ReportRateEntries(level)) rates->AddItem(entry.text, entry.code);
  rates->SelectKey(code);
}

// Reads the profile's settings once into a map and sets every control from that copy. A key
// missing from the map gives an empty text.
void PerformancePage::Refresh() {
  ConfigMap values;
  Host().Store().GetConfigs(Host().SessionState().current_profile, values);
  auto text = [&values](const char* key) {
    auto it = values.find(Utf8ToWide(key));
    return it == values.end() ? std::u16string() : it->second;
  };
  auto number = [&values](const char* key) { return SettingInt(values, key); };

  if (DUI::MControl* response = Control(kResponseTime))
    response->SetTitle(text(setting_key::kButtonResponseTime));
  // The list is rebuilt here as well, since the level may differ from the provisional one InitUI
  // used.
  ShowRates(Host().SessionState().report_rate_level, number(setting_key::kReportRate));
  const SensorOptions options = SensorOptionsOf(number(setting_key::kSensorFlag));
  const std::pair<int, bool> boxes[] = {
      {kSensorOption1, options.first}, {kSensorOption2, options.second}, {kSensorOption3, options.third}};
  for (auto [id, checked] : boxes) {
    if (auto* box = Dialog().GetControlAs<DUI::CCheckButton>(id)) box->SetCheck(checked);
  }
  const bool high = IsHighLiftOff(text(setting_key::kLiftOffHeight));
  if (auto* radio = Dialog().GetControlAs<DUI::CRadioButton>(high ? kLiftOffHigh : kLiftOffLow))
    radio->SetCheck(true);
  if (auto* sleep = Dialog().GetControlAs<DUI::MComboBox>(kSleepTime)) {
    // A value that no entry carries shows no entry rather than the previous profile's.
    if (!sleep->SelectData(number(setting_key::kSleepLight))) sleep->SetCurSel(-1);
  }
  if (auto* wake = Dialog().GetControlAs<DUI::CCheckButton>(kWakeOnMove))
    wake->SetCheck(number(setting_key::kMoveWakeUp) == 1);
  if (auto* dark = Dialog().GetControlAs<DUI::CCheckButton>(kLightOffOnMove))
    dark->SetCheck(number(setting_key::kMoveCloseLight) == 1);
}

// ---- the user's actions

DUI::LResult PerformancePage::OnMessage(int id, int code, std::int64_t value) {
  if (code != DUI::kNotifyClick) return 1;
  const int v = static_cast<int>(value);
  auto queue = [this](DeviceTask task) { Host().QueueTask(static_cast<int>(task)); };
  switch (id) {
    case kReportRate:
      if (auto* rates = Dialog().GetControlAs<DUI::ReporteCtrl>(kReportRate)) {
        const int rate = static_cast<int>(rates->GetItemKey(v));
        // An index without a usable rate code ends here, with nothing stored and no task queued.
        if (rate < 0) return 1;
        // One choice sets both the plain and the wireless rate, as the reset does; Refresh shows
        // the plain one.
        Store(setting_key::kReportRate, rate);
        Store(setting_key::kReportRateWireless, rate);
        queue(DeviceTask::WriteReportRate);
      }
      break;
    case kReportRateReset:
      OnReportRateReset();
      break;
    case kLiftOffLow:
    case kLiftOffHigh: {
      auto* high = Dialog().GetControlAs<DUI::CRadioButton>(kLiftOffHigh);
      // The state is read from the high radio rather than from the id that was clicked: 2 is
      // stored for high, 1 for low.
      Store(setting_key::kLiftOffHeight, high && high->GetCheck() ? 2 : 1);
      queue(DeviceTask::WriteLiftOffAndSensor);
      break;
    }
    case kSensorOption1:
    case kSensorOption2:
    case kSensorOption3:
      StoreSensorFlag();
      queue(DeviceTask::WriteLiftOffAndSensor);
      break;
    case kResponseTime: {
      const int time = ClampResponseTime(v);
      auto* edit = Dialog().GetControlAs<DUI::NumberEdit>(kResponseTime);
      // The box is rewritten only if its text differs from the clamped time, so an entry already
      // in range is left as typed.
      if (edit && edit->GetTitle() != IntToWide(time)) edit->SetValue(time);
      Store(setting_key::kButtonResponseTime, time);
      queue(DeviceTask::WritePowerSaving);
      break;
    }
    case kSleepTime:
      if (auto* sleep = Dialog().GetControlAs<DUI::MComboBox>(kSleepTime)) {
        const int data = static_cast<int>(sleep->GetItemData(v));
        if (data < 0) return 1;
        Store(setting_key::kSleepLight, data);
        queue(DeviceTask::WritePowerSaving);
      }
      break;
    case kWakeOnMove:
    case kLightOffOnMove:
      // Stored strictly as 1 or 0, because Refresh shows a box as checked only for 1.
      Store(id == kWakeOnMove ? setting_key::kMoveWakeUp : setting_key::kMoveCloseLight, v != 0 ? 1 : 0);
      queue(DeviceTask::WritePowerSaving);
      break;
    default:
      break;
  }
  return 1;
}

// The three boxes share one stored number, so a click on one of them reads all three again; a
// missing box counts as unchecked.
void PerformancePage::StoreSensorFlag() {
  auto checked = [this](int id) {
    auto* box = Dialog().GetControlAs<DUI::CCheckButton>(id);
    return box && box->GetCheck();
  };
  Store(setting_key::kSensorFlag,
        SensorFlagOf({checked(kSensorOption1), checked(kSensorOption2), checked(kSensorOption3)}));
}

void PerformancePage::OnReportRateReset() {
  DeviceSessionState& state = Host().SessionState();
  std::optional<int> rate;
  {
    // The lock covers only copying the default rate out of the model. Store and control are
    // updated after it is released, and report_rate_level is atomic, so it can be read without the
    // lock.
    std::lock_guard lock(state.model_mutex);
    // Without a loaded device file, rate stays empty, and the stored rates and the list keep what
    // they have.
    if (state.device_file_loaded) rate = state.description.performance.report_rate;
  }
  if (rate) {
    Store(setting_key::kReportRate, *rate);
    Store(setting_key::kReportRateWireless, *rate);
    // The choices stay those of the mouse's capability; the reset only picks the model's default rate.
    ShowRates(state.report_rate_level, *rate);
  }
  Host().QueueTask(static_cast<int>(DeviceTask::WriteReportRate));
}
