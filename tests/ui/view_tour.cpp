#include "ui/view_tour.h"

#include <stdlib.h>

#include <chrono>
#include <functional>

#include "base/files.h"

#include "catalogue/language.h"
#include "catalogue/startup_config.h"
#include "dui/device_controls.h"
#include "dui/dui_testing_p.h"
#include "dui/manager.h"
#include "features/page_ids.h"
#include "platform/option_store.h"
#include "sim/simulation.h"
#include "store/config_store.h"
#include "transport/hid_device_manager.h"
#include "ui/about_dlg.h"
#include "ui/dpi_msg_dlg.h"
#include "ui/message_box.h"
#include "ui/save_wait_dlg.h"
#include "ui/ui_test_support.h"
#include "ui/update_dialogs.h"

namespace {

const std::filesystem::path kData = KORVANE_DATA_DIR;

class TourBox : public CUIMessageBox {
 public:
  bool Make(std::u16string_view title, std::u16string_view message, int buttons) {
    SetTexts(title, message);
    SetButtonMode(buttons);
    return Create(nullptr, kTitle, main_window::kPopupWindowStyle, 0, DUI::Rect{0, 0, kWidth, kHeight});
  }
};

class TourAbout : public AboutDlg {
 public:
  using AboutDlg::AboutDlg;
  bool Make() {
    return Create(nullptr, kTitle, main_window::kPopupWindowStyle, 0, DUI::Rect{0, 0, kWidth, kHeight});
  }
};

void Visit(const ViewVisitor& visit, const DUI::MDialog& window, const std::string& view) {
  DUI::testing::Pump(30);
  visit(window, view);
}

// Runs the UI thread's events until `done` holds or 10 s have passed.
bool PumpUntil(const std::function<bool()>& done) {
  return DUI::testing::PumpUntil(done, 10000);
}

bool DeviceOnline(const DUI::MDialog& window, int device_type) {
  auto* list = window.GetControlAs<DUI::CDeviceList>(page_ids::kDeviceList);
  for (int i = 0; list && i < list->GetCount(); ++i) {
    DUI::DeviceListItem item;
    if (list->GetDevice(i, &item) && item.device_type == device_type && item.Online()) return true;
  }
  return false;
}

// The main window over the virtual mouse (cable and receiver), so that every page shows what a user with
// a mouse sees: the button list and the callouts, the DPI stages, the profile and macro names.
void TourMainWindow(const std::filesystem::path& work_folder, const ViewVisitor& visit,
                    ManualTimers& timers) {
  constexpr int kGlide = 1;
  ::setenv("XDG_DATA_HOME", (work_folder / "data").c_str(), 1);
  WriteFileAtomic(work_folder / "Korvane.conf", "");
  platform::OptionStore options(work_folder / "Korvane.conf");
  sim::Simulation simulation = sim::CreateSimulation(sim::Scenario::kBoth, std::chrono::microseconds(0));
  sim::MouseState state = simulation.mouse->State();
  state.settings.sleep_light = 60;  // one of the sleep choices (10 minutes), so that its box shows one
  simulation.mouse->SetState(state);
  HidDeviceManager manager(simulation.api);
  ConfigStore store;
  RecordingLinks links;
  DeviceMainDlg::Services services;
  services.options = &options;
  services.end_process = [](int) {};
  services.config_file = kData / "config.xml";
  services.links = &links;
  services.timers = &timers;
  services.manager = &manager;
  services.store = &store;
  services.simulated = simulation.api;
  services.message_box = [](std::u16string_view, std::u16string_view, int) { return DUI::kDoCancel; };
  TestMainDlg window(std::move(services));
  if (!window.CreateOnly()) return;
  window.ShowWindow(DUI::SW_SHOW);
  PumpUntil([&] { return DeviceOnline(window, kGlide) && store.IsOpened(); });
  Visit(visit, window, "home");
  window.Click(page_ids::kDeviceList, kGlide);
  PumpUntil([&] { return window.SelectedTabId() == main_window::kButtonItem; });
  DUI::testing::Pump(300);  // the settings read fills the pages
  const char* tabs[] = {"home_device", "buttons", "dpi", "macros", "lighting", "device"};
  for (int index = 5; index >= 0; --index) {
    window.Click(main_window::kTabBar, index);
    if (index == 3) {
      // A macro with a click and a scroll, so that the event list shows its columns.
      window.Click(page_ids::kNewMacro);
      window.Click(page_ids::kMouseEventList, 0);
      window.Click(page_ids::kMouseEventList, 5);
    }
    Visit(visit, window, "tab" + std::to_string(index) + "_" + tabs[index]);
  }
  // The home tab (shown last) while a plugged-in mouse may not be opened (the device layer shows it in the
  // list's place).
  window.GetControl(page_ids::kDeviceList)->SetVisible(false);
  for (int id : {page_ids::kAccessRefusedPanel, page_ids::kAccessCommand})
    window.GetControl(id)->SetVisible(true);
  Visit(visit, window, "home_access_refused");
  for (int id : {page_ids::kAccessRefusedPanel, page_ids::kAccessCommand})
    window.GetControl(id)->SetVisible(false);
  window.GetControl(page_ids::kDeviceList)->SetVisible(true);
  window.Click(page_ids::kDeviceList, kGlide);  // the home tab hid the tab bar; the device brings it back
  PumpUntil([&] { return window.SelectedTabId() == main_window::kButtonItem; });
  // The panel's two halves, each as its choice opens it (on the right button: the left one is locked).
  window.Click(page_ids::kButtonList, 1);
  window.Click(page_ids::kChoiceKeyboard);
  Visit(visit, window, "tab1_key_panel");
  window.Click(page_ids::kChoiceRepeatedClick);
  Visit(visit, window, "tab1_repeat_panel");
  window.Click(page_ids::kRepeatPanelClose);
  window.Click(main_window::kOptionsButton);
  Visit(visit, window, "options");
  window.Click(page_ids::kOptionsBack);
  window.DestroyWindow();
}

}  // namespace

std::vector<int> PrepareViewTour() {
  DUI::Manager::SetSkinFolder(kData / "skins" / "default");
  SetLanguageFolder(kData / "language");
  if (!ReadStartupConfig(kData / "config.xml")) return {};
  return SupportedLanguages();
}

void TourViews(int language, const std::filesystem::path& work_folder, const ViewVisitor& visit) {
  SetCurrentLanguageId(language);
  ManualTimers timers;
  TourMainWindow(work_folder, visit, timers);

  // The questions and notices the main window asks, as the user sees them.
  const std::u16string update = GetLanText(582) + u":V1.1.0, " + GetLanText(583);
  const struct {
    std::u16string title, message;
    int buttons;
    const char* view;
  } kBoxes[] = {
      {GetLanText(570), GetLanText(571), CUIMessageBox::kTwoButtons, "message_factory_reset"},
      {GetLanText(57), GetLanText(56), CUIMessageBox::kOneButton, "message_not_ready"},
      {GetLanText(576), GetLanText(57), CUIMessageBox::kOneButton, "message_not_connected"},
      {GetLanText(552), GetLanText(580), CUIMessageBox::kOneButton, "message_latest_firmware"},
      {GetLanText(581), update, CUIMessageBox::kTwoButtons, "message_software_update"},
  };
  for (const auto& b : kBoxes) {
    TourBox box;
    if (!box.Make(b.title, b.message, b.buttons)) continue;
    box.ShowWindow(DUI::SW_SHOW);
    Visit(visit, box, b.view);
    box.DestroyWindow();
  }
  TourAbout about(0x105, u"1.0.0");
  if (about.Make()) {
    about.ShowWindow(DUI::SW_SHOW);
    Visit(visit, about, "about");
    about.DestroyWindow();
  }
  SaveWaitDlg saving(nullptr, timers);
  saving.ShowNotice();
  Visit(visit, saving, "saving");
  saving.DestroyWindow();
  UpdateProcessDlg download;
  if (download.CreateOver(nullptr)) {
    download.ShowWindow(DUI::SW_SHOW);
    download.SetPercent(42);
    Visit(visit, download, "update_software");
    download.DestroyWindow();
  }
  UpdateTipDlg flash;
  if (flash.CreateOver(nullptr)) {
    flash.ShowWindow(DUI::SW_SHOW);
    Visit(visit, flash, "update_firmware_start");
    flash.ShowProgress(55, GetLanText(592));
    Visit(visit, flash, "update_firmware");
    flash.DestroyWindow();
  }
  DPIMsgDlg popup(timers);
  if (popup.CreatePopup(nullptr)) {
    popup.Show(3200);
    Visit(visit, popup, "dpi_popup");
    popup.DestroyWindow();
  }
}
