// ApplyLanguage: every text of the main window and its pages again, in the current language.
#include "catalogue/language.h"
#include "dui/common_controls.h"
#include "dui/device_controls.h"
#include "features/button_page.h"
#include "features/default_names.h"
#include "features/device_page.h"
#include "features/dpi_page.h"
#include "features/lighting_page.h"
#include "features/macro_page.h"
#include "features/options_page.h"
#include "features/page_ids.h"
#include "features/performance_page.h"
#include "ui/device_main_dlg.h"
#include "ui/main_window_ids.h"

using namespace main_window;

namespace {

constexpr char16_t kBodyFont[] = u"Open Sans Semibold";

// Control ids of the frame (the window's own controls, the tab bar and the home view).
constexpr int kFrameFirst = 0;
constexpr int kFrameLast = 66;

// Label ids of a page: kLabelBase + 100 * n + (0..99).
constexpr int LabelsFirst(int n) {
  return page_ids::kLabelBase + 100 * n;
}
constexpr int LabelsLast(int n) {
  return page_ids::kLabelBase + 100 * n + 99;
}

}  // namespace

void DeviceMainDlg::SetProfileName(std::u16string name) {
  profile_name_ = std::move(name);
  if (DUI::MControl* button = GetControl(kProfileButton))
    button->SetTitle(ProfileDisplayName(profile_name_, GetLanText(kTextProfileWord)));
}

void DeviceMainDlg::ApplyVersionTexts() {
  std::u16string version = GetLanText(kTextSoftwareVersion) + u": v" + software_version_;
  if (DUI::MControl* label = GetControl(kVersionText)) label->SetTitle(version);
  if (DUI::MControl* label = GetControl(page_ids::kOptionsVersion)) label->SetTitle(version);
  SetProfileName(profile_name_);
}

void DeviceMainDlg::ApplyConnectionText() {
  if (connection_text_id_ == 0) return;
  if (DUI::MControl* state = GetControl(kConnectionText)) {
    state->SetTitle(GetLanText(connection_text_id_));
    if (auto* device_state = dynamic_cast<DUI::CDeviceState*>(state))
      device_state->SetState(connection_text_id_ == kTextReceiver ? 2
                             : connection_text_id_ == kTextCable  ? 1
                                                                  : 0);
  }
}

void DeviceMainDlg::ApplyLanguage() {
  auto text = [](int id) { return GetLanText(id); };
  // 1. The connection text's font and the profile name on the profile button.
  if (DUI::MControl* state = GetControl(kConnectionText)) state->SetFontName(kBodyFont);
  SetProfileName(profile_name_);
  // 2. The software version, in the bottom strip and on the options page.
  ApplyVersionTexts();
  // 3. The options page's and the device page's own texts; the device page then sets its own again.
  labels_.Apply(*this, text, page_ids::kCheckFirmware, page_ids::kDeviceReset);
  labels_.Apply(*this, text, 255, 291);
  device_page_->ApplyLanguage();
  // 4.-6. The frame: device list caption, reset button, title, text button, tooltips, tab captions.
  labels_.Apply(*this, text, kFrameFirst, kFrameLast);
  ApplyNoDevicePanelText();
  ApplyConnectionText();
  // 7. The button page (the model's button names come with the button page's own work).
  labels_.Apply(*this, text, 67, 108);
  labels_.Apply(*this, text, LabelsFirst(2), LabelsLast(2));
  button_page_->ApplyLanguage();
  // 8. DPI, performance, macro, lighting, device and options pages.
  labels_.Apply(*this, text, 115, 149);
  labels_.Apply(*this, text, LabelsFirst(3), LabelsLast(3));
  dpi_page_->ApplyLanguage();
  performance_page_->ApplyLanguage();
  labels_.Apply(*this, text, 156, 191);
  labels_.Apply(*this, text, LabelsFirst(4), LabelsLast(4));
  labels_.Apply(*this, text, 197, 233);
  labels_.Apply(*this, text, LabelsFirst(5), LabelsLast(5));
  lighting_page_->ApplyLanguage();
  labels_.Apply(*this, text, 240, 250);
  labels_.Apply(*this, text, LabelsFirst(6), LabelsLast(6));
  device_page_->ApplyLanguage();
  labels_.Apply(*this, text, 255, 291);
  labels_.Apply(*this, text, LabelsFirst(7), LabelsLast(7));
  options_page_->ApplyLanguage();
  // 9. The macro names (with the macro page's own work).
  macro_page_->ApplyLanguage();
  // 10. One font for every control that shows text.
  ForEachControl([](DUI::MControl* control) {
    if (!control->GetTitle().empty()) control->SetFontName(kBodyFont);
  });
}
