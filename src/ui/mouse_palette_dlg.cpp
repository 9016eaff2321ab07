/*
 * Lets the user pick a colour from a palette, preset buttons or three number fields, and hands it
 * back when the modal loop ends. result_ is the one shared value: InitUI shows the starting
 * colour, Choose and OnFieldEdited replace it and bring the other controls into line, and
 * PickColour reads it after OK. Cancelling through the close button or by hiding the window sets
 * it to 0 first.
 */
#include "ui/mouse_palette_dlg.h"

#include <algorithm>

#include "base/text.h"
#include "catalogue/language.h"
#include "catalogue/text_ids.h"
#include "dui/common_controls.h"
#include "dui/light_controls.h"
#include "ui/popup_window.h"

namespace {
// In the store's byte order, not ARGB: 255 is pure red and 16711680 (0xFF0000) pure blue.
constexpr int kButtonColours[MousePaletteDlg::kColourButtons] = {255,      16711680, 65280,    65535,
                                                                 16711935, 16776960, 16711935, 16777215};
constexpr const char16_t* kFieldLabels[] = {u"R:", u"G:", u"B:"};
constexpr int kRowStep = 30;

// Channel 0 is red, 1 green, 2 blue: 0xFF8040 gives 0x40, 0x80 and 0xFF.
int Channel(int rgb, int channel) {
  return (rgb >> (8 * channel)) & 0xFF;
}
// The store's colour as the widget library's opaque ARGB.
DUI::Color ToArgb(int rgb) {
  // Red and blue change places on the way: the store's 0x0000FF (red) becomes 0xFFFF0000.
  return 0xFF000000u | (static_cast<DUI::Color>(Channel(rgb, 0)) << 16) |
         (static_cast<DUI::Color>(Channel(rgb, 1)) << 8) | static_cast<DUI::Color>(Channel(rgb, 2));
}
}  // namespace

// PickColour relies on this to remove the window, as it makes no DestroyWindow call on any of its
// return paths.
MousePaletteDlg::~MousePaletteDlg() {
  DestroyWindow();
}

int MousePaletteDlg::PickColour(DUI::MWindow* parent, int rgb) {
  MousePaletteDlg dialog(rgb);
  if (!dialog.CreatePalette(parent)) return 0;
  const int answer = dialog.ShowModal();
  return answer == DUI::kDoOK ? dialog.Result() : 0;
}

bool MousePaletteDlg::CreatePalette(DUI::MWindow* parent) {
  if (!Create(parent, kTitle, popup_window::kPopupWindowStyle, DUI::WS_EX_TOOLWINDOW,
              DUI::Rect{0, 0, kWidth, kHeight}))
    return false;
  CenterWindow();
  return true;
}

bool MousePaletteDlg::ShowWindow(int command) {
  if (command == DUI::SW_HIDE && IsModal()) {
    // Read before DoCancel, because the old visibility is the return value and ending the loop
    // hides the window.
    const bool was_visible = IsWindowVisible();
    result_ = 0;
    DoCancel();  // ends the loop, which hides the window
    return was_visible;
  }
  return MDialog::ShowWindow(command);
}

void MousePaletteDlg::InitUI() {
  const int w = kWidth, h = kHeight;
  DUI::MControl* close = CreateControl(u"CImageButton", kCloseButton, {w - 50, 15, w - 20, 45});
  close->SetImage(u"sysbtn_close.png");
  close->SetTooltip(GetLanText(text_id::kCloseTooltip));
  CreateControl(u"MPalette", kPalette, {30, 60, 200, 220});
  CreateControl(u"CArea", kPreview, {210, 60, 300, 110});
  // i is also the channel number, so label, field and Channel(rgb, i) stay in step. The rows start
  // at 120, 150 and 180.
  for (int i = 0; i < 3; ++i) {
    const int top = 120 + i * kRowStep;
    DUI::MControl* label = CreateControl(u"MText", kRedLabel + i, {210, top, 240, top + 25});
    label->SetTitle(kFieldLabels[i]);
    label->SetAlignment(DUI::DT_LEFT | DUI::DT_VCENTER | DUI::DT_SINGLELINE);
    // Three characters are enough for 255 but still admit 999, so OnFieldEdited clamps as well.
    if (auto* field = CreateControlAs<DUI::MEdit>(u"MEdit", kRedField + i, {240, top, 300, top + 25}))
      field->SetMaxLength(3);
  }
  for (int i = 0; i < kColourButtons; ++i) {
    const int left = 30 + i * 35;
    if (auto* button = CreateControlAs<DUI::CColorButton>(u"CColorButton", kFirstColourButton + i,
                                                          {left, 230, left + 26, 256}))
      button->SetColor(kButtonColours[i]);
  }
  CreateControl(u"MButton", kOkButton, {w - 120, h - 50, w - 20, h - 20})->SetTitle(GetLanText(text_id::kOk));
  // Comes last because it fills the controls made above; false makes the palette take the starting
  // colour too.
  Choose(result_, false);
}

void MousePaletteDlg::Choose(int rgb, bool from_palette) {
  result_ = rgb;
  for (int i = 0; i < 3; ++i) {
    if (DUI::MControl* field = GetControl(kRedField + i)) field->SetTitle(IntToWide(Channel(rgb, i)));
  }
  if (DUI::MControl* preview = GetControl(kPreview)) preview->SetBkColor(ToArgb(rgb));
  if (!from_palette) {
    if (auto* palette = GetControlAs<DUI::MPalette>(kPalette)) palette->SetColor(rgb);
  }
}

void MousePaletteDlg::OnFieldEdited(int id) {
  DUI::MControl* edited = GetControl(id);
  if (!edited) return;
  const std::u16string typed = edited->GetTitle();
  // A typed 300 becomes 255 and the field is rewritten to match.
  const int clamped = std::clamp(AtoI(typed), 0, 255);
  // Rewriting an empty field while it is typed in would put a 0 before the digits that follow.
  if (!typed.empty() && typed != IntToWide(clamped)) edited->SetTitle(IntToWide(clamped));
  // The colour is put together again from all three fields, not just the edited one: 255, 128 and
  // 0 give 255 + 128 * 256 = 33023.
  int rgb = 0;
  for (int i = 0; i < 3; ++i) {
    DUI::MControl* field = GetControl(kRedField + i);
    const int channel = field ? std::clamp(AtoI(field->GetTitle()), 0, 255) : 0;
    rgb |= channel << (8 * i);
  }
  // Does the rest itself instead of calling Choose, which would rewrite every field, including one
  // the user has just emptied.
  result_ = rgb;
  if (DUI::MControl* preview = GetControl(kPreview)) preview->SetBkColor(ToArgb(rgb));
  if (auto* palette = GetControlAs<DUI::MPalette>(kPalette)) palette->SetColor(rgb);
}

DUI::LResult MousePaletteDlg::OnMessage(int id, int code, std::int64_t value) {
  if (id == kCloseButton && code == DUI::kNotifyClick) {
    result_ = 0;
    DoCancel();
    return 1;
  }
  if (id == kOkButton && code == DUI::kNotifyClick) {
    DoOK();
    return 1;
  }
  // The notification's value is the colour itself. Passing true keeps Choose from setting it on
  // the palette it came from.
  if (id == kPalette && (code == DUI::kNotifyChange || code == DUI::kNotifyClick)) {
    Choose(static_cast<int>(value), true);
    return 1;
  }
  if (id >= kFirstColourButton && id < kFirstColourButton + kColourButtons && code == DUI::kNotifyClick) {
    Choose(static_cast<int>(value), false);
    return 1;
  }
  // Every code from a field leads to a fresh reading, whatever the notification was.
  if (id >= kRedField && id < kRedField + 3) {
    OnFieldEdited(id);
    return 1;
  }
  return MDialog::OnMessage(id, code, value);
}
