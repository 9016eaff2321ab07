// ApplyLanguage: every text of the main window and its pages again, in the current language.
#include "catalogue/language.h"
#include "catalogue/text_ids.h"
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
#include "ui/main_window/device_main_dlg.h"
#include "ui/main_window/main_window_ids.h"
#include "ui/main_window/main_window_routes.h"

using namespace main_window;

namespace {

constexpr char16_t kBodyFont[] = u"Open Sans Semibold";

// Control ids of the frame (the window's own controls, the tab bar and the home view): every id below
// the first page block.
constexpr int kFrameFirst = 0;
constexpr int kFrameLast = kPageIdBlocks[0].first - 1;

}  // namespace

void DeviceMainDlg::SetProfileName(std::u16string name) {
  profile_name_ = std::move(name);
  if (DUI::MControl* button = GetControl(kProfileButton)) {
    const std::u16string shown = ProfileDisplayName(profile_name_, GetLanText(text_id::kProfileWord));
    button->SetTitle(shown);
    // A long name is cut short on the button; the whole of it is one hover away.
    button->SetTooltip(shown);
  }
}

void DeviceMainDlg::ApplyVersionTexts() {
  std::u16string version = GetLanText(text_id::kSoftwareVersion) + u": v" + software_version_;
  if (DUI::MControl* label = GetControl(kVersionText)) label->SetTitle(version);
  if (DUI::MControl* label = GetControl(page_ids::kOptionsVersion)) label->SetTitle(version);
  SetProfileName(profile_name_);
}

void DeviceMainDlg::ApplyConnectionText() {
  // The caption strip's text and icon (CDeviceState: 0 none, 1 cable, 2 receiver) of each connection.
  struct Shown {
    int text_id;
    int icon_state;
  };
  const Shown shown = connection_ == Connection::kCable      ? Shown{text_id::kCable, 1}
                      : connection_ == Connection::kReceiver ? Shown{text_id::kReceiver, 2}
                                                             : Shown{text_id::kNoDevice, 0};
  if (DUI::MControl* state = GetControl(kConnectionText)) {
    state->SetTitle(GetLanText(shown.text_id));
    if (auto* device_state = dynamic_cast<DUI::CDeviceState*>(state))
      device_state->SetState(shown.icon_state);
  }
}

void DeviceMainDlg::ApplyLanguage() {
  const LanguageTextBatch one_look_at_the_file;
  auto text = [](int id) { return GetLanText(id); };
  // The labels of every block of the page's control ids, then of its label block (label_block 0: none).
  auto page_labels = [&](Route page, int label_block) {
    for (const PageIdBlock& block : kPageIdBlocks) {
      if (block.page == page) labels_.Apply(*this, text, block.first, block.last);
    }
    if (label_block > 0) labels_.Apply(*this, text, label_block, label_block + page_ids::kLabelBlockSize - 1);
  };
  // 1. The connection text's font and the profile name on the profile button.
  if (DUI::MControl* state = GetControl(kConnectionText)) state->SetFontName(kBodyFont);
  SetProfileName(profile_name_);
  // 2. The software version, in the bottom strip and on the options page.
  ApplyVersionTexts();
  // 3. The options page's and the device page's own texts; the device page then sets its own again.
  page_labels(Route::kDevicePage, 0);
  page_labels(Route::kOptionsPage, 0);
  device_page_->ApplyLanguage();
  // 4.-6. The frame: device list caption, reset button, title, text button, tooltips, tab captions.
  labels_.Apply(*this, text, kFrameFirst, kFrameLast);
  ApplyNoDevicePanelText();
  ApplyConnectionText();
  // 7. The button page (the model's button names come with the button page's own work).
  page_labels(Route::kButtonPage, page_ids::kButtonLabels);
  button_page_->ApplyLanguage();
  // 8. DPI, performance, macro, lighting, device and options pages.
  page_labels(Route::kDpiPage, page_ids::kDpiLabels);
  page_labels(Route::kPerformancePage, 0);
  dpi_page_->ApplyLanguage();
  performance_page_->ApplyLanguage();
  page_labels(Route::kMacroPage, page_ids::kMacroLabels);
  page_labels(Route::kLightingPage, page_ids::kLightingLabels);
  lighting_page_->ApplyLanguage();
  page_labels(Route::kDevicePage, page_ids::kDeviceLabels);
  device_page_->ApplyLanguage();
  page_labels(Route::kOptionsPage, page_ids::kOptionsLabels);
  options_page_->ApplyLanguage();
  // 9. The macro names (with the macro page's own work).
  macro_page_->ApplyLanguage();
  // 10. One font for every control that shows text.
  ForEachControl([](DUI::MControl* control) {
    if (!control->GetTitle().empty()) control->SetFontName(kBodyFont);
  });
}
