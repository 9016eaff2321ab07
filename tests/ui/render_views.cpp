// Renders the main window (home view, every tab, the options page) and the secondary windows to PNG
// files in both shipped languages, for a look at cut, overlapping or misaligned texts.
//
//   ui_render_views [output folder]   (default: ./ui_views next to the working folder)
#include <stdlib.h>

#include <QDir>
#include <QPixmap>
#include <QWidget>
#include <cstdio>
#include <filesystem>
#include <string>

#include "base/files.h"
#include "catalogue/language.h"
#include "dui/device_controls.h"
#include "dui/dui_testing_p.h"
#include "dui/manager.h"
#include "features/page_ids.h"
#include "platform/option_store.h"
#include "test_support/temp_dir.h"
#include "ui/about_dlg.h"
#include "ui/dpi_msg_dlg.h"
#include "ui/message_box.h"
#include "ui/save_wait_dlg.h"
#include "ui/ui_test_support.h"
#include "ui/update_dialogs.h"

namespace {

std::filesystem::path g_out;

bool Save(const DUI::MWindow& window, const std::string& name) {
  DUI::testing::Pump(30);
  QWidget* widget = DUI::testing::WidgetOf(&window);
  if (!widget) return false;
  std::filesystem::path file = g_out / (name + ".png");
  bool ok = widget->grab().save(QString::fromStdString(file.string()));
  std::printf("%s %s\n", ok ? "wrote" : "FAILED", file.c_str());
  return ok;
}

class RenderBox : public CUIMessageBox {
 public:
  bool Make(std::u16string_view title, std::u16string_view message, int buttons) {
    SetTexts(title, message);
    SetButtonMode(buttons);
    return Create(nullptr, kTitle, main_window::kPopupWindowStyle, 0, DUI::Rect{0, 0, kWidth, kHeight});
  }
};

class RenderAbout : public AboutDlg {
 public:
  using AboutDlg::AboutDlg;
  bool Make() {
    return Create(nullptr, kTitle, main_window::kPopupWindowStyle, 0, DUI::Rect{0, 0, kWidth, kHeight});
  }
};

void RenderLanguage(int language, const std::filesystem::path& options_file) {
  SetCurrentLanguageId(language);
  std::string tag = std::to_string(language);
  platform::OptionStore options(options_file);
  RecordingLinks links;
  ManualTimers timers;
  DeviceMainDlg::Services services;
  services.options = &options;
  services.end_process = [](int) {};
  services.config_file = std::filesystem::path(KORVANE_DATA_DIR) / "config.xml";
  services.links = &links;
  services.timers = &timers;
  services.device_session = false;
  services.message_box = [](std::u16string_view, std::u16string_view, int) { return DUI::kDoCancel; };
  TestMainDlg window(std::move(services));
  if (!window.CreateOnly()) return;
  window.ShowWindow(DUI::SW_SHOW);
  if (auto* list = window.GetControlAs<DUI::CDeviceList>(page_ids::kDeviceList)) {
    list->AddDevice(u"Korvane Glide", 1, u"device\\glide_list.png");
    list->AddDevice(u"Korvane Scout", 2, u"device\\scout_list.png");
    list->SetDeviceState(1, 1, 1);
    list->SetDeviceVersion(1, 0x105);
    list->SetDeviceBattery(1, 80, DUI::kBatteryDischarging);
  }
  Save(window, tag + "_home");
  window.Click(page_ids::kDeviceList, 1);
  if (auto* battery = window.GetControlAs<DUI::BatteryCtrl>(main_window::kBatteryIndicator))
    battery->SetBatteryInfo(DUI::kBatteryDischarging, 80);
  const char* tabs[] = {"home_device", "buttons", "dpi", "macros", "lighting", "device"};
  for (int index = 5; index >= 0; --index) {
    window.Click(main_window::kTabBar, index);
    Save(window, tag + "_tab" + std::to_string(index) + "_" + tabs[index]);
  }
  window.Click(page_ids::kDeviceList, 1);  // the home tab hid the tab bar; the device brings it back
  window.GetControl(page_ids::kKeyPanel)->SetVisible(true);
  Save(window, tag + "_tab1_key_panel");
  window.GetControl(page_ids::kKeyPanel)->SetVisible(false);
  window.Click(main_window::kOptionsButton);
  Save(window, tag + "_options");
  window.Click(page_ids::kOptionsBack);
  window.DestroyWindow();

  RenderBox box;
  if (box.Make(GetLanText(570), GetLanText(571), CUIMessageBox::kTwoButtons)) {
    box.ShowWindow(DUI::SW_SHOW);
    Save(box, tag + "_message_box");
    box.DestroyWindow();
  }
  RenderBox notice;
  if (notice.Make(GetLanText(57), GetLanText(56), CUIMessageBox::kOneButton)) {
    notice.ShowWindow(DUI::SW_SHOW);
    Save(notice, tag + "_message_notice");
    notice.DestroyWindow();
  }
  RenderAbout about(0x105, u"1.0.0");
  if (about.Make()) {
    about.ShowWindow(DUI::SW_SHOW);
    Save(about, tag + "_about");
    about.DestroyWindow();
  }
  SaveWaitDlg saving(nullptr, timers);
  saving.ShowNotice();
  Save(saving, tag + "_saving");
  saving.DestroyWindow();
  UpdateProcessDlg download;
  if (download.CreateOver(nullptr)) {
    download.ShowWindow(DUI::SW_SHOW);
    download.SetPercent(42);
    Save(download, tag + "_update_software");
    download.DestroyWindow();
  }
  UpdateTipDlg flash;
  if (flash.CreateOver(nullptr)) {
    flash.ShowWindow(DUI::SW_SHOW);
    Save(flash, tag + "_update_firmware_start");
    flash.ShowProgress(55, GetLanText(592));
    Save(flash, tag + "_update_firmware");
    flash.DestroyWindow();
  }
  DPIMsgDlg popup(timers);
  if (popup.CreatePopup(nullptr)) {
    popup.Show(3200);
    Save(popup, tag + "_dpi_popup");
    popup.DestroyWindow();
  }
}

}  // namespace

int main(int argc, char** argv) {
  setenv("QT_QPA_PLATFORM", "offscreen", 0);
  g_out = argc > 1 ? std::filesystem::path(argv[1]) : std::filesystem::current_path() / "ui_views";
  CreateDirectoryTree(g_out);
  if (!DUI::Manager::SetInstance(argc, argv)) return 1;
  DUI::Manager::SetSkinFolder(std::filesystem::path(KORVANE_DATA_DIR) / "skins" / "default");
  SetLanguageFolder(std::filesystem::path(KORVANE_DATA_DIR) / "language");
  SetSupportedLanguages({kLanguageEnglish, kLanguageChineseSimplified});
  TempDir dir;
  std::filesystem::path options_file = dir.path() / "render.conf";
  WriteFileAtomic(options_file, "");
  for (int language : {kLanguageEnglish, kLanguageChineseSimplified}) RenderLanguage(language, options_file);
  return 0;
}
