// The application's main window. It is the device worker too: the task queue, the dispatcher and the
// worker thread are parts of it, and it holds the state the pages and the task handlers share.
//
// This first version builds the frame (background, caption strip with title, minimise, close and
// options buttons), the tray icon and its menu, starts the worker and routes the close button, the
// tray's clicks and the end messages. Pages, the home view and the handlers of the device tasks are
// added by later work through InitUI / UISize / OnMessage / OnWindowMessage and Dispatcher().
//
// Threads: made, shown and destroyed on the UI thread. QueueTask from any thread. Handlers registered
// with Dispatcher() run on the worker.
//
// Lifetime: DestroyWindow (OnDestroy) waits at most one second for the worker. When it is still inside
// a task after that, the window's state is left as it is and WorkerFinished() stays false: the owner
// must then end the process without destroying this object (see main.cpp).
#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <string>

#include "app/device_main_def.h"
#include "app/device_task.h"
#include "app/device_task_dispatcher.h"
#include "app/thread_basic.h"
#include "catalogue/device_catalogue.h"
#include "dui/dialog.h"

namespace DUI {
class TrayIcon;
class MenuWnd;
}  // namespace DUI
namespace platform {
class OptionStore;
}

class DeviceMainDlg : public DUI::MDialog, public CThreadBasic, public DeviceMainDef {
 public:
  // What the window needs from outside; every member has a working default.
  struct Services {
    // The application's options ("exit_mode", "DeviceType"); null: platform::OptionStore::Default().
    platform::OptionStore* options = nullptr;
    // Ends the process at once with the code; empty: platform::EndProcessNow. Tests record instead.
    std::function<void(int)> end_process;
    // Runs once the window is initialised, where a second start may find it (the single-instance
    // mark). Empty: nothing.
    std::function<void()> on_ready;
    // Where config.xml is read from; empty: next to the executable.
    std::filesystem::path config_file;
  };

  DeviceMainDlg();
  explicit DeviceMainDlg(Services services);
  ~DeviceMainDlg() override;  // waits for the worker without limit; see the lifetime note above

  // Creates the window (no parent, title = application name, 1300 x 788, centred) and runs it modally
  // with the window shown (show != 0) or hidden. Returns the modal result, -1 when the window could not
  // be made. UI thread.
  int CreateMainWindow(int show);

  // Appends a code to the task queue and wakes the worker. Any code may be queued; codes outside the
  // DeviceTask table are consumed and ignored.
  void QueueTask(int code);
  void QueueTask(DeviceTask task) { QueueTask(static_cast<int>(task)); }
  // Handlers of the tasks and the idle poll; register them before the window is created.
  DeviceTaskDispatcher& Dispatcher() { return dispatcher_; }

  // The worker never started, or it has ended.
  bool WorkerFinished() const;
  // The tray icon is shown (added and not removed).
  bool HasTrayIcon() const;
  const DeviceCatalogue& Catalogue() const { return catalogue_; }

 protected:
  bool OnInitDialog() override;
  void InitUI() override;
  void UISize() override;
  DUI::LResult OnMessage(int id, int code, std::int64_t value) override;
  DUI::LResult OnWindowMessage(unsigned message, DUI::WParam wparam, DUI::LParam lparam) override;
  void OnTimer(int) override {}
  void OnDestroy() override;

  void RunStep() override { dispatcher_.RunStep(); }
  bool IsIdle() override { return dispatcher_.IsIdle(); }

 private:
  platform::OptionStore& Options();
  // Close button: hide to the tray when "exit_mode" is 1, else end the program at once.
  void OnCloseButton();
  void OnTrayMessage(DUI::LParam mouse_message);
  // Removes the tray icon and ends the process with code 0; no other shutdown step runs.
  void EndNow();
  void AddTrayIcon();
  void CreatePopups();
  void DestroyPopups();
  void ApplyFrameTexts();

  Services services_;
  DeviceTaskDispatcher dispatcher_;
  DeviceCatalogue catalogue_;
  std::unique_ptr<DUI::TrayIcon> tray_;
  std::unique_ptr<DUI::MenuWnd> tray_menu_;
  std::unique_ptr<DUI::MDialog> dpi_popup_window_;  // stands in for the DPI popup until it exists
  bool ending_ = false;
};
