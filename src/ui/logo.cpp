/*
 * Measures the skin's image to choose the control: a width of 0 counts as no image, and either
 * control gets the same id.
 */
#include "ui/logo.h"

#include "dui/common_controls.h"
#include "dui/manager.h"

namespace {
constexpr char16_t kLogoImage[] = u"logo.png";
constexpr int kNameFontWidth = 30;
}  // namespace

DUI::MControl* CreateLogo(DUI::MDialog& dialog, int id, const DUI::Rect& rect,
                          const DUI::Rect& fallback_rect) {
  if (DUI::Manager::SkinImageSize(kLogoImage).Width() > 0) {
    DUI::MControl* logo = dialog.CreateControl(u"MPicture", id, rect);
    logo->SetImage(kLogoImage);
    return logo;
  }
  // Text has no image size to fall back on, so it takes its own rectangle instead of `rect`.
  DUI::MControl* name = dialog.CreateControl(u"MText", id, fallback_rect);
  name->SetTitle(DUI::Manager::GetDeviceName());
  name->SetFontWidth(kNameFontWidth);
  name->SetAlignment(DUI::DT_CENTER | DUI::DT_VCENTER | DUI::DT_SINGLELINE);
  return name;
}
