#include "features/performance_page.h"

#include "base/text.h"
#include "catalogue/language.h"
#include "dui/common_controls.h"
#include "dui/dialog.h"
#include "dui/dpi_controls.h"
#include "features/page_ids.h"

using namespace page_ids;

namespace {

constexpr int kTitleLabel = kDpiLabels + 10;
constexpr int kRateLabel = kDpiLabels + 11;
constexpr int kLiftOffLabel = kDpiLabels + 12;
constexpr int kSensorLabel = kDpiLabels + 13;
constexpr int kResponseLabel = kDpiLabels + 14;
constexpr int kPowerLabel = kDpiLabels + 15;
constexpr int kSleepLabel = kDpiLabels + 16;
constexpr int kPointerLabel = kDpiLabels + 17;

// Sleep choices: minutes shown, stored value in units of 10 s.
constexpr int kSleepChoices[][2] = {{1, 6},   {2, 12},  {5, 30},   {6, 36},
                                    {10, 60}, {15, 90}, {20, 120}, {30, 180}};
constexpr int kSleepUnitText = 537;
// The sensor help: these texts joined by the line breaks of its pattern.
constexpr int kSensorHelpTexts[] = {503, 505, 506, 509, 507, 508, 511, 512};

std::u16string SensorHelpText() {
  std::u16string t[8];
  for (int i = 0; i < 8; ++i) t[i] = GetLanText(kSensorHelpTexts[i]);
  return t[0] + u"\n" + t[1] + u"\n" + t[2] + u"\n" + t[3] + u"\n\n" + t[4] + u"\n" + t[5] + u"\n\n" + t[6] +
         u"\n" + t[7];
}

std::u16string SleepItemText(int minutes) {
  return IntToWide(minutes) + u" " + GetLanText(kSleepUnitText);
}

}  // namespace

void PerformancePage::InitUI() {
  Label(kTitleLabel, 251, 20);
  Label(kRateLabel, 255);
  Make(u"MButton3", kReportRateReset, 256);
  // The four rates every level offers, until the device's level is known; codes as the mouse takes them.
  if (auto* rates = MakeAs<DUI::ReporteCtrl>(u"ReporteCtrl", kReportRate, 0, 257)) {
    for (auto [text, code] :
         {std::pair{u"125Hz", 8}, std::pair{u"250Hz", 4}, std::pair{u"500Hz", 2}, std::pair{u"1000Hz", 1}})
      rates->AddItem(text, code);
    rates->SelectKey(1);
  }
  Label(kLiftOffLabel, 501);
  auto* low = MakeAs<DUI::CRadioButton>(u"CRadioButton", kLiftOffLow, 502);
  auto* high = MakeAs<DUI::CRadioButton>(u"CRadioButton", kLiftOffHigh, 504);
  if (low && high) {
    low->SetGroup(u"liftoff", 1);
    high->SetGroup(u"liftoff", 2);
    low->SetCheck(true);
  }
  Label(kSensorLabel, 503);
  Make(u"CHelpButton", kSensorHelp)->SetTooltip(SensorHelpText());
  Make(u"CCheckButton", kSensorOption1, 515);
  Make(u"CCheckButton", kSensorOption2, 516);
  Make(u"CCheckButton", kSensorOption3, 517);
  Label(kResponseLabel, 525);
  if (auto* edit = MakeAs<DUI::NumberEdit>(u"NumberEdit", kResponseTime)) {
    edit->SetRange(4, 20);
    edit->SetValue(4);  // until the page refresh shows the stored time
  }
  Label(kPowerLabel, 532, 16);
  Label(kSleepLabel, 531);
  if (auto* sleep = MakeAs<DUI::MComboBox>(u"MComboBox", kSleepTime)) {
    for (const auto& choice : kSleepChoices) sleep->AddItem(SleepItemText(choice[0]), choice[1]);
    sleep->SetCurSel(0);
  }
  Make(u"CCheckButton", kWakeOnMove, 533);
  Make(u"CCheckButton", kLightOffOnMove, 534);
  Label(kPointerLabel, 535, 16);
  Make(u"CTextButton", kMouseSettingsLink, 536)
      ->SetAlignment(DUI::DT_LEFT | DUI::DT_VCENTER | DUI::DT_SINGLELINE);
}

void PerformancePage::ApplyLanguage() {
  if (DUI::MControl* help = Control(kSensorHelp)) help->SetTooltip(SensorHelpText());
  if (auto* sleep = Dialog().GetControlAs<DUI::MComboBox>(kSleepTime)) {
    for (int i = 0; i < static_cast<int>(std::size(kSleepChoices)); ++i)
      sleep->SetItemText(i, SleepItemText(kSleepChoices[i][0]));
  }
}

void PerformancePage::Layout(int width, int) {
  const int left = width / 2 + 20;
  const int right = width - 30;
  const int label_right = left + 220;
  Place(kTitleLabel, left, 16, right, 46);
  Place(kRateLabel, left, 66, label_right, 96);
  Place(kReportRateReset, right - 240, 66, right, 96);
  Place(kReportRate, left, 104, right, 150);
  Place(kLiftOffLabel, left, 164, label_right, 194);
  Place(kLiftOffLow, label_right + 10, 164, label_right + 120, 194);
  Place(kLiftOffHigh, label_right + 130, 164, right, 194);
  Place(kSensorLabel, left, 206, right - 40, 236);
  Place(kSensorHelp, right - 30, 206, right, 236);
  Place(kSensorOption1, left, 240, right, 268);
  Place(kSensorOption2, left, 272, right, 300);
  Place(kSensorOption3, left, 304, right, 332);
  Place(kResponseLabel, left, 346, label_right, 376);
  Place(kResponseTime, label_right + 10, 346, label_right + 90, 376);
  Place(kPowerLabel, left, 392, right, 422);
  Place(kSleepLabel, left, 426, label_right, 456);
  Place(kSleepTime, label_right + 10, 426, label_right + 150, 456);
  Place(kWakeOnMove, left, 462, right, 490);
  Place(kLightOffOnMove, left, 494, right, 522);
  Place(kPointerLabel, left, 540, right, 570);
  Place(kMouseSettingsLink, left, 572, right, 600);
}
