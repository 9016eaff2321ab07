/*
 * Creates the macro page's controls and places them in three columns: macros, events and settings.
 * InitUI makes each control with its starting value and range, and Layout positions them by the
 * same ids. ShowKindNames is kept apart from InitUI because the names of the kinds of event depend
 * on the language and have to be set again when it changes. The item data and ranges set here are
 * what the page's message handling later reads.
 */
#include "features/macro_page.h"
#include "catalogue/language.h"
#include "catalogue/text_ids.h"

#include "dui/common_controls.h"
#include "dui/dialog.h"
#include "dui/list_controls.h"
#include "features/file_messages.h"
#include "features/page_ids.h"

using namespace page_ids;

namespace {
// The labels take consecutive ids from kMacroLabels, offsets 0 to 10; a new label needs an offset
// of its own, or two controls would answer to one id.
constexpr int kMacrosLabel = kMacroLabels;
constexpr int kEventsLabel = kMacroLabels + 1;
constexpr int kSettingsLabel = kMacroLabels + 2;
constexpr int kDelaysLabel = kMacroLabels + 3;
constexpr int kPlaybackLabel = kMacroLabels + 4;
constexpr int kMouseEventLabel = kMacroLabels + 5;
constexpr int kDelayLabel = kMacroLabels + 6;
constexpr int kNumberHeading = kMacroLabels + 7;
constexpr int kActionHeading = kMacroLabels + 8;
constexpr int kValueHeading = kMacroLabels + 9;
constexpr int kInsertKeyLabel = kMacroLabels + 10;

// Where the event list's columns start, from its left edge: the kind of event after its number and
// mark, then its value.
constexpr int kKindColumn = 62;
// Used twice, for the heading in Layout and for the list's rows through SetKindNames, so that
// heading and values stay in line.
constexpr int kValueColumn = 250;

// Mouse events that can be inserted: text, data.
constexpr int kMouseEvents[][2] = {{106, 1}, {107, 2}, {108, 4}, {109, 16}, {110, 8}, {395, 32}};
}  // namespace

void MacroPage::InitUI() {
  Label(kMacrosLabel, 350, 20);
  Make(u"MacroList", kMacroList);
  Make(u"MButton3", kNewMacro, 353);
  Make(u"MButton3", kDeleteMacro, 30);
  Make(u"MButton3", kImportMacros, text_id::kImport);
  Make(u"MButton3", kExportMacro, text_id::kExport);
  Make(u"MButton3", kExportAllMacros, text_id::kExportAll);
  Label(kEventsLabel, 352, 20);
  Label(kNumberHeading, 388);
  Label(kActionHeading, 389);
  Label(kValueHeading, 390);
  // Renaming a delay row in place changes its value.
  if (auto* events = MakeAs<DUI::CRecordList>(u"CRecordList", kRecordList)) {
    events->SetEditable(true);
    // Its own heading is the column's "No.", which names no list.
    events->SetAccessibleName(GetLanText(352));
    Labels().AddAccessibleName(kRecordList, 352);
  }
  // Has to follow the creation of the list, which it looks up by id; without the list it returns
  // and no names are set.
  ShowKindNames();
  Make(u"MButton3", kInsertEvent, 39);
  Make(u"MButton3", kDeleteEvent, 357);
  Make(u"MButton3", kClearEvents, 404);

  Label(kSettingsLabel, 355, 20);
  Make(u"MButton2", kRecord, 358)->SetImage(u"icon\\icon_rec.png");
  Label(kDelaysLabel, 360, 16);
  // The number in the group follows the order below: 0 none, 1 real, 2 fixed, the same values as
  // the kDelayMode constants.
  int choice = 0;
  for (auto [id, text] :
       {std::pair{kDelayNone, 361}, std::pair{kDelayReal, 362}, std::pair{kDelayFixed, 363}}) {
    if (auto* radio = MakeAs<DUI::CRadioButton>(u"CRadioButton", id, text)) {
      radio->SetGroup(u"macro_delay", choice);
      // Real delays are the starting choice, and also the fallback when a macro's delay type is
      // neither none nor fixed.
      radio->SetCheck(id == kDelayReal);
    }
    ++choice;
  }
  if (auto* edit = MakeAs<DUI::NumberEdit>(u"NumberEdit", kFixedDelay)) {
    // Zero is allowed here: the recorder then adds no fixed delays at all.
    edit->SetRange(0, kMaxRecordedDelay);
    edit->SetValue(kInsertedDelay);
  }
  Label(kPlaybackLabel, 364, 16);
  // This group counts from 1, so the first two numbers equal the macro's play_type. The third
  // button is number 3 here, while SaveOptions stores play_type 0 for it.
  choice = 1;
  for (auto [id, text] :
       {std::pair{kPlayWhileHeld, 365}, std::pair{kPlayUntilPressed, 366}, std::pair{kPlayTimes, 367}}) {
    if (auto* radio = MakeAs<DUI::CRadioButton>(u"CRadioButton", id, text)) {
      radio->SetGroup(u"macro_play", choice);
      radio->SetCheck(id == kPlayTimes);
    }
    ++choice;
  }
  // The count travels in one byte of the button entry.
  if (auto* edit = MakeAs<DUI::NumberEdit>(u"NumberEdit", kPlayCount)) {
    edit->SetRange(1, 255);
    edit->SetValue(1);
  }
  Label(kMouseEventLabel, 391);
  if (auto* events = MakeAs<DUI::MComboBox>(u"MComboBox", kMouseEventList)) {
    // The second number becomes the item's data, which OnMessage reads back to tell which button,
    // or the wheel, to insert.
    for (const auto& event : kMouseEvents) AddTextItem(events, event[0], event[1]);
    events->SetCurSel(0);
  }
  Label(kDelayLabel, 392);
  if (auto* edit = MakeAs<DUI::NumberEdit>(u"NumberEdit", kInsertDelay)) {
    // The range starts at 1 because OnMessage inserts a delay only for a value above 0.
    edit->SetRange(1, kMaxRecordedDelay);
    edit->SetValue(kInsertedDelay);
  }
  Label(kInsertKeyLabel, text_id::kInsertKey);
  Make(u"KeyEdit", kInsertKey, 0, 162);
}

void MacroPage::ShowKindNames() {
  auto* events = Dialog().GetControlAs<DUI::CRecordList>(kRecordList);
  if (!events) return;
  // Indexed by kind of event: 8 places for the kinds 1 to 7, with place 0 left empty because no
  // kind has that number.
  std::vector<std::u16string> names(kEventWheelDown + 1);
  names[kEventDelay] = GetLanText(text_id::kDelayEvent);
  names[kEventKeyDown] = GetLanText(text_id::kKeyPressEvent);
  names[kEventKeyUp] = GetLanText(text_id::kKeyReleaseEvent);
  names[kEventButtonDown] = GetLanText(text_id::kButtonPressEvent);
  names[kEventButtonUp] = GetLanText(text_id::kButtonReleaseEvent);
  names[kEventWheelUp] = names[kEventWheelDown] = GetLanText(395);  // "Scroll wheel"
  events->SetKindNames(std::move(names), kValueColumn);
}

// The first two columns have fixed widths, x 30 to 310 and 330 to 730; the settings take what is
// left from 750 to 30 before the right edge. At a width of 1100 they get 750 to 1070.
void MacroPage::Layout(int width, int height) {
  const int margin = 30;
  const int list_right = margin + 280;
  const int events_left = list_right + 20;
  const int events_right = events_left + 400;
  const int settings_left = events_right + 20;
  const int right = width - margin;
  const int buttons_top = height - 76;

  Place(kMacrosLabel, margin, 16, list_right, 46);
  // Room for two rows of file buttons above the bottom row. At a height of 700 the bottom row
  // starts at 624, the file rows at 536 and 580, and the macro list ends at 524.
  const int file_rows_top = buttons_top - 2 * 44;
  Place(kMacroList, margin, 60, list_right, file_rows_top - 12);
  // Two buttons with a gap of 10 share the column: (310 - 30 - 10) / 2 = 135 each.
  int half = (list_right - margin - 10) / 2;
  Place(kImportMacros, margin, file_rows_top, margin + half, file_rows_top + 34);
  Place(kExportMacro, margin + half + 10, file_rows_top, list_right, file_rows_top + 34);
  Place(kExportAllMacros, margin, file_rows_top + 44, list_right, file_rows_top + 78);
  Place(kNewMacro, margin, buttons_top, margin + half, buttons_top + 34);
  Place(kDeleteMacro, margin + half + 10, buttons_top, list_right, buttons_top + 34);

  Place(kEventsLabel, events_left, 16, events_right, 46);
  Place(kNumberHeading, events_left + 8, 60, events_left + 60, 84);
  Place(kActionHeading, events_left + kKindColumn, 60, events_left + kValueColumn - 10, 84);
  Place(kValueHeading, events_left + kValueColumn, 60, events_right, 84);
  Place(kRecordList, events_left, 88, events_right, buttons_top - 12);
  // Three buttons with two gaps of 10: (400 - 20) / 3 = 126. The last one runs to the column's
  // edge instead of using this width, so it takes up the 2 left over by the division.
  int third = (events_right - events_left - 20) / 3;
  Place(kInsertEvent, events_left, buttons_top, events_left + third, buttons_top + 34);
  Place(kDeleteEvent, events_left + third + 10, buttons_top, events_left + 2 * third + 10, buttons_top + 34);
  Place(kClearEvents, events_left + 2 * third + 20, buttons_top, events_right, buttons_top + 34);

  // This column is placed from the top only and reaches down to 596 whatever the height is.
  Place(kSettingsLabel, settings_left, 16, right, 46);
  Place(kRecord, settings_left, 60, right, 96);
  Place(kDelaysLabel, settings_left, 110, right, 136);
  Place(kDelayNone, settings_left, 140, right, 168);
  Place(kDelayReal, settings_left, 172, right, 200);
  // The radio button stops short of the edge to leave the number box its place in the same row.
  Place(kDelayFixed, settings_left, 204, right - 80, 232);
  Place(kFixedDelay, right - 70, 204, right, 232);
  Place(kPlaybackLabel, settings_left, 246, right, 272);
  Place(kPlayWhileHeld, settings_left, 276, right, 304);
  Place(kPlayUntilPressed, settings_left, 308, right, 336);
  Place(kPlayTimes, settings_left, 340, right - 80, 368);
  Place(kPlayCount, right - 70, 340, right, 368);
  Place(kMouseEventLabel, settings_left, 388, right, 414);
  Place(kMouseEventList, settings_left, 418, right, 448);
  Place(kDelayLabel, settings_left, 462, right, 488);
  Place(kInsertDelay, settings_left, 492, settings_left + 100, 522);
  Place(kInsertKeyLabel, settings_left, 536, right, 562);
  Place(kInsertKey, settings_left, 566, right, 596);
}
