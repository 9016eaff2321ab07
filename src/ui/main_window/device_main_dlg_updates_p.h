// The main window's view of the update tasks (see device_main_dlg_updates.cpp). Private to ui.
#pragma once

#include <filesystem>
#include <string>

#include "app/update_tasks.h"
#include "ui/main_window/device_main_dlg.h"

// Calls arrive on the worker; everything that touches a window is handed to the UI thread in order.
class DeviceMainDlg::UpdateSink : public UpdateView {
 public:
  explicit UpdateSink(DeviceMainDlg& window) : window_(window) {}

  void ShowUpdateState(UpdateKind kind, int state, const std::u16string& version) override;
  void OfferUpdate(UpdateKind kind, const std::u16string& version) override;
  void PostDownloadProgress(int percent) override;
  void ShowFlashProgress(int percent, FlashStep step) override;
  void CloseProgress(UpdateKind kind) override;
  void ShowUpdateFailure(UpdateKind kind, UpdateFailure failure) override;
  void ShowCheckAnswer(UpdateKind kind, CheckAnswer answer) override;
  bool StartInstaller(const std::filesystem::path& program) override;
  void EndApplication() override;

 private:
  DeviceMainDlg& window_;
};
