// The update side of the main window: the update tasks' view (labels, the 1692 offer, the 1694
// progress, the firmware progress window, failures, the installer start) and their registration.
#include "app/device_session_host.h"
#include "app/update_tasks.h"
#include "base/app_paths.h"
#include "features/device_page.h"
#include "features/options_page.h"
#include "features/update_state.h"
#include "platform/program_start.h"
#include "session/device_session_tasks.h"
#include "transport/hid_device_manager.h"
#include "ui/main_window/device_main_dlg.h"
#include "ui/main_window/device_main_dlg_updates_p.h"
#include "ui/main_window/main_window_ids.h"
#include "ui/update_dialogs.h"

using namespace main_window;

void DeviceMainDlg::UpdateSink::ShowUpdateState(UpdateKind kind, int state, const std::u16string& version) {
  DeviceMainDlg* w = &window_;
  window_.PostToUi([w, kind, state, version] {
    if (kind == UpdateKind::kSoftware) {
      w->options_page_->ShowSoftwareUpdateState(state, version);
    } else {
      w->device_page_->ShowFirmwareUpdateState(state, version);
    }
  });
}

void DeviceMainDlg::UpdateSink::OfferUpdate(UpdateKind kind, const std::u16string& version) {
  {
    std::lock_guard lock(window_.updates_mutex_);
    (kind == UpdateKind::kSoftware ? window_.new_software_version_ : window_.new_firmware_version_) = version;
  }
  window_.PostMessage(kUpdateFoundMessage, static_cast<DUI::WParam>(kind), 1);
}

void DeviceMainDlg::UpdateSink::PostDownloadProgress(int percent) {
  window_.PostMessage(kDownloadProgressMessage, 0, static_cast<DUI::LParam>(percent));
}

void DeviceMainDlg::UpdateSink::ShowFlashProgress(int percent, FlashStep step) {
  DeviceMainDlg* w = &window_;
  window_.PostToUi([w, percent, step] {
    if (!w->update_tip_) return;
    w->update_tip_->ShowProgress(percent, FlashStepText(step));
    if (step == FlashStep::kFlashing || step == FlashStep::kDone) w->update_tip_->SetCancelAllowed(false);
  });
}

void DeviceMainDlg::UpdateSink::CloseProgress(UpdateKind kind) {
  DeviceMainDlg* w = &window_;
  window_.PostToUi([w, kind] {
    if (kind == UpdateKind::kSoftware) {
      if (w->update_process_) w->update_process_->EndDialog(DUI::kDoOK);
    } else if (w->update_tip_) {
      w->update_tip_->EndDialog(DUI::kDoOK);
    }
  });
}

void DeviceMainDlg::UpdateSink::ShowUpdateFailure(UpdateKind kind, UpdateFailure failure) {
  if (failure == UpdateFailure::kCancelled) return;  // the user's own Cancel closed the window
  DeviceMainDlg* w = &window_;
  window_.PostToUi([w, kind, failure] {
    const UpdatePrompt notice = UpdateFailurePrompt(kind, failure);
    w->AskUser(notice.title, notice.message, 0);
  });
}

void DeviceMainDlg::UpdateSink::ShowCheckAnswer(UpdateKind kind, CheckAnswer answer) {
  DeviceMainDlg* w = &window_;
  window_.PostToUi([w, kind, answer] {
    const UpdatePrompt notice = CheckAnswerPrompt(kind, answer);
    w->AskUser(notice.title, notice.message, 0);
  });
}

bool DeviceMainDlg::UpdateSink::StartInstaller(const std::filesystem::path& program) {
  return platform::StartDetachedProgram(program);
}

void DeviceMainDlg::UpdateSink::EndApplication() {
  DeviceMainDlg* w = &window_;
  window_.PostToUi([w] { w->EndNow(); });
}

void DeviceMainDlg::StartUpdates() {
  HidDeviceManager& manager = services_.manager ? *services_.manager : HidDeviceManager::Instance();
  update_sink_ = std::make_unique<UpdateSink>(*this);
  UpdateTasks::Parts parts;
  parts.state = &session_state_;
  parts.manager = &manager;
  parts.view = update_sink_.get();
  parts.data_folder = GetAppDataFolder();
  // The update tasks queue the flash and the read after it: work for the worker.
  parts.queue_task = [this](int code) { QueueWorkerTask(code); };
  update_tasks_ = std::make_unique<UpdateTasks>(std::move(parts));
  update_tasks_->RegisterHandlers(dispatcher_);

  // A mouse whose flash broke off shows only its update interface: after a connect that found no
  // command interface, offer it its firmware again rather than let it seem gone.
  DeviceSession& session = session_host_->Session();
  UpdateTasks& updates = *update_tasks_;
  dispatcher_.SetHandler(DeviceTask::ConnectAtStart, [&session, &updates] {
    RunConnectAtStart(session);
    updates.OfferStrandedFirmware();
  });
  dispatcher_.SetHandler(DeviceTask::DeviceArrived, [&session, &updates] {
    RunDeviceArrived(session);
    updates.OfferStrandedFirmware();
  });
}
