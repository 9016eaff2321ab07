// The main window's controls: the frame, the tab bar with its pages, the options page, and their
// layout on every resize.
#include "access/permission_doctor.h"
#include "base/app_paths.h"
#include "base/text.h"
#include "catalogue/language.h"
#include "catalogue/text_ids.h"
#include "dui/common_controls.h"
#include "dui/device_controls.h"
#include "dui/tab_ctrl.h"
#include "features/button_page.h"
#include "features/device_page.h"
#include "features/dpi_page.h"
#include "features/home_page.h"
#include "features/lighting_page.h"
#include "features/macro_page.h"
#include "features/options_page.h"
#include "features/page_ids.h"
#include "features/performance_page.h"
#include "ui/desktop_links.h"
#include "ui/main_window/device_main_dlg.h"
#include "ui/main_window/main_window_ids.h"

using namespace main_window;

namespace {

// Creates the main window's controls once, then places them again from the client size whenever
// UISize runs. InitUI builds the frame, the tab bar and the pages in that order, because later
// steps fetch by id the controls that earlier ones created. Texts set here are mostly also
// registered in labels_, so that a language change can write them again. The tab bar can be
// refilled with or without the lighting tab, and the home view's panel text depends on the
// looking_, damaged_config_ and catalogue_ state.
constexpr char16_t kBodyFont[] = u"Open Sans Semibold";

// Ties one tab to its page: item_id identifies the tab in the bar, text_id is its caption, and
// page_id is the control that BuildTabs creates and FillTabs attaches.
struct TabSpec {
  int item_id;
  int text_id;
  const char16_t* icon;
  int page_id;
};
// The order here is the order of the tabs. Home has to stay first, since ShowHomeState selects
// index 0, and the button row has to match kButtonTabIndex. Lighting stands after the button row,
// so leaving it out does not move that index.
constexpr TabSpec kTabs[] = {
    {kHomeItem, 71, u"icon\\tab_home.png", page_ids::kHomePage},
    {kButtonItem, 72, u"icon\\tab_key.png", page_ids::kButtonPage},
    {kDpiItem, 73, u"icon\\tab_dpi.png", page_ids::kDpiPage},
    {kMacroItem, 74, u"icon\\tab_macro.png", page_ids::kMacroPage},
    {kLightingItem, 75, u"icon\\tab_light.png", page_ids::kLightingPage},
    {kDeviceItem, 76, u"icon\\tab_set.png", page_ids::kDevicePage},
};

}  // namespace

void DeviceMainDlg::InitUI() {
  SetCaptionHeight(kCaptionHeight);
  BuildFrame();
  BuildTabs();
  BuildPages();
  // A link that would open nothing is not shown, nor the heading above it.
  const bool has_mouse_settings = Links().HasMouseSettings();
  // Runs after BuildPages, so that controls created by a page can be found; an id without a
  // control is passed over.
  for (const int id : {page_ids::kMouseSettingsLink, page_ids::kMouseSettingsHeading})
    if (DUI::MControl* control = GetControl(id)) control->SetVisible(has_mouse_settings);
  // Needs the pages too: it writes the version on the options page as well as in the bottom strip,
  // and sets the profile button's text.
  ApplyVersionTexts();
  ShowHomeState();
}

void DeviceMainDlg::BuildFrame() {
  auto make = [this](std::u16string_view cls, int id, std::u16string_view image) {
    DUI::MControl* control = CreateControl(cls, id, {});
    if (!image.empty()) control->SetImage(image);
    return control;
  };
  // Sets the text now and records the id with its text id, so ApplyLanguage can set it again. A
  // fixed text set without such a row would keep the old language.
  auto titled = [this](DUI::MControl* control, int text_id) {
    control->SetTitle(GetLanText(text_id));
    labels_.AddTitle(control->GetID(), text_id);
  };
  auto tooltip = [this](DUI::MControl* control, int text_id) {
    control->SetTooltip(GetLanText(text_id));
    labels_.AddTooltip(control->GetID(), text_id);
  };
  make(u"MPicture", kBackgroundPicture, u"main_bkg.png");
  make(u"MPicture", kFramePicture, u"img_frame.png");
  make(u"MPicture", kCaptionPicture, u"img_caption.png");
  make(u"MPicture", kBottomPicture, u"img_bottom.png");
  make(u"MPicture", kTabBackground, u"img_tab_bkg.png");
  make(u"MPicture", kLogoPicture, u"logo.png");
  DUI::MControl* title = make(u"MText", kTitleText, {});
  title->SetAlignment(DUI::DT_CENTER | DUI::DT_VCENTER | DUI::DT_SINGLELINE);
  title->SetFontWidth(18);
  titled(title, text_id::kTitle);
  DUI::MControl* state = make(u"CDeviceState", kConnectionText, {});
  state->SetFontName(kBodyFont);
  state->SetAlignment(DUI::DT_LEFT | DUI::DT_VCENTER | DUI::DT_SINGLELINE);
  // Not registered in labels_, because this text depends on the connection; ApplyConnectionText
  // writes it again on a language change.
  state->SetTitle(GetLanText(text_id::kNoDevice));
  tooltip(make(u"CImageButton", kOptionsButton, u"sysbtn_setting.png"), text_id::kOptionsTooltip);
  tooltip(make(u"CImageButton", kMaximiseButton, u"sysbtn_maximize.png"), text_id::kMaximiseTooltip);
  tooltip(make(u"CImageButton", kMinimiseButton, u"sysbtn_min.png"), text_id::kMinimiseTooltip);
  tooltip(make(u"CImageButton", kCloseButton, u"sysbtn_close.png"), text_id::kCloseTooltip);
  if (auto* battery = CreateControlAs<DUI::BatteryCtrl>(u"BatteryCtrl", kBatteryIndicator, {})) {
    battery->SetBatteryImages(u"icon\\icon_battery_bkg.png", u"icon\\icon_batteryvalue.png",
                              u"icon\\icon_charge.png");
    // The battery is drawn from images, so its name is given as an accessible name and registered
    // as such rather than as a title.
    battery->SetAccessibleName(GetLanText(text_id::kBattery));
    labels_.AddAccessibleName(kBatteryIndicator, text_id::kBattery);
  }
  DUI::MControl* version = make(u"MText", kVersionText, {});
  version->SetAlignment(DUI::DT_LEFT | DUI::DT_VCENTER | DUI::DT_SINGLELINE);
  titled(make(u"CTextButton", kWebsiteButton, {}), text_id::kWebsite);
  DUI::MControl* reset = make(u"MButton3", kResetButton, {});
  titled(reset, text_id::kFactoryReset);
  if (auto* profile = CreateControlAs<DUI::MButton>(u"MButton", kProfileButton, {})) {
    profile->SetIcon(u"icon\\icon_arrow_up.png");
  }
}

void DeviceMainDlg::BuildTabs() {
  CreateControlAs<DUI::MTabCtrl>(u"MTabCtrl", kTabBar, {});
  // The page controls have to exist before FillTabs, which looks each one up and hands it to its
  // tab. They start hidden.
  for (const TabSpec& tab : kTabs) CreateControl(u"MTabLayout", tab.page_id, {})->SetVisible(false);
  FillTabs(true);
}

// Rebuilds the whole tab bar and keeps the selection by item id rather than by index, since
// indices move when lighting comes or goes. Device, for example, is at index 5 with lighting and
// at 4 without it.
void DeviceMainDlg::FillTabs(bool with_lighting) {
  auto* tabs = GetControlAs<DUI::MTabCtrl>(kTabBar);
  if (!tabs) return;
  // Read before the items are deleted; afterwards the bar could no longer tell which tab was
  // selected.
  const int selected_id = tabs->GetItemID(tabs->GetSelectItem());
  tabs->DeleteAllItems();
  // The old caption rows go with the old tabs. Kept, they would still name indices that may now
  // belong to another tab.
  labels_.RemoveRows(kTabBar);
  for (const TabSpec& tab : kTabs) {
    DUI::MControl* page = GetControl(tab.page_id);
    if (tab.item_id == kLightingItem && !with_lighting) {
      // The page control is only hidden, not destroyed, so a later call with lighting can attach
      // it again.
      page->SetVisible(false);
      continue;
    }
    int index = tabs->InsertItem(tab.item_id, GetLanText(tab.text_id), tab.icon, page);
    // Uses the index InsertItem returned, not the position in kTabs, because the two differ after
    // a skipped lighting row.
    labels_.AddItem(kTabBar, index, tab.text_id);
  }
  // The page shown stays shown; a lighting page that went away gives way to the button page.
  if (selected_id < 0) return;
  const int index = tabs->FindItem(selected_id);
  // With DPI selected, its id is found again and stays selected. With lighting selected and now
  // left out, FindItem gives a negative index and the button tab is taken.
  tabs->SetSelectItem(index >= 0 ? index : kButtonTabIndex);
  // Only for a vanished selection: last_page_id_ must not go on naming a tab that is no longer in
  // the bar. It holds the tab's item id, not the page control's id.
  if (index < 0) last_page_id_ = tabs->GetItemID(kButtonTabIndex);
}

void DeviceMainDlg::ShowLightingTab(bool visible) {
  auto* tabs = GetControlAs<DUI::MTabCtrl>(kTabBar);
  // Does nothing when the bar already is as asked, which spares a rebuild: with lighting present
  // and visible true, both sides are true and the call returns.
  if (!tabs || (tabs->FindItem(kLightingItem) >= 0) == visible) return;
  FillTabs(visible);
}

void DeviceMainDlg::BuildPages() {
  using namespace page_ids;
  // Parents come from BuildTabs, which has to run first. The panels below are created as children
  // of the same home page.
  home_page_->Build(*this, GetControl(kHomePage), labels_);
  // The no-device panel of the home view; the device layer shows it while nothing is attached.
  DUI::MControl* panel = CreateControl(u"MText", kNoDevicePanel, {}, {}, GetControl(kHomePage));
  panel->SetAlignment(DUI::DT_CENTER | DUI::DT_VCENTER | DUI::DT_WORDBREAK);
  panel->SetFontWidth(16);
  // The first search may take seconds (a receiver whose mouse is away answers late): until it ends the
  // home view says that it looks, and what to plug in, rather than showing an empty list.
  ShowNoDevicePanel(services_.device_session, services_.device_session);
  // In its place while a plugged-in device may not be opened (the device layer shows it).
  DUI::MControl* refused = CreateControl(u"MText", kAccessRefusedPanel, {}, {}, GetControl(kHomePage));
  refused->SetAlignment(DUI::DT_CENTER | DUI::DT_VCENTER | DUI::DT_WORDBREAK);
  refused->SetFontWidth(16);
  refused->SetTitle(GetLanText(text_id::kAccessRefused));
  labels_.AddTitle(kAccessRefusedPanel, text_id::kAccessRefused);
  refused->SetVisible(false);
  DUI::MControl* command = CreateControl(u"MText", kAccessCommand, {}, {}, GetControl(kHomePage));
  command->SetAlignment(DUI::DT_CENTER | DUI::DT_VCENTER | DUI::DT_WORDBREAK);
  // A command to type rather than a translated text, so it is set once and gets no row in labels_.
  command->SetTitle(
      Utf8ToWide(RuleInstallCommand(GetModuleFolder() / "udev" / std::string(kUdevRuleFileName))));
  command->SetVisible(false);

  button_page_->Build(*this, GetControl(kButtonPage), labels_);
  dpi_page_->Build(*this, GetControl(kDpiPage), labels_);
  // Shares the DPI page as its parent, so both sets of controls appear under the one DPI tab.
  performance_page_->Build(*this, GetControl(kDpiPage), labels_);
  macro_page_->Build(*this, GetControl(kMacroPage), labels_);
  lighting_page_->Build(*this, GetControl(kLightingPage), labels_);
  device_page_->Build(*this, GetControl(kDevicePage), labels_);
  // The options page has no row in kTabs, so its container is created here and starts hidden.
  DUI::MControl* options = CreateControl(u"CArea", kOptionsPage, {});
  options->SetImage(u"img_area_content.png");
  options->SetVisible(false);
  options_page_->Build(*this, options, labels_);
}

// The start state: home view, tab bar hidden, no device.
void DeviceMainDlg::ShowHomeState() {
  if (auto* tabs = GetControlAs<DUI::MTabCtrl>(kTabBar)) tabs->SetSelectItem(0);
  last_page_id_ = 0;
  ShowFeatureFrame(false);
  GetControl(kConnectionText)->SetVisible(false);
}

// Switches the controls that belong to the feature pages as one group; the caption, logo and
// bottom strip stay as they are.
void DeviceMainDlg::ShowFeatureFrame(bool visible) {
  for (int id : {kFramePicture, kTabBar, kTabBackground, kProfileButton, kResetButton, kBatteryIndicator})
    GetControl(id)->SetVisible(visible);
}

void DeviceMainDlg::UISize() {
  DUI::Rect client = GetClientRect();
  const int w = client.Width();
  const int h = client.Height();
  const int bottom_top = h - kBottomStripHeight;
  // from_right is the distance from the window's right edge to the button's left edge, not to its
  // right one. At a width of 1000, a value of 40 puts the left edge at 960.
  auto window_button = [&](int from_right) {
    return DUI::Rect{w - from_right, kWindowButtonTop, w - from_right + kWindowButtonSize,
                     kWindowButtonTop + kWindowButtonSize};
  };
  GetControl(kBackgroundPicture)->SetRect(client);
  GetControl(kCaptionPicture)->SetRect({0, 0, w, kCaptionHeight});
  GetControl(kConnectionText)->SetRect({25, 0, 125 + 200, kCaptionHeight});
  GetControl(kTitleText)->SetRect({(w - kTitleWidth) / 2, 0, (w + kTitleWidth) / 2, kCaptionHeight});
  GetControl(kCloseButton)->SetRect(window_button(kCloseFromRight));
  GetControl(kMinimiseButton)->SetRect(window_button(kMinimiseFromRight));
  GetControl(kOptionsButton)->SetRect(window_button(kOptionsFromRight));
  GetControl(kMaximiseButton)->SetRect(window_button(kMaximiseFromRight));
  GetControl(kBatteryIndicator)->SetRect({w - 130, 50, w - 35, 80});

  GetControl(kTabBackground)->SetRect({1, kCaptionHeight, kLeftColumnRight, bottom_top});
  GetControl(kTabBar)->SetRect({1, kTabBarTop, kTabBarRight, kTabBarBottom});
  GetControl(kLogoPicture)->SetRect({10, 70, 10, 70});  // natural size
  GetControl(kFramePicture)->SetRect({kPageLeft, kPageTop, w, bottom_top});

  GetControl(kBottomPicture)->SetRect({0, bottom_top, w, h});
  GetControl(kVersionText)->SetRect({20, bottom_top, 320, h});
  GetControl(kWebsiteButton)
      ->SetRect({(w - kWebsiteButtonWidth) / 2, bottom_top + 10, (w + kWebsiteButtonWidth) / 2, h - 10});
  // 170 wide, ending 20 from the right edge. The reset button beside it ends at w - 200, which
  // leaves a gap of 10 between them.
  GetControl(kProfileButton)->SetRect({w - 190, bottom_top + 9, w - 20, h - 9});
  GetControl(kResetButton)->SetRect({w - 400, bottom_top + 9, w - 200, h - 9});
  LayoutPages();
}

void DeviceMainDlg::LayoutPages() {
  using namespace page_ids;
  DUI::Rect client = GetClientRect();
  const int w = client.Width();
  const int bottom_top = client.Height() - kBottomStripHeight;
  const DUI::Rect page{kPageLeft, kPageTop, w, bottom_top};
  for (int id : {kButtonPage, kDpiPage, kMacroPage, kLightingPage, kDevicePage})
    GetControl(id)->SetRect(page);
  // Starts at its own left edge, unlike the feature pages, but shares their top and bottom; that
  // is why page.Height() also serves for the home view below.
  GetControl(kHomePage)->SetRect({kHomePageLeft, kPageTop, w, bottom_top});
  GetControl(kOptionsPage)->SetRect({0, kCaptionHeight, w, bottom_top});

  home_page_->Layout(w - kHomePageLeft, page.Height());
  // Children are placed relative to their page, so kHomePageLeft is taken off the width first. A
  // home page 1000 wide gives a panel from 200 to 800.
  GetControl(kNoDevicePanel)->SetRect({200, 200, w - kHomePageLeft - 200, page.Height() - 100});
  GetControl(kAccessRefusedPanel)->SetRect({200, 200, w - kHomePageLeft - 200, 330});
  // Below the list's previous / next arrows, which stay in the middle of the page.
  GetControl(kAccessCommand)->SetRect({150, 410, w - kHomePageLeft - 150, 490});
  for (FeaturePage* feature :
       std::initializer_list<FeaturePage*>{button_page_.get(), dpi_page_.get(), performance_page_.get(),
                                           macro_page_.get(), lighting_page_.get(), device_page_.get()}) {
    feature->Layout(page.Width(), page.Height());
  }
  // Gets the full window width and the height from the caption to the bottom strip, matching the
  // rectangle set for its container above.
  options_page_->Layout(w, bottom_top - kCaptionHeight);
}

void DeviceMainDlg::ApplyNoDevicePanelText() {
  // Text 56, then the models this installation supports, so that a user without a mouse attached
  // sees what to plug in.
  if (!damaged_config_.empty()) {
    // A damaged installation takes precedence: the panel names the file concerned and leaves out
    // both the search line and the model list.
    const std::u16string text =
        FillPlaceholders(GetLanText(text_id::kInstallationDamaged), {damaged_config_.u16string()});
    if (DUI::MControl* panel = GetControl(page_ids::kNoDevicePanel)) panel->SetTitle(text);
    return;
  }
  std::u16string text = looking_ ? GetLanText(text_id::kLookingForMouse) + u"\n\n" : std::u16string();
  text += GetLanText(text_id::kNotReadyMessage);
  // Each name brings its own line break, so this extra one leaves an empty line between the
  // message and the first model. With no models nothing is added.
  if (!catalogue_.models.empty()) text += u"\n";
  for (const DeviceModel& model : catalogue_.models) text += u"\n" + model.name;
  if (DUI::MControl* panel = GetControl(page_ids::kNoDevicePanel)) panel->SetTitle(text);
}

void DeviceMainDlg::ShowNoDevicePanel(bool visible, bool looking) {
  using namespace page_ids;
  // Stored before the text is built, which reads it, and kept so that a language change in the
  // middle of a search shows the same wording.
  looking_ = looking;
  ApplyNoDevicePanelText();
  if (DUI::MControl* panel = GetControl(kNoDevicePanel)) panel->SetVisible(visible);
  for (int id : {kPreviousDevice, kNextDevice}) {
    // The arrows are the panel's opposite: hidden while it is shown, and shown again when it goes.
    if (DUI::MControl* arrow = GetControl(id)) arrow->SetVisible(!visible);
  }
}
