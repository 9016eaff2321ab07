#include "features/button_page.h"

#include <span>

#include "dui/common_controls.h"
#include "dui/dialog.h"
#include "features/page_ids.h"

using namespace page_ids;

namespace {

constexpr int kTitleLabel = kLabelBase + 200;
constexpr int kSubtitleLabel = kLabelBase + 201;

// One function choice: its radio button, its caption and the list beside it (0: none).
struct Choice {
  int radio;
  int text_id;
  int list;
};
constexpr Choice kChoices[] = {
    {kChoiceMouse, 105, kMouseFunctionList},
    {kChoiceKeyboard, 125, 0},
    {kChoiceMultimedia, 116, kMultimediaList},
    {kChoiceWindows, 126, kWindowsFunctionList},
    {kChoiceDpi, 140, kDpiFunctionList},
    {kChoiceSpecial, 150, kSpecialFunctionList},
    {kChoiceMacro, 350, kMacroFunctionList},
    {kChoiceRepeatedClick, 161, 0},
    {kChoiceDisabled, 139, 0},
};

// A list item: language text and function number.
struct Item {
  int text_id;
  int data;
};
constexpr Item kMouseItems[] = {{106, 1}, {107, 3}, {108, 2}, {109, 5},
                                {110, 6}, {180, 4}, {112, 7}, {113, 8}};
constexpr Item kMultimediaItems[] = {{117, 6}, {118, 7}, {119, 8}, {120, 1},
                                     {121, 2}, {122, 4}, {123, 5}, {124, 3}};
constexpr Item kWindowsItems[] = {{127, 1}, {128, 2}, {129, 3}, {130, 4}, {131, 5}, {132, 6},
                                  {133, 7}, {134, 8}, {31, 9},  {36, 11}, {32, 10}};
constexpr Item kSpecialItems[] = {{151, 1}, {181, 2}};

struct Modifier {
  int id;
  const char16_t* name;
};
constexpr Modifier kModifiers[] = {
    {kModifierShift, u"Shift"}, {kModifierCtrl, u"Ctrl"}, {kModifierWin, u"Win"}, {kModifierAlt, u"Alt"}};

constexpr int kRowHeight = 30;
constexpr int kRowStep = 42;

}  // namespace

void ButtonPage::InitUI() {
  Label(kTitleLabel, 100, 20);
  Label(kSubtitleLabel, 101);
  Make(u"DListBox", kButtonList);
  Make(u"MButton3", kResetAllButtons, 102);
  Make(u"MouseCtrl", kMousePicture, 0, 139);
  Label(kButtonPanelTitle, 103, 16);
  Make(u"CImageButton", kRestoreButton, 0, 104)->SetImage(u"btn_restore.png");

  for (const Choice& choice : kChoices) {
    if (auto* radio = MakeAs<DUI::CRadioButton>(u"CRadioButton", choice.radio, choice.text_id)) {
      radio->SetGroup(u"function", choice.radio - kChoiceMouse + 1);
      radio->SetCheck(choice.radio == kChoiceMouse);
    }
    if (choice.list) Make(u"MComboBox2", choice.list);
  }
  auto fill = [this](int list, std::span<const Item> items) {
    auto* combo = Dialog().GetControlAs<DUI::MComboBox>(list);
    for (const Item& item : items) AddTextItem(combo, item.text_id, item.data);
    if (combo) combo->SetCurSel(0);
  };
  fill(kMouseFunctionList, kMouseItems);
  fill(kMultimediaList, kMultimediaItems);
  fill(kWindowsFunctionList, kWindowsItems);
  fill(kSpecialFunctionList, kSpecialItems);
  if (auto* dpi = Dialog().GetControlAs<DUI::MComboBox>(kDpiFunctionList)) {
    AddTextItem(dpi, 142, 3);
    dpi->AddItem(u"DPI +", 1);
    dpi->AddItem(u"DPI -", 2);
    dpi->SetCurSel(0);
  }

  // The key panel: shown over the mouse picture while a keyboard or repeated-click function is edited.
  DUI::MControl* panel = Make(u"CRoundArea", kKeyPanel);
  panel->SetVisible(false);
  BuildInside(panel);
  Make(u"CImageButton", kKeyPanelClose, 0, 183)->SetImage(u"sysbtn_close.png");
  Label(kKeyPanelTitle, 160, 16);
  Label(kKeyPanelHint, 162);
  Make(u"MEdit", kKeyBox, 0, 162);
  for (const Modifier& modifier : kModifiers) Make(u"CCheckButton", modifier.id)->SetTitle(modifier.name);
  Make(u"MButton2", kKeyConfirm, 38);
  Make(u"CImageButton", kRepeatPanelClose, 0, 183)->SetImage(u"sysbtn_close.png");
  Label(kRepeatPanelTitle, 182, 16);
  Label(kRepeatIntervalLabel, 185);
  if (auto* edit = MakeAs<DUI::NumberEdit>(u"NumberEdit", kRepeatInterval)) {
    edit->SetRange(5, 255);
    edit->SetValue(5);
  }
  Label(kRepeatCountLabel, 186);
  if (auto* edit = MakeAs<DUI::NumberEdit>(u"NumberEdit", kRepeatCount)) {
    edit->SetRange(0, 255);
    edit->SetValue(1);
  }
  Make(u"MText", kRepeatHint, 187)->SetAlignment(DUI::DT_LEFT | DUI::DT_WORDBREAK);
  Make(u"MButton2", kRepeatConfirm, 38);
  BuildInside(nullptr);
}

void ButtonPage::Layout(int width, int height) {
  const int margin = 30;
  Place(kTitleLabel, margin, 16, width / 2, 46);
  Place(kSubtitleLabel, margin, 46, width - margin, 72);
  const int list_right = margin + 260;
  Place(kButtonList, margin, 90, list_right, height - 90);
  Place(kResetAllButtons, margin, height - 76, list_right, height - 40);

  const int panel_left = width - margin - 400;
  Place(kMousePicture, list_right + 20, 90, panel_left - 20, height - 40);
  Place(kKeyPanel, list_right + 20, 90, panel_left - 20, 90 + 400);
  Place(kButtonPanelTitle, panel_left, 90, width - margin - 40, 90 + kRowHeight);
  Place(kRestoreButton, width - margin - kRowHeight, 90, width - margin, 90 + kRowHeight);
  int top = 136;
  for (const Choice& choice : kChoices) {
    Place(choice.radio, panel_left, top, panel_left + 176, top + kRowHeight);
    if (choice.list) Place(choice.list, panel_left + 180, top, width - margin, top + kRowHeight);
    top += kRowStep;
  }

  // Inside the key panel (its own coordinates): key capture above, repeated click below.
  DUI::Rect panel = Control(kKeyPanel)->GetRect();
  const int w = panel.Width();
  Place(kKeyPanelTitle, 12, 8, w - 44, 36);
  Place(kKeyPanelClose, w - 36, 8, w - 8, 36);
  Place(kKeyPanelHint, 12, 40, w - 12, 64);
  Place(kKeyBox, 12, 68, w - 12, 98);
  int x = 12;
  for (const Modifier& modifier : kModifiers) {
    Place(modifier.id, x, 106, x + 70, 132);
    x += 74;
  }
  Place(kKeyConfirm, 12, 140, 112, 172);
  const int repeat_top = 190;
  Place(kRepeatPanelTitle, 12, repeat_top, w - 44, repeat_top + 28);
  Place(kRepeatPanelClose, w - 36, repeat_top, w - 8, repeat_top + 28);
  Place(kRepeatIntervalLabel, 12, repeat_top + 36, w - 100, repeat_top + 62);
  Place(kRepeatInterval, w - 90, repeat_top + 36, w - 12, repeat_top + 62);
  Place(kRepeatCountLabel, 12, repeat_top + 70, w - 100, repeat_top + 96);
  Place(kRepeatCount, w - 90, repeat_top + 70, w - 12, repeat_top + 96);
  Place(kRepeatHint, 12, repeat_top + 102, w - 12, repeat_top + 150);
  Place(kRepeatConfirm, 12, repeat_top + 156, 112, repeat_top + 188);
}
