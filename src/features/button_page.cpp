#include "features/button_page.h"

#include <algorithm>
#include <cstdlib>

#include "catalogue/language.h"
#include "dui/common_controls.h"
#include "dui/dialog.h"
#include "dui/list_controls.h"
#include "dui/manager.h"
#include "dui/mouse_ctrl.h"
#include "dui/variant_controls.h"
#include "features/page_ids.h"
#include "protocol/button_functions.h"

using namespace page_ids;

namespace {

constexpr int kTitleLabel = kButtonLabels;
constexpr int kSubtitleLabel = kButtonLabels + 1;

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

struct Modifier {
  int id;
  const char16_t* name;
};
constexpr Modifier kModifiers[] = {
    {kModifierShift, u"Shift"}, {kModifierCtrl, u"Ctrl"}, {kModifierWin, u"Win"}, {kModifierAlt, u"Alt"}};

constexpr int kRowHeight = 30;
constexpr int kKeyPanelHeight = 204;
constexpr int kRowStep = 42;

}  // namespace

void ButtonPage::InitUI() {
  Label(kTitleLabel, 100, 20);
  Label(kSubtitleLabel, 101);
  Make(u"DListBox", kButtonList);
  Make(u"MButton3", kResetAllButtons, 102);
  // Named for the buttons it shows (the tab's caption), the tooltip being its accessible name: text 139
  // is the "Disable" function, an action the picture does not take.
  Make(u"MouseCtrl", kMousePicture, 0, 72);
  Label(kButtonPanelTitle, 103, 16);
  Make(u"CImageButton", kRestoreButton, 0, 104)->SetImage(u"btn_restore.png");

  for (const Choice& choice : kChoices) {
    if (auto* radio = MakeAs<DUI::CRadioButton>(u"CRadioButton", choice.radio, choice.text_id)) {
      radio->SetGroup(u"function", choice.radio - kChoiceMouse + 1);
      radio->SetCheck(choice.radio == kChoiceMouse);
    }
    if (choice.list) Make(u"MComboBox2", choice.list);
  }
  for (auto [list, type] :
       {std::pair{kMouseFunctionList, kAssignMouse}, std::pair{kMultimediaList, kAssignMultimedia},
        std::pair{kWindowsFunctionList, kAssignWindows}, std::pair{kDpiFunctionList, kAssignDpi},
        std::pair{kSpecialFunctionList, kAssignSpecial}}) {
    auto* combo = Dialog().GetControlAs<DUI::MComboBox>(list);
    if (!combo) continue;
    for (const ButtonFunctionChoice& choice : ButtonFunctionChoices(type)) {
      if (choice.text_id != 0) {
        AddTextItem(combo, choice.text_id, choice.value);
      } else {
        combo->AddItem(choice.fixed_text, choice.value);
      }
    }
    combo->SetCurSel(0);
  }

  // The key panel: shown over the mouse picture while a keyboard or repeated-click function is edited.
  auto* panel = MakeAs<DUI::CRoundArea>(u"CRoundArea", kKeyPanel);
  panel->SetVisible(false);
  panel->SetDialogRole(true);
  BuildInside(panel);
  Make(u"CImageButton", kKeyPanelClose, 0, 183)->SetImage(u"sysbtn_close.png");
  Label(kKeyPanelTitle, 160, 16);
  Label(kKeyPanelHint, 162)->SetAlignment(DUI::DT_LEFT | DUI::DT_VCENTER | DUI::DT_WORDBREAK);
  Make(u"KeyEdit", kKeyBox, 0, 162);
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
  page_width_ = width;
  const int margin = 30;
  // The left column holds the titles and the button list with its reset; the picture takes the middle
  // and the right (PlacePicture); the function choices fill the band below both, wide enough for the
  // longest language: those with a list two to a row, the others three to the last row.
  const int list_right = margin + kButtonListWidth;
  PlacePicture();
  const DUI::Rect picture = Control(kMousePicture) ? Control(kMousePicture)->GetRect() : DUI::Rect{};
  const int band_top = std::max(picture.bottom + 6, height - 8 - 4 * kRowStep);
  Place(kTitleLabel, margin, 16, list_right, 46);
  // The subtitle may run on under the picture's left margin, which holds no callout that high.
  Place(kSubtitleLabel, margin, 46, std::max(list_right, picture.left + kCalloutMargin - 10), 72);
  Place(kButtonList, margin, 90, list_right, band_top - 100);
  Place(kResetAllButtons, margin, band_top - 90, list_right, band_top - 54);
  Place(kButtonPanelTitle, margin, band_top - 40, list_right - 40, band_top - 40 + kRowHeight);
  Place(kRestoreButton, list_right - kRowHeight, band_top - 40, list_right, band_top - 40 + kRowHeight);
  Place(kKeyPanel, list_right + 20, 40, list_right + 420, 40 + kKeyPanelHeight);

  const int half = (width - 2 * margin) / 2;
  const int third = (width - 2 * margin) / 3;
  int listed = 0;
  int plain = 0;
  for (const Choice& choice : kChoices) {
    if (!choice.list) {
      const int left = margin + plain * third;
      const int top = band_top + 3 * kRowStep;
      Place(choice.radio, left, top, left + third - 8, top + kRowHeight);
      ++plain;
      continue;
    }
    const int left = margin + (listed % 2) * half;
    const int top = band_top + (listed / 2) * kRowStep;
    const int radio_right = left + half * 2 / 5;
    Place(choice.radio, left, top, radio_right, top + kRowHeight);
    Place(choice.list, radio_right + 2, top, left + half - 12, top + kRowHeight);
    ++listed;
  }

  // Inside the key panel (its own coordinates): key capture or repeated click, one at a time, both
  // from the top.
  DUI::Rect panel = Control(kKeyPanel)->GetRect();
  const int w = panel.Width();
  Place(kKeyPanelTitle, 12, 8, w - 44, 36);
  Place(kKeyPanelClose, w - 36, 8, w - 8, 36);
  // The hint has two lines' room: how to arm the field by keyboard makes it long in some languages.
  Place(kKeyPanelHint, 12, 38, w - 12, 78);
  Place(kKeyBox, 12, 80, w - 12, 110);
  int x = 12;
  for (const Modifier& modifier : kModifiers) {
    Place(modifier.id, x, 118, x + 70, 144);
    x += 74;
  }
  Place(kKeyConfirm, 12, 156, 112, 188);
  const int repeat_top = 8;
  Place(kRepeatPanelTitle, 12, repeat_top, w - 44, repeat_top + 28);
  Place(kRepeatPanelClose, w - 36, repeat_top, w - 8, repeat_top + 28);
  Place(kRepeatIntervalLabel, 12, repeat_top + 36, w - 100, repeat_top + 62);
  Place(kRepeatInterval, w - 90, repeat_top + 36, w - 12, repeat_top + 62);
  Place(kRepeatCountLabel, 12, repeat_top + 70, w - 100, repeat_top + 96);
  Place(kRepeatCount, w - 90, repeat_top + 70, w - 12, repeat_top + 96);
  Place(kRepeatHint, 12, repeat_top + 102, w - 12, repeat_top + 150);
  Place(kRepeatConfirm, 12, repeat_top + 156, 112, repeat_top + 188);
}

void ButtonPage::PlacePicture() const {
  DUI::MControl* picture = Control(kMousePicture);
  DUI::MControl* page = Container();
  const int width = picture_width_;
  if (!picture || !page) return;
  const DUI::Rect area = page->GetRect();
  if (width <= 1) {
    // No picture of the model (yet): the generic outline fills the middle of the page.
    const int left = 30 + kButtonListWidth + 20;
    picture->SetRect({left, 40, std::max(left, page_width_ - 30), 40 + 420});
    return;
  }
  // The page reaches the window's right edge; its own top is where it sits in the window. The control
  // is wider than the picture by the callout margin on each side, so the picture, centred in it, keeps
  // its natural size.
  const int right = area.Width() - kPictureFromRight + kCalloutMargin;
  const int top = kPictureTop - area.top;
  picture->SetRect({right - width - 2 * kCalloutMargin, top, right, top + picture_height_});
}

void ButtonPage::ApplyDeviceFile(const DeviceDescription& description) {
  auto* picture = Dialog().GetControlAs<DUI::MouseCtrl>(kMousePicture);
  auto* list = Dialog().GetControlAs<DUI::DListBox>(kButtonList);
  if (description.mouse_image && picture) {
    const std::u16string image = u"device\\" + *description.mouse_image;
    const DUI::Rect size = DUI::Manager::SkinImageSize(image);
    picture_width_ = size.Width();
    picture_height_ = size.Height();
    picture->SetImage(image);
    PlacePicture();
  }
  if (!description.has_buttons) return;
  {
    std::lock_guard lock(buttons_mutex_);
    buttons_ = description.buttons;
  }
  if (list) list->ResetContent();
  if (picture) picture->ClearKeys();
  for (const DeviceButton& button : description.buttons) {
    const std::u16string name = GetLanText(button.name_text_id);
    if (list) {
      const int row = list->AddItem(name, button.key_value);
      list->SetItemDesc(row, GetLanText(button.func_desc_text_id));
    }
    if (!picture) continue;
    // x1 is where the button sits, x2 the end of the line in the picture's margin; the label box lies
    // beyond x2, on the side the direction names (0: left of the line, 1: right of it).
    DUI::MouseKey key;
    key.key_id = button.key_value;
    key.text = name;
    key.dashed = button.dashed;
    const int x2 = kCalloutMargin + button.x2;
    const int x1 = kCalloutMargin + button.x1;
    const int top = button.y - kCalloutHeight / 2;
    if (button.direction == 1) {
      key.rect = {x2, top, x2 + kCalloutWidth, top + kCalloutHeight};
      key.direction = DUI::kCalloutLeft;
    } else {
      key.rect = {x2 - kCalloutWidth, top, x2, top + kCalloutHeight};
      key.direction = DUI::kCalloutRight;
    }
    key.length = std::abs(x2 - x1);
    picture->AddKey(key);
  }
  if (!description.buttons.empty()) {
    if (list) list->SetCurSel(0);
    if (picture) picture->SetSelectKey(description.buttons.front().key_value);
  }
}

void ButtonPage::ApplyLanguage() {
  auto* picture = Dialog().GetControlAs<DUI::MouseCtrl>(kMousePicture);
  auto* list = Dialog().GetControlAs<DUI::DListBox>(kButtonList);
  {
    std::lock_guard lock(buttons_mutex_);
    for (size_t i = 0; i < buttons_.size(); ++i) {
      const std::u16string name = GetLanText(buttons_[i].name_text_id);
      if (list) list->SetItemText(static_cast<int>(i), name);
      if (picture) picture->SetKeyText(buttons_[i].key_value, name);
    }
  }
  ShowDescriptions();
  const int row = list ? list->FindData(selected_key_) : -1;
  if (DUI::MControl* title = Control(kButtonPanelTitle); title && row >= 0)
    title->SetTitle(list->GetItemText(row));
  TitleKeyPanel();
}
