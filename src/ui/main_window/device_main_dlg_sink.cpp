#include "catalogue/text_ids.h"
#include "ui/main_window/device_main_dlg_sink_p.h"

#include "base/text.h"
#include "dui/device_controls.h"
#include "features/button_page.h"
#include "features/device_page.h"
#include "features/dpi_page.h"
#include "features/lighting_page.h"
#include "features/macro_page.h"
#include "features/page_ids.h"
#include "features/performance_page.h"
#include "features/profile_actions.h"
#include "protocol/command_set_replies.h"
#include "ui/main_window/device_side.h"
#include "ui/main_window/main_window_ids.h"
#include "ui/message_box.h"

using namespace main_window;

void DeviceMainDlg::Sink::RefreshProfiles() {
  // The profile list is its own window, filled when it opens; the title shows the current name.
  window_.PostToUi([w = &window_] { w->profile_actions_->ShowProfileName(); });
}

void DeviceMainDlg::Sink::RefreshButtons() {
  window_.button_page_->Refresh();
}
void DeviceMainDlg::Sink::RefreshMacros() {
  window_.macro_page_->Refresh();
}
void DeviceMainDlg::Sink::RefreshDpi() {
  window_.dpi_page_->Refresh();
}
void DeviceMainDlg::Sink::RefreshLighting() {
  window_.lighting_page_->Refresh();
}
void DeviceMainDlg::Sink::RefreshPerformance() {
  window_.performance_page_->Refresh();
}

void DeviceMainDlg::Sink::ApplyDeviceFile(const DeviceDescription& description) {
  // The show flags are in the session state already. The button lists and the picture are controls
  // (any thread); the tab bar and the firmware address are the window's navigation state.
  window_.button_page_->ApplyDeviceFile(description);
  // A model without a firmware address must not keep the previous model's: its check would fetch
  // another mouse's firmware.
  std::u16string firmware = description.firmware_url.value_or(std::u16string());
  std::optional<bool> lights = description.has_lights;
  std::optional<DeviceShowFlags> flags = description.show_flags;
  window_.PostToUi([w = &window_, firmware = std::move(firmware), lights, flags] {
    w->firmware_address_ = firmware;
    if (lights) w->ShowLightingTab(*lights);
    if (flags) w->performance_page_->ShowGroups(flags->lod, flags->sensor);
  });
}

void DeviceMainDlg::Sink::SetDpiLimits(const SensorDpiLimits& limits) {
  window_.dpi_sensor_ = limits.sensor_id;
  window_.dpi_page_->SetDpiLimits(limits);
}

void DeviceMainDlg::Sink::ShowDpiStageCount(int count) {
  window_.dpi_page_->ShowStageCount(count);
}

void DeviceMainDlg::Sink::ShowDpiStage(int stage, int dpi) {
  window_.dpi_page_->ShowStage(stage, dpi);
}

void DeviceMainDlg::Sink::ShowDpiPopup(int dpi) {
  window_.ShowDpiPopup(dpi);
}

void DeviceMainDlg::Sink::SetDeviceList(const DeviceListData& list) {
  auto* control = window_.GetControlAs<DUI::CDeviceList>(page_ids::kDeviceList);
  if (!control) return;
  control->ClearList();
  for (const DeviceListItem& item : list.items) {
    control->AddDevice(item.name, item.device_type, item.image.u16string());
    bool cable = false, wireless = false;
    for (const DeviceModel& mode : window_.catalogue_.modes) {
      if (mode.device_type != item.device_type) continue;
      cable = cable || mode.mode == 0;
      wireless = wireless || mode.mode == 1;
    }
    if (cable || wireless) control->SetDeviceModes(item.device_type, cable, wireless);
    control->SetDeviceState(item.device_type, 0, item.cable_state);
    control->SetDeviceState(item.device_type, 1, item.wireless_state);
    control->SetDeviceVersion(item.device_type, item.version);
    control->SetDeviceBattery(item.device_type, item.battery_first, item.battery_second);
  }
  if (list.selected_type != 0) {
    control->SetSelectDevice(list.selected_type);
  } else {
    control->ClearSelect();
  }
}

void DeviceMainDlg::Sink::ShowDeviceList(bool visible) {
  if (DUI::MControl* control = window_.GetControl(page_ids::kDeviceList)) control->SetVisible(visible);
}

void DeviceMainDlg::Sink::SetBattery(int first, int second) {
  if (auto* battery = window_.GetControlAs<DUI::BatteryCtrl>(kBatteryIndicator))
    battery->SetBatteryInfo(first, second);
}

void DeviceMainDlg::Sink::SetConnection(Connection connection) {
  // connection_ is the window's (ApplyLanguage reads it): set it where it is read.
  window_.PostToUi([w = &window_, connection] {
    w->connection_ = connection;
    w->ApplyConnectionText();
  });
}

void DeviceMainDlg::Sink::ShowHomeView(HomeView view) {
  window_.PostToUi([w = &window_, view] {
    w->SetDeviceActive(view == HomeView::Device);
    w->ShowNoDevicePanel(view == HomeView::NoDevice);
  });
}

void DeviceMainDlg::Sink::ShowDevicePages(bool linked) {
  window_.PostToUi([w = &window_, linked] {
    w->SetDeviceActive(linked);
    w->ShowNoDevicePanel(!linked);
  });
}

void DeviceMainDlg::Sink::ShowNoDevicePanels(bool visible) {
  // The same path as ShowDevicePages and ShowHomeView, so the last call made is the one that shows.
  window_.PostToUi([w = &window_, visible] { w->ShowNoDevicePanel(visible); });
}

void DeviceMainDlg::Sink::ShowAccessRefused(bool refused) {
  // Posted like the no-device panel's calls, so that it lands after the ShowHomeView made before it.
  window_.PostToUi([w = &window_, refused] {
    if (refused) w->ShowNoDevicePanel(false);
    for (int id : {page_ids::kAccessRefusedPanel, page_ids::kAccessCommand}) {
      if (DUI::MControl* control = w->GetControl(id)) control->SetVisible(refused);
    }
  });
}

void DeviceMainDlg::Sink::ShowFirmwareVersion(const std::u16string&, const std::u16string&) {
  // The page builds "<label>: <version>" itself (so that a language change re-labels it) and wants the
  // version alone; the second label is the "latest version" line, which the firmware check sets.
  // Called on the worker right after the settings read stored the version.
  const std::string& version = window_.session_state_.firmware_version;
  const bool not_over_cable =
      version.empty() && window_.device_side_ && window_.device_side_->GetConnection() == Connection::kCable;
  window_.device_page_->SetFirmwareVersions(Utf8ToWide(FirmwareVersionForDisplay(version)), {},
                                            not_over_cable);
}

void DeviceMainDlg::Sink::ClosePopups() {
  window_.ClosePopups();
}

void DeviceMainDlg::Sink::StopMacroRecording() {
  window_.PostToUi([w = &window_] { w->macro_page_->StopRecording(); });
}

void DeviceMainDlg::Sink::ShowDeviceNotReady() {
  window_.PostToUi([w = &window_] {
    w->AskUser(text_id::kNotReadyTitle, text_id::kNotReadyMessage, CUIMessageBox::kOneButton);
    w->RestoreDeviceSelection();
  });
}
