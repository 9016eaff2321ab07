#include "features/options_page.h"

#include "app/update_tasks.h"
#include "catalogue/language.h"
#include "dui/common_controls.h"
#include "dui/dialog.h"
#include "features/page_ids.h"

using namespace page_ids;

namespace {
constexpr int kLanguageLabel = kOptionsLabels;
constexpr int kStartLabel = kOptionsLabels + 1;
constexpr int kCloseLabel = kOptionsLabels + 2;
constexpr int kPointerLabel = kOptionsLabels + 4;
constexpr int kSpeedLabel = kOptionsLabels + 5;
constexpr int kWheelLabel = kOptionsLabels + 6;
constexpr int kLinesLabel = kOptionsLabels + 7;
constexpr int kDoubleClickLabel = kOptionsLabels + 8;
}  // namespace

void OptionsPage::InitUI() {
  Make(u"MButton3", kOptionsBack, 611);
  Label(kLanguageLabel, 600, 16);
  if (auto* languages = MakeAs<DUI::MComboBox>(u"MComboBox", kLanguageList)) {
    std::vector<LanguageChoice> choices = LanguageChoices();
    for (const LanguageChoice& choice : choices) languages->AddItem(choice.label, choice.language_id);
    languages->SetCurSel(CurrentLanguageChoiceIndex(choices));
  }
  Label(kStartLabel, 603, 16);
  Make(u"CCheckButton", kAutorun, 604);
  Make(u"CCheckButton", kAutorunMinimised, 605);
  Label(kCloseLabel, 607, 16);
  auto* to_tray = MakeAs<DUI::CRadioButton>(u"CRadioButton", kExitToTray, 608);
  auto* exit = MakeAs<DUI::CRadioButton>(u"CRadioButton", kExitProgram, 609);
  if (to_tray && exit) {
    to_tray->SetGroup(u"exit_mode", 1);
    exit->SetGroup(u"exit_mode", 0);
    exit->SetCheck(true);
  }
  Label(kOptionsVersion, 0, 16);  // "%s: v%s", set with the language
  Label(kUpdateStateLabel, 580);
  Make(u"MButton3", kCheckSoftware, 612);
  Make(u"MButton3", kOptionsReset, 558);
  Label(kOptionsLinkLabel, 2);
  Make(u"CTextButton", kWebsiteLink, 3);
  Make(u"CTextButton", kFeedbackLink, 615);
  Make(u"CTextButton", kQaLink, 616);

  Label(kPointerLabel, 620, 16);
  Label(kSpeedLabel, 621);
  Make(u"LightSlider", kPointerSpeed);
  Label(kPointerSpeedValue, 0);
  Make(u"CCheckButton", kPrecision, 622);
  Label(kWheelLabel, 623);
  Make(u"LightSlider", kWheelLinesSlider);
  Label(kWheelLinesValue, 0);
  Label(kLinesLabel, 624);
  if (auto* lines = MakeAs<DUI::NumberEdit>(u"NumberEdit", kWheelLines)) {
    lines->SetRange(1, 20);
    lines->SetValue(3);
  }
  Make(u"CCheckButton", kWheelScreen, 625);
  Label(kDoubleClickLabel, 626);
  Make(u"LightSlider", kDoubleClick);
  Label(kDoubleClickValue, 0);
}

void OptionsPage::ShowSoftwareUpdateState(int state, std::u16string server_version) {
  {
    std::lock_guard lock(mutex_);
    update_state_ = state;
    server_version_ = std::move(server_version);
  }
  ApplyLanguage();
}

void OptionsPage::ApplyLanguage() {
  int state;
  std::u16string version;
  {
    std::lock_guard lock(mutex_);
    state = update_state_;
    version = server_version_;
  }
  if (state == kUpdateUnknown) return;  // the label table's text 580 until a check answered
  if (DUI::MControl* label = Control(kUpdateStateLabel))
    label->SetTitle(UpdateStateLabel(UpdateKind::kSoftware, state, version));
  if (DUI::MControl* button = Control(kCheckSoftware)) button->SetEnabled(state == kUpdateAvailable);
}

void OptionsPage::Layout(int width, int) {
  const int left = 60;
  const int field = left + 250;
  const int column_right = width / 2 - 40;
  Place(kOptionsBack, 30, 20, 150, 54);
  Place(kLanguageLabel, left, 80, field - 10, 110);
  Place(kLanguageList, field, 80, field + 260, 110);
  Place(kStartLabel, left, 130, field - 10, 160);
  Place(kAutorun, field, 130, column_right, 160);
  Place(kAutorunMinimised, field, 164, column_right, 194);
  Place(kCloseLabel, left, 214, field - 10, 244);
  Place(kExitToTray, field, 214, column_right, 244);
  Place(kExitProgram, field, 248, column_right, 278);
  Place(kOptionsVersion, left, 304, field - 10, 334);
  Place(kCheckSoftware, field, 304, field + 220, 336);
  Place(kUpdateStateLabel, left, 340, column_right, 368);
  Place(kOptionsReset, field, 384, field + 220, 416);
  Place(kOptionsLinkLabel, left, 440, column_right, 470);
  Place(kWebsiteLink, left, 474, left + 160, 502);
  Place(kFeedbackLink, left + 170, 474, left + 330, 502);
  Place(kQaLink, left + 340, 474, column_right, 502);

  const int right_left = width / 2 + 20;
  const int right = width - 60;
  const int slider_right = right - 70;
  Place(kPointerLabel, right_left, 80, right, 110);
  Place(kSpeedLabel, right_left, 120, right, 146);
  Place(kPointerSpeed, right_left, 150, slider_right, 180);
  Place(kPointerSpeedValue, slider_right + 10, 150, right, 180);
  Place(kPrecision, right_left, 190, right, 220);
  Place(kWheelLabel, right_left, 236, right, 262);
  Place(kWheelLinesSlider, right_left, 266, slider_right, 296);
  Place(kWheelLinesValue, slider_right + 10, 266, right, 296);
  Place(kLinesLabel, right_left, 306, right_left + 200, 336);
  Place(kWheelLines, right_left + 210, 306, right_left + 290, 336);
  Place(kWheelScreen, right_left, 346, right, 376);
  Place(kDoubleClickLabel, right_left, 392, right, 418);
  Place(kDoubleClick, right_left, 422, slider_right, 452);
  Place(kDoubleClickValue, slider_right + 10, 422, right, 452);
}

DUI::LResult OptionsPage::OnMessage(int id, int code, std::int64_t value) {
  if (id == kLanguageList && code == DUI::kNotifyClick) {
    auto* languages = Dialog().GetControlAs<DUI::MComboBox>(kLanguageList);
    const std::int64_t language = languages ? languages->GetCurData() : 0;
    if (language > 0 && language != CurrentLanguageId()) Host().ChangeLanguage(static_cast<int>(language));
    return 1;
  }
  if (id == kCheckSoftware && code == DUI::kNotifyClick) {
    Host().QueueTask(static_cast<int>(DeviceTask::CheckSoftwareUpdate));
    return 1;
  }
  return FeaturePage::OnMessage(id, code, value);
}
