/*
 * Shows a modal dialog with a logo, two version lines and a bottom line on a flat background. Run
 * creates and centres the window, blocks in ShowModal and destroys the window afterwards. The
 * controls are placed from kWidth and kHeight, and the version values come from the constructor,
 * so they are fixed before Run.
 */
#include "ui/about_dlg.h"

#include "base/text.h"
#include "catalogue/language.h"
#include "catalogue/text_ids.h"
#include "dui/common_controls.h"
#include "ui/logo.h"
#include "ui/popup_window.h"

namespace {
constexpr DUI::Color kGrey = 0xFF969696u;
// A flat background: the library's second background colour is the bottom of a gradient, and a
// gradient down to the texts' grey would fade the lower lines into it.
constexpr DUI::Color kBackground = 0xFF1A1A1Au;

std::u16string LowerHex(unsigned value) {
  static constexpr char16_t kDigits[] = u"0123456789abcdef";
  std::u16string text;
  // The test comes after the first digit, so 0 gives "0" and not an empty string; VersionLine
  // relies on having at least one digit.
  do {
    text.insert(text.begin(), kDigits[value & 0xF]);
    value >>= 4;
  } while (value != 0);
  return text;
}
}  // namespace

std::u16string AboutDlg::VersionLine(int release) {
  std::u16string hex = LowerHex(static_cast<unsigned>(release));
  // 0x215 gives "215": major "2", minor "15". A release of 0 has one digit, which serves as both
  // parts: "v0.0".
  std::u16string major = hex.substr(0, 1);
  std::u16string minor = hex.size() >= 2 ? hex.substr(hex.size() - 2) : hex;
  return GetLanText(text_id::kDeviceVersion) + u": v" + major + u"." + minor;
}

int AboutDlg::Run(DUI::MWindow* parent) {
  if (!Create(parent, kTitle, popup_window::kPopupWindowStyle, 0, DUI::Rect{0, 0, kWidth, kHeight}))
    return -1;
  CenterWindow();
  int result = ShowModal(1);
  DestroyWindow();
  return result;
}

bool AboutDlg::OnInitDialog() {
  bool ok = MDialog::OnInitDialog();
  SetBkColor(kBackground, kBackground);
  return ok;
}

void AboutDlg::InitUI() {
  const int w = kWidth;
  const int h = kHeight;
  DUI::MControl* close = CreateControl(u"CImageButton", kCloseButton, {w - 40, 15, w - 21, 34});
  close->SetImage(u"sysbtn_close.png");
  close->SetTooltip(GetLanText(text_id::kCloseTooltip));
  const DUI::Rect logo_rect{(w - 260) / 2, 80, (w + 260) / 2, 120};
  CreateLogo(*this, kLogo, logo_rect, logo_rect);
  // Rectangles are left, top, right, bottom. With kWidth 500 both version lines span x 100 to 400,
  // and the second starts at y 185, where the first ends.
  auto grey = [this](int id, const DUI::Rect& rect, const std::u16string& text) {
    DUI::MControl* line = CreateControl(u"MText", id, rect, text);
    line->SetTitle(text);
    line->SetTextColor(kGrey);
    line->SetAlignment(DUI::DT_CENTER | DUI::DT_VCENTER | DUI::DT_SINGLELINE);
  };
  grey(kVersionLine, {(w - 300) / 2, 150, (w + 300) / 2, 185}, VersionLine(release_));
  grey(kSecondLine, {(w - 300) / 2, 185, (w + 300) / 2, 220},
       GetLanText(text_id::kSoftwareVersion) + u": v" + software_version_);
  grey(kBottomText, {10, h - 40, w - 10, h - 5}, GetLanText(text_id::kWebsite));
}

DUI::LResult AboutDlg::OnMessage(int id, int code, std::int64_t value) {
  if (id == kCloseButton && code == DUI::kNotifyClick) {
    // Ends the modal loop, which lets ShowModal return to Run.
    DoOK();
    return 1;
  }
  return MDialog::OnMessage(id, code, value);
}
