// The main window as the device tasks see it (DevicePageSink): each call becomes a control update or a
// page call. The DUI controls may be changed from the worker; navigation, message boxes and the macro
// recorder are the window's UI-thread business, so those calls are posted (DeviceMainDlg::PostToUi) and
// run there in the order they were made.
#pragma once

#include "session/device_page_sink.h"
#include "ui/main_window/device_main_dlg.h"

class DeviceMainDlg::Sink : public DevicePageSink {
 public:
  explicit Sink(DeviceMainDlg& window) : window_(window) {}

  void RefreshProfiles() override;
  void RefreshButtons() override;
  void RefreshMacros() override;
  void RefreshDpi() override;
  void RefreshLighting() override;
  void RefreshPerformance() override;
  void ApplyDeviceFile(const DeviceDescription& description) override;
  void SetDpiLimits(const SensorDpiLimits& limits) override;
  void ShowDpiStageCount(int count) override;
  void ShowDpiStage(int stage, int dpi) override;
  void ShowDpiPopup(int dpi) override;
  void SetDeviceList(const DeviceListData& list) override;
  void ShowDeviceList(bool visible) override;
  void SetBattery(int first, int second) override;
  void SetConnection(Connection connection) override;
  void ShowHomeView(HomeView view) override;
  void ShowDevicePages(bool linked) override;
  void ShowNoDevicePanels(bool visible) override;
  void ShowAccessRefused(bool refused) override;
  void ShowFirmwareVersion(const std::u16string& label, const std::u16string& second_label) override;
  void ClosePopups() override;
  void StopMacroRecording() override;
  void ShowDeviceNotReady() override;

 private:
  DeviceMainDlg& window_;
};
