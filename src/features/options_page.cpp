/*
 * Builds a page of options and keeps its controls in step with the saved options, the autostart
 * entry and the desktop's pointer settings. InitUI creates the controls, Layout places them, and
 * OnMessage turns their notifications into saves and changes. The three pointer sliders pass
 * through one pending slot and a queued task that ends in ApplyPendingPointerSetting, while the
 * check boxes and the number box call the pointer service directly. A refused change rereads the
 * desktop, so the controls go back to what is in force there. The answer of the software check is
 * kept under mutex_ and shown by ApplyLanguage, which therefore serves both a new language and a
 * new answer.
 */
#include "features/options_page.h"

#include <algorithm>

#include "base/log.h"
#include "base/text.h"
#include "catalogue/language.h"
#include "catalogue/text_ids.h"
#include "dui/common_controls.h"
#include "dui/dialog.h"
#include "dui/light_controls.h"
#include "features/page_ids.h"
#include "features/update_state.h"
#include "platform/autostart.h"
#include "platform/option_store.h"
#include "platform/pointer_settings.h"
#include "session/device_task.h"
#include "store/setting_keys.h"

using namespace page_ids;
using platform::option_name::kAutorunMinimize;
using platform::option_name::kExitMode;

namespace {
constexpr int kLanguageLabel = kOptionsLabels;
constexpr int kStartLabel = kOptionsLabels + 1;
constexpr int kCloseLabel = kOptionsLabels + 2;
constexpr int kPointerLabel = kOptionsLabels + 4;
constexpr int kSpeedLabel = kOptionsLabels + 5;
constexpr int kWheelLabel = kOptionsLabels + 6;
constexpr int kLinesLabel = kOptionsLabels + 7;
constexpr int kDoubleClickLabel = kOptionsLabels + 8;
constexpr int kNotOfferedNote = kOptionsLabels + 9;  // shown while a pointer setting is greyed out

// Values of the pending-setting slot.
constexpr int kPendingSpeed = 1;
constexpr int kPendingWheelSlider = 2;
constexpr int kPendingDoubleClick = 3;

// Used both when the desktop reports no line count and when scrolling by whole pages is switched
// off.
constexpr int kDefaultWheelLines = 3;
// The highest position, not the number of stops: 0 to 10 makes eleven.
constexpr int kDoubleClickPositions = 10;
constexpr int kSlowestDoubleClickMs = 900;
// Ten steps of 70 ms take the range from 900 ms at position 0 down to 200 ms at position 10.
constexpr int kDoubleClickStepMs = 70;
// Stands for 900 - 5 * 70 = 550 ms, shown when the desktop reports no time.
constexpr int kDefaultDoubleClickPosition = 5;

// Must agree with the "1" that OnMessage saves for the tray choice, since ShowStartupOptions
// compares the saved number with it.
constexpr int kExitModeHide = 1;
}  // namespace

// The scale runs backwards: a higher position means a shorter time, so position 6 gives 900 - 420
// = 480 ms. A number outside 0 to 10 is not converted but returned as it came.
int OptionsPage::DoubleClickFromSlider(int position) {
  if (position < 0 || position > kDoubleClickPositions) return position;
  return kSlowestDoubleClickMs - kDoubleClickStepMs * position;
}

// Finds the nearest position for a time that may lie between two steps. Adding half a step before
// the division rounds instead of cutting off: 500 ms gives (400 + 35) / 70 = 6, whose own time is
// 480 ms. The way there and back can thus change the number. Times beyond the ends are clamped:
// 2000 ms gives 0 and 100 ms gives 10.
int OptionsPage::SliderFromDoubleClick(int milliseconds) {
  const int position = (kSlowestDoubleClickMs - milliseconds + kDoubleClickStepMs / 2) / kDoubleClickStepMs;
  return std::clamp(position, 0, kDoubleClickPositions);
}

void OptionsPage::InitUI() {
  Make(u"MButton3", kOptionsBack, 611);
  Label(kLanguageLabel, 600, 16);
  if (auto* languages = MakeAs<DUI::MComboBox>(u"MComboBox", kLanguageList)) {
    // The same list fills the box and yields the selected index, so the index fits the order in
    // which the items were added.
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
  // The two radio buttons exclude each other only as a group, so the group is made when both
  // exist.
  if (to_tray && exit) {
    to_tray->SetGroup(u"exit_mode", 1);
    exit->SetGroup(u"exit_mode", 0);
  }
  Label(kOptionsVersion, 0, 16);  // "%s: v%s", set with the language
  // Empty until a check answered: "latest version" before that would be a claim nobody checked.
  Label(kUpdateStateLabel, 0);
  Make(u"MButton3", kCheckSoftware, 612);
  Make(u"CTextButton", kAboutButton, text_id::kAbout);
  Make(u"MButton3", kOptionsReset, 558);
  Label(kOptionsLinkLabel, 2);
  Make(u"CTextButton", kWebsiteLink, 3);
  Make(u"CTextButton", kFeedbackLink, 615);
  Make(u"CTextButton", kQaLink, 616);

  Label(kPointerLabel, 620, 16);
  Label(kSpeedLabel, 621);
  // The sliders tell screen readers the numbers shown beside them, not their positions.
  if (auto* speed = MakeAs<DUI::LightSlider>(u"LightSlider", kPointerSpeed)) {
    // Positions count from 0 and speeds from 1; ShowDesktopValues subtracts the same 1 when it
    // sets the slider.
    speed->SetRange(0, platform::kMaxPointerSpeed - 1);
    speed->SetShownScale(SpeedFromSlider(0), 1);
  }
  Label(kPointerSpeedValue, 0);
  Make(u"CCheckButton", kPrecision, 622);
  Label(kWheelLabel, 623);
  if (auto* wheel = MakeAs<DUI::LightSlider>(u"LightSlider", kWheelLinesSlider))
    wheel->SetRange(platform::kMinWheelLines, platform::kMaxWheelLines);
  Label(kWheelLinesValue, 0);
  Label(kLinesLabel, 624);
  if (auto* lines = MakeAs<DUI::NumberEdit>(u"NumberEdit", kWheelLines))
    lines->SetRange(platform::kMinWheelLines, platform::kMaxWheelLines);
  Make(u"CCheckButton", kWheelScreen, 625);
  Label(kDoubleClickLabel, 626);
  if (auto* double_click = MakeAs<DUI::LightSlider>(u"LightSlider", kDoubleClick)) {
    double_click->SetRange(0, kDoubleClickPositions);
    // The negative step repeats the series of DoubleClickFromSlider: 900, 830, 760 and so on down
    // to 200. A change to one must be made to the other, or the spoken number differs from the
    // shown one.
    double_click->SetShownScale(kSlowestDoubleClickMs, -kDoubleClickStepMs);
  }
  Label(kDoubleClickValue, 0);
  Label(kNotOfferedNote, text_id::kNotOfferedByDesktop)
      ->SetAlignment(DUI::DT_LEFT | DUI::DT_TOP | DUI::DT_WORDBREAK);
  // Hidden until ShowDesktopValues has found out whether the desktop offers all five pointer
  // options.
  Control(kNotOfferedNote)->SetVisible(false);

  // The desktop's values wait for the page's opening (ShowCurrentValues): asking the desktop means
  // GIO or a connection to the X server, which the start need not pay for a hidden page.
  ShowStartupOptions();
}

void OptionsPage::ShowCurrentValues() {
  ShowStartupOptions();
  ShowDesktopValues();
}

// Reads the autostart entry and the saved options, but not the desktop's pointer settings, so
// InitUI can call it for a page that is still hidden. A missing service counts as "off": no
// autostart, not minimised, and closing ends the program.
void OptionsPage::ShowStartupOptions() {
  const bool autorun = services_.autostart && services_.autostart->IsEnabled();
  if (auto* check = Dialog().GetControlAs<DUI::CCheckButton>(kAutorun)) check->SetCheck(autorun);
  if (auto* minimised = Dialog().GetControlAs<DUI::CCheckButton>(kAutorunMinimised)) {
    // Starting minimised means something only together with starting at all, so this box follows
    // the other one. OnAutorun keeps the same rule after a click.
    minimised->SetEnabled(autorun);
    minimised->SetCheck(services_.options && services_.options->ReadOptionInt(kAutorunMinimize) == 1);
  }
  const bool hide = services_.options && services_.options->ReadOptionInt(kExitMode) == kExitModeHide;
  // Only the chosen button is set; clearing the other is left to the "exit_mode" group made in
  // InitUI.
  if (auto* radio = Dialog().GetControlAs<DUI::CRadioButton>(hide ? kExitToTray : kExitProgram))
    radio->SetCheck(true);
}

bool OptionsPage::Supports(platform::PointerOption option) const {
  return services_.pointer && services_.pointer->Supports(option);
}

// Enabling and tooltip change together: an offered control gets an empty tooltip, which removes an
// earlier explanation. The text is fetched in the current language on each call, so it has to be
// set again after a language change.
void OptionsPage::ShowSupport(int id, bool supported) {
  DUI::MControl* control = Control(id);
  if (!control) return;
  control->SetEnabled(supported);
  control->SetTooltip(supported ? std::u16string() : GetLanText(text_id::kNotOfferedByDesktop));
}

// Takes one reading of the desktop and sets all pointer controls from it, then greys out what is
// not offered. Fields without a value fall back to defaults. It serves the opening of the page, a
// language change and a refused change alike.
void OptionsPage::ShowDesktopValues() {
  using platform::PointerOption;
  const platform::PointerState state =
      services_.pointer ? services_.pointer->Read() : platform::PointerState{};
  const int speed = state.speed.value_or(platform::kDefaultPointerSpeed);
  if (auto* slider = Dialog().GetControlAs<DUI::LightSlider>(kPointerSpeed)) slider->SetPos(speed - 1);
  SetLabelNumber(kPointerSpeedValue, speed);
  if (auto* check = Dialog().GetControlAs<DUI::CCheckButton>(kPrecision))
    check->SetCheck(state.precision.value_or(true));

  const bool page_scroll = state.wheel_lines == platform::kWheelPageScroll;
  // The page-scroll value is a marker and not a count, so it must not reach the slider; the
  // default count is shown there instead.
  const int lines = page_scroll ? kDefaultWheelLines : state.wheel_lines.value_or(kDefaultWheelLines);
  ShowWheelLines(lines);
  if (page_scroll) {
    // Has to come after ShowWheelLines, which has just written the default count into the box.
    // While whole pages are scrolled the box shows 0, as it does after a click in OnWheelScreen.
    if (auto* box = Dialog().GetControlAs<DUI::NumberEdit>(kWheelLines)) box->SetValue(0);
  }
  if (auto* check = Dialog().GetControlAs<DUI::CCheckButton>(kWheelScreen)) check->SetCheck(page_scroll);

  // The slider can only stand on a step, but the label keeps the exact time: for 500 ms the slider
  // goes to 6 and the label still says 500. Without a reported time both show the default,
  // position 5 and 550 ms.
  const int position =
      state.double_click_ms ? SliderFromDoubleClick(*state.double_click_ms) : kDefaultDoubleClickPosition;
  if (auto* slider = Dialog().GetControlAs<DUI::LightSlider>(kDoubleClick)) slider->SetPos(position);
  SetLabelNumber(kDoubleClickValue, state.double_click_ms.value_or(DoubleClickFromSlider(position)));

  // Greyed out without a word, a setting looks broken: the column says why under its rows.
  bool all_offered = true;
  for (PointerOption option : {PointerOption::kSpeed, PointerOption::kPrecision, PointerOption::kWheelLines,
                               PointerOption::kPageScroll, PointerOption::kDoubleClick})
    all_offered = all_offered && Supports(option);
  // One missing option out of the five is enough to show the note.
  if (DUI::MControl* note = Control(kNotOfferedNote)) note->SetVisible(!all_offered);
  ShowSupport(kPointerSpeed, Supports(PointerOption::kSpeed));
  ShowSupport(kPrecision, Supports(PointerOption::kPrecision));
  ShowSupport(kWheelLinesSlider, Supports(PointerOption::kWheelLines) && !page_scroll);
  ShowSupport(kWheelLines, Supports(PointerOption::kWheelLines) && !page_scroll);
  ShowSupport(kWheelScreen, Supports(PointerOption::kPageScroll));
  ShowSupport(kDoubleClick, Supports(PointerOption::kDoubleClick));
}

void OptionsPage::SetLabelNumber(int id, int number) {
  if (DUI::MControl* label = Control(id)) label->SetTitle(Utf8ToWide(Format("%d", number)));
}

void OptionsPage::Store(const char* key, int value) {
  if (services_.store_setting) services_.store_setting(key, value);
}

// The slot is written before the task is queued, so the task cannot start and find the previous
// setting in it. The slot holds one setting only, not a list.
void OptionsPage::QueuePointerTask(int setting) {
  if (services_.pending_pointer_setting) services_.pending_pointer_setting->store(setting);
  Host().QueueTask(static_cast<int>(DeviceTask::ApplyPointerSettings));
}

// Common end of a change that did not go through, also when there is no pointer service at all.
// Rereading the desktop takes back what the user's click or move had already changed on the page.
void OptionsPage::Refused(const char* what) {
  Log(kLogWarn, "the desktop did not take the %s", what);
  ShowDesktopValues();
}

// Carries out the slider change that QueuePointerTask announced. The slot says only which slider
// is meant; the value is read from the slider now, so several quick moves of one slider end in its
// latest position.
void OptionsPage::ApplyPendingPointerSetting() {
  if (!services_.pointer) return;
  // The slot is read when the task runs: a later queueing has overwritten it, by design.
  const int setting = services_.pending_pointer_setting ? services_.pending_pointer_setting->load() : 0;
  switch (setting) {
    case kPendingSpeed: {
      auto* slider = Dialog().GetControlAs<DUI::LightSlider>(kPointerSpeed);
      if (slider && !services_.pointer->SetSpeed(SpeedFromSlider(slider->GetPos()))) Refused("pointer speed");
      break;
    }
    case kPendingWheelSlider: {
      auto* slider = Dialog().GetControlAs<DUI::LightSlider>(kWheelLinesSlider);
      if (!slider) break;
      if (!services_.pointer->SetWheelLines(slider->GetPos())) {
        Refused("wheel lines");
        break;
      }
      // Stored only after the desktop accepted the count; a refusal leaves the switch before this
      // line.
      Store(setting_key::kWheelScrollLines, slider->GetPos());
      break;
    }
    case kPendingDoubleClick: {
      auto* slider = Dialog().GetControlAs<DUI::LightSlider>(kDoubleClick);
      if (!slider) break;
      const int milliseconds = DoubleClickFromSlider(slider->GetPos());
      if (!services_.pointer->SetDoubleClickTime(milliseconds)) {
        Refused("double-click time");
        break;
      }
      // The slider may have moved since the task was queued, so the label is set to the time that
      // was really sent.
      SetLabelNumber(kDoubleClickValue, milliseconds);
      break;
    }
    default:
      break;
  }
}

// Writes or removes the autostart entry after a click, then asks the service again and sets both
// boxes from its answer rather than from the click. If Enable fails and no entry exists, the box
// jumps back to unchecked.
void OptionsPage::OnAutorun() {
  auto* autorun = Dialog().GetControlAs<DUI::CCheckButton>(kAutorun);
  auto* minimised = Dialog().GetControlAs<DUI::CCheckButton>(kAutorunMinimised);
  if (!autorun || !services_.autostart) return;
  if (autorun->GetCheck()) {
    // An entry that could not be written is not a setting: the box shows what is really there.
    if (!services_.autostart->Enable()) Log(kLogWarn, "start with the session could not be set");
  } else {
    if (minimised) minimised->SetCheck(false);
    // The saved option is cleared along with its box; otherwise a later switching on would find
    // the old "1" when the page is next shown.
    if (services_.options) services_.options->SaveOption(kAutorunMinimize, "0");
    if (!services_.autostart->Disable()) Log(kLogWarn, "start with the session could not be removed");
  }
  const bool enabled = services_.autostart->IsEnabled();
  autorun->SetCheck(enabled);
  if (minimised) minimised->SetEnabled(enabled);
}

// Switches between scrolling by whole pages and by lines. Both modes go through SetWheelLines,
// with a marker value for pages. Switching back does not bring back the earlier count but starts
// at the default of 3.
void OptionsPage::OnWheelScreen() {
  auto* check = Dialog().GetControlAs<DUI::CCheckButton>(kWheelScreen);
  auto* box = Dialog().GetControlAs<DUI::NumberEdit>(kWheelLines);
  if (!check || !box) return;
  const bool page = check->GetCheck();
  const int lines = page ? platform::kWheelPageScroll : kDefaultWheelLines;
  if (!services_.pointer || !services_.pointer->SetWheelLines(lines)) {
    Refused("wheel mode");
    // Refused has redrawn the controls, this check box included, and nothing may be stored for a
    // mode that is not in force.
    return;
  }
  if (page) {
    box->SetValue(0);
  } else {
    ShowWheelLines(kDefaultWheelLines);
  }
  // The line count has no effect while pages are scrolled, so box and slider are both disabled
  // then. Going back enables them only if the desktop offers a line count.
  ShowSupport(kWheelLines, !page && Supports(platform::PointerOption::kWheelLines));
  ShowSupport(kWheelLinesSlider, !page && Supports(platform::PointerOption::kWheelLines));
  // The stored flag is the reverse of the check box: 0 for pages, 1 for lines. The pair is 0 and 0
  // for pages, 1 and 3 after switching back.
  Store(setting_key::kWheelScrollFlag, page ? 0 : 1);
  Store(setting_key::kWheelScrollLines, page ? 0 : kDefaultWheelLines);
}

void OptionsPage::ShowWheelLines(int lines) {
  // The slider, its number and the box are one setting: whichever the user moved, all three show it.
  if (auto* slider = Dialog().GetControlAs<DUI::LightSlider>(kWheelLinesSlider)) slider->SetPos(lines);
  SetLabelNumber(kWheelLinesValue, lines);
  if (auto* box = Dialog().GetControlAs<DUI::NumberEdit>(kWheelLines)) box->SetValue(lines);
}

// Corrects the typed number in the box but neither applies nor stores it; that happens with the
// click notification in OnMessage.
void OptionsPage::OnWheelLinesText() {
  auto* box = Dialog().GetControlAs<DUI::NumberEdit>(kWheelLines);
  if (!box) return;
  const int typed = box->GetValue();
  const int clamped = std::clamp(typed, platform::kMinWheelLines, platform::kMaxWheelLines);
  // "abc" reads as 0 and becomes 1, like any number below the range.
  if (clamped != typed) box->SetValue(clamped);
}

// Marks a check as asked for by the user and queues it. checking_ stays set until
// ShowSoftwareUpdateState brings an answer, so each queued check has to end there, failed ones
// included, or later clicks would be ignored.
void OptionsPage::CheckSoftware() {
  // One request at a time: clicks before the check's answer (ShowSoftwareUpdateState) add none. The
  // button stays enabled meanwhile, so that the keyboard focus stays on it.
  {
    std::lock_guard lock(mutex_);
    if (checking_) return;
    checking_ = true;
  }
  const int task = static_cast<int>(DeviceTask::CheckSoftwareUpdate);
  // A check that is already queued will do: its answer clears checking_ just the same, and a
  // second one would ask the server twice.
  if (!Host().IsTaskQueued(task)) Host().QueueTask(task);
}

// Takes the answer of a check, whether the user asked for it or not. With checking_ set, an
// unknown state becomes "unreachable", so that a click gets a visible reply; without it the state
// stays unknown. The lock ends before ApplyLanguage, which takes mutex_ itself.
void OptionsPage::ShowSoftwareUpdateState(int state, std::u16string server_version) {
  {
    std::lock_guard lock(mutex_);
    // A check the user asked for that could ask no server (none configured) got no answer either.
    if (checking_ && state == kUpdateUnknown) state = kUpdateUnreachable;
    update_state_ = state;
    server_version_ = std::move(server_version);
    checking_ = false;
  }
  ApplyLanguage();
}

// Sets again what depends on the language, and shows the latest answer of the software check.
void OptionsPage::ApplyLanguage() {
  ShowDesktopValues();  // the tooltips are language texts
  int state;
  std::u16string version;
  {
    // State and version are copied under one lock, so they belong to the same answer, and the
    // controls are then changed without holding it.
    std::lock_guard lock(mutex_);
    state = update_state_;
    version = server_version_;
  }
  // Before a check answered the button may start one; a check that is up to date leaves none to make.
  if (DUI::MControl* button = Control(kCheckSoftware))
    button->SetEnabled(!UpdateStateShown(state) || UpdateButtonEnabled(state));
  if (!UpdateStateShown(state)) return;  // the line stays empty until a check answered
  if (DUI::MControl* label = Control(kUpdateStateLabel))
    label->SetTitle(UpdateStateLine(UpdateKind::kSoftware, state, version));
}

// Places two columns whose edges follow the width, while the rows have fixed heights; the page's
// height is not used. At a width of 1000 the left column ends at 460, and the right one runs from
// 520 to 940.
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
  Place(kAboutButton, left, 384, field - 10, 416);  // under the version it tells about
  Place(kUpdateStateLabel, left, 340, column_right, 368);
  Place(kOptionsReset, field, 384, field + 220, 416);
  Place(kOptionsLinkLabel, left, 440, column_right, 470);
  Place(kWebsiteLink, left, 474, left + 160, 502);
  Place(kFeedbackLink, left + 170, 474, left + 330, 502);
  Place(kQaLink, left + 340, 474, column_right, 502);

  const int right_left = width / 2 + 20;
  const int right = width - 60;
  // Leaves 70 at the end of each slider row: a gap of 10 and 60 for the number. At a width of 1000
  // the slider ends at 870 and its number takes 880 to 940.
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
  Place(kNotOfferedNote, right_left, 470, right, 530);
}

// Returns 1 for the controls handled here, even if the notification led to nothing, and passes
// other ids to the base class. For the sliders, value carries the position.
DUI::LResult OptionsPage::OnMessage(int id, int code, std::int64_t value) {
  const bool click = code == DUI::kNotifyClick;
  switch (id) {
    case kLanguageList:
      if (click) {
        auto* languages = Dialog().GetControlAs<DUI::MComboBox>(kLanguageList);
        const std::int64_t language = languages ? languages->GetCurData() : 0;
        // 0 stands for a missing list. Choosing the language already in use is ignored, so the
        // texts are not changed for nothing.
        if (language > 0 && language != CurrentLanguageId())
          Host().ChangeLanguage(static_cast<int>(language));
      }
      return 1;
    case kAutorun:
      if (click) OnAutorun();
      return 1;
    case kAutorunMinimised:
      if (click && services_.options) {
        auto* check = Dialog().GetControlAs<DUI::CCheckButton>(kAutorunMinimised);
        services_.options->SaveOption(kAutorunMinimize, check && check->GetCheck() ? "1" : "0");
      }
      return 1;
    // Both buttons share this branch, because the state of the tray button alone decides what is
    // saved: "1" for the tray, "0" for ending the program.
    case kExitToTray:
    case kExitProgram:
      if (click && services_.options) {
        auto* to_tray = Dialog().GetControlAs<DUI::CRadioButton>(kExitToTray);
        services_.options->SaveOption(kExitMode, to_tray && to_tray->GetCheck() ? "1" : "0");
      }
      return 1;
    case kCheckSoftware:
      if (click) CheckSoftware();
      return 1;
    case kPointerSpeed: {
      const int speed = SpeedFromSlider(static_cast<int>(value));
      // The number follows the slider on every notification, but the desktop is asked only on a
      // click.
      SetLabelNumber(kPointerSpeedValue, speed);
      if (click) QueuePointerTask(kPendingSpeed);
      Store(setting_key::kMouseSpeed, speed);
      return 1;
    }
    case kPrecision:
      if (click) {
        auto* check = Dialog().GetControlAs<DUI::CCheckButton>(kPrecision);
        const bool on = check && check->GetCheck();
        if (!services_.pointer || !services_.pointer->SetPrecision(on)) {
          Refused("pointer precision");
          // Leaves before the store, so a refused precision is not remembered.
          return 1;
        }
        Store(setting_key::kMouseSensitivity, on ? 1 : 0);
      }
      return 1;
    case kWheelLinesSlider:
      if (click) {
        // Brings the number and the box along at once; the desktop gets the count later, when the
        // queued task runs.
        ShowWheelLines(static_cast<int>(value));
        QueuePointerTask(kPendingWheelSlider);
      }
      return 1;
    case kWheelLines:
      // The box sends two kinds of notification: a click applies the number, anything else only
      // corrects the text.
      if (!click) {
        OnWheelLinesText();
      } else if (auto* box = Dialog().GetControlAs<DUI::NumberEdit>(kWheelLines)) {
        // Clamped here again, so that the count sent is in range whatever the box holds at this
        // moment.
        const int lines = std::clamp(box->GetValue(), platform::kMinWheelLines, platform::kMaxWheelLines);
        if (!services_.pointer || !services_.pointer->SetWheelLines(lines)) {
          Refused("wheel lines");
          return 1;
        }
        // Only after the desktop's consent do the slider and its number take over the typed count.
        ShowWheelLines(lines);
        Store(setting_key::kWheelScrollLines, lines);
      }
      return 1;
    case kWheelScreen:
      if (click) OnWheelScreen();
      return 1;
    case kDoubleClick:
      if (click) {
        const int milliseconds = DoubleClickFromSlider(static_cast<int>(value));
        SetLabelNumber(kDoubleClickValue, milliseconds);
        QueuePointerTask(kPendingDoubleClick);
        Store(setting_key::kDoubleClickTime, milliseconds);
      }
      return 1;
    default:
      break;
  }
  return FeaturePage::OnMessage(id, code, value);
}
