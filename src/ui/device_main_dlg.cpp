/*
 * Ties the main window to its pages, popups, tray icon and the device worker thread. OnInitDialog
 * reads the catalogue, builds the interface, queues the first tasks and then starts the worker;
 * after that, QueueTask feeds it. The window ends in one of two ways: EndNow ends the process
 * without stopping the worker, while OnDestroy stops the worker first and clears the shared state
 * only if it finished in time.
 */
#include "ui/device_main_dlg.h"

#include <chrono>

#include "base/app_paths.h"
#include "base/log.h"
#include "base/text.h"
#include "catalogue/language.h"
#include "dui/common_controls.h"
#include "dui/manager.h"
#include "dui/menu_wnd.h"
#include "dui/tray_icon.h"
#include "dui/window_messages.h"
#include "features/button_page.h"
#include "features/device_page.h"
#include "features/dpi_page.h"
#include "features/home_page.h"
#include "features/lighting_page.h"
#include "features/macro_page.h"
#include "features/options_page.h"
#include "features/performance_page.h"
#include "platform/option_store.h"
#include "platform/process_exit.h"
#include "ui/desktop_links.h"
#include "ui/device_main_dlg_host_p.h"
#include "ui/dpi_msg_dlg.h"
#include "ui/main_window_ids.h"
#include "ui/message_box.h"
#include "ui/save_wait_dlg.h"
#include "ui/ui_timers.h"
#include "ui/update_dialogs.h"

using namespace main_window;

namespace {

// The longest time OnDestroy may hold up the UI thread for a busy worker.
constexpr auto kWorkerStopWait = std::chrono::milliseconds(1000);
constexpr int kAnimationTimerMs = 10;
constexpr int kRememberedDeviceTypeAtStart = 101;
constexpr char16_t kWindowIcon[] = u"Korvane.ico";

std::u16string TrayTooltip() {
  std::u16string name = DUI::Manager::GetDeviceName();
  if (name.size() > static_cast<size_t>(kTrayTooltipMax)) name.resize(kTrayTooltipMax);
  return name;
}

}  // namespace

DeviceMainDlg::DeviceMainDlg() : DeviceMainDlg(Services{}) {}

// The host is made in the initialiser list because each page below is built with it.
DeviceMainDlg::DeviceMainDlg(Services services)
    : services_(std::move(services)), dispatcher_(device_connected_), host_(std::make_unique<Host>(*this)) {
  home_page_ = std::make_unique<HomePage>(*host_);
  button_page_ = std::make_unique<ButtonPage>(*host_);
  dpi_page_ = std::make_unique<DpiPage>(*host_);
  performance_page_ = std::make_unique<PerformancePage>(*host_);
  macro_page_ = std::make_unique<MacroPage>(*host_);
  lighting_page_ = std::make_unique<LightingPage>(*host_);
  device_page_ = std::make_unique<DevicePage>(*host_);
  options_page_ = std::make_unique<OptionsPage>(*host_);
}

// The join belongs in this body: members such as the dispatcher are destroyed right after it,
// before any base class destructor runs. Unlike the stop in OnDestroy, it is given no time limit.
DeviceMainDlg::~DeviceMainDlg() {
  // The handlers use this object; never let the thread outlive it.
  JoinThread();
}

// This and the two accessors below choose between a supplied service and the process-wide default
// on each call. Services holds plain pointers here, so a supplied object must outlive the window.
platform::OptionStore& DeviceMainDlg::Options() {
  return services_.options ? *services_.options : platform::OptionStore::Default();
}

DesktopLinks& DeviceMainDlg::Links() {
  return services_.links ? *services_.links : DesktopLinks::System();
}

UiTimers& DeviceMainDlg::Timers() {
  return services_.timers ? *services_.timers : UiTimers::WindowTimers();
}

int DeviceMainDlg::AskUser(int title_text_id, int message_text_id, int buttons) {
  return AskUser(GetLanText(title_text_id), GetLanText(message_text_id), buttons);
}

int DeviceMainDlg::AskUser(std::u16string_view title, std::u16string_view message, int buttons) {
  // A supplied message_box replaces the real dialog entirely, and its return value is taken as the
  // user's answer.
  if (services_.message_box) return services_.message_box(title, message, buttons);
  return ShowMessageBox(this, title, message, buttons);
}

int DeviceMainDlg::CreateMainWindow(int show) {
  if (!Create(nullptr, DUI::Manager::GetDeviceName(), kPopupWindowStyle, 0,
              DUI::Rect{0, 0, kWindowWidth, kWindowHeight}))
    return -1;
  CenterWindow();
  return ShowModal(show);
}

void DeviceMainDlg::QueueTask(int code) {
  // The code is queued before the wake-up, so the woken worker finds it.
  dispatcher_.Queue(code);
  WakeWorker();
}

bool DeviceMainDlg::WorkerFinished() const {
  // A worker that was never started counts as finished, so a window that failed before StartThread
  // can be destroyed normally.
  return !WasStarted() || HasEnded();
}

bool DeviceMainDlg::HasTrayIcon() const {
  return tray_ && tray_->IsAdded();
}

bool DeviceMainDlg::OnInitDialog() {
  // The catalogue first: InitUI shows its software version and uses its addresses.
  std::filesystem::path config = services_.config_file.empty() ? ConfigFilePath() : services_.config_file;
  // A failed read is only logged; the window still opens, with whatever catalogue_ then holds.
  if (!ReadDeviceCatalogue(config, DUI::Manager::GetSkinFolder(), catalogue_)) {
    Log(kLogInfo, "device catalogue not read from %s", config.c_str());
  }
  software_version_ = catalogue_.software.version;
  bool ok = MDialog::OnInitDialog();  // InitUI, then UISize
  if (services_.on_ready) services_.on_ready();
  AddTrayIcon();
  // The DPI popup is made before the worker starts, so dpi_popup_ is already set when the first
  // task runs.
  CreatePopups();
  Options().SaveDeviceType(kRememberedDeviceTypeAtStart);
  // Both codes wait in the queue until the thread starts below, with the connection ahead of the
  // update check.
  QueueTask(DeviceTask::ConnectAtStart);
  QueueTask(DeviceTask::CheckSoftwareUpdate);
  if (!IsRunning()) StartThread(1, 2);
  SetMTimer(kAnimationTimerMs);
  return ok;
}

void DeviceMainDlg::AddTrayIcon() {
  SetWindowIcon(kWindowIcon);
  tray_ = std::make_unique<DUI::TrayIcon>();
  // On failure the tray_ object stays, and HasTrayIcon tells the difference through IsAdded.
  if (!tray_->Add(this, kTrayIconId, TrayTooltip(), kWindowIcon, kTrayMessage)) {
    Log(kLogWarn, "tray icon could not be added");
  }
}

void DeviceMainDlg::CreatePopups() {
  dpi_msg_ = std::make_unique<DPIMsgDlg>(Timers());
  if (!dpi_msg_->CreatePopup(this)) Log(kLogWarn, "DPI popup could not be made");
  // A plain pointer to the object dpi_msg_ owns; DestroyPopups must clear it before that object
  // goes.
  dpi_popup_ = dpi_msg_.get();
}

void DeviceMainDlg::DestroyPopups() {
  // The plain pointers are cleared first, then the windows are destroyed while their objects still
  // live, and the objects go last. Popups that were never made are null and are skipped.
  dpi_popup_ = nullptr;
  progress_dialog_ = nullptr;
  if (dpi_msg_) dpi_msg_->DestroyWindow();
  if (save_wait_) save_wait_->DestroyWindow();
  if (update_process_) update_process_->DestroyWindow();
  if (update_tip_) update_tip_->DestroyWindow();
  dpi_msg_.reset();
  save_wait_.reset();
  update_process_.reset();
  update_tip_.reset();
}

void DeviceMainDlg::ShowSavingNotice() {
  if (!show_saving_wait_) return;
  // Made on first use and kept for later notices until DestroyPopups.
  if (!save_wait_) save_wait_ = std::make_unique<SaveWaitDlg>(this, Timers());
  save_wait_->ShowNotice();
}

void DeviceMainDlg::ShowDpiPopup(int dpi) {
  if (show_dpi_popup_ && dpi_msg_) dpi_msg_->Show(dpi);
}

void DeviceMainDlg::SetAvailableUpdates(std::u16string software_version, std::u16string firmware_version) {
  // Both versions change under one lock, so a reader holding updates_mutex_ never sees a new
  // software version beside an old firmware version.
  std::lock_guard lock(updates_mutex_);
  new_software_version_ = std::move(software_version);
  new_firmware_version_ = std::move(firmware_version);
}

void DeviceMainDlg::OnCloseButton() {
  // The option is asked for at each click, not remembered from the start. Hiding leaves the worker
  // and the tray icon as they are.
  if (Options().ReadOptionInt("exit_mode") == 1) {
    ShowWindow(DUI::SW_HIDE);
    return;
  }
  EndNow();
}

void DeviceMainDlg::OnTrayMessage(DUI::LParam mouse_message) {
  switch (mouse_message) {
    case DUI::WM_LBUTTONDOWN:
    case DUI::WM_LBUTTONDBLCLK:
      SetForegroundWindow();
      Invalidate();
      break;
    case DUI::WM_RBUTTONUP:
      // The member keeps the menu alive after this call returns; the next right click replaces it.
      tray_menu_ = std::make_unique<DUI::MenuWnd>();
      tray_menu_->Create(this);
      tray_menu_->AddMenu(kTrayMenuExit, GetLanText(kTextTrayExit));
      tray_menu_->Popup();
      break;
    default:
      break;
  }
}

void DeviceMainDlg::EndNow() {
  if (ending_) return;  // a recorder in tests returns; the real end never does
  // Set before anything else, so a repeated or nested call returns at once and the process is
  // asked to end only once.
  ending_ = true;
  if (tray_) tray_->Remove();
  if (services_.end_process) {
    services_.end_process(0);
  } else {
    platform::EndProcessNow(0);
  }
}

void DeviceMainDlg::OnDestroy() {
  bool finished = true;
  // A worker that is not running leaves finished true, and the clean-up below goes ahead.
  if (IsRunning()) finished = StopThread(kWorkerStopWait);
  // Done before the early return, so the icon disappears even when the worker is still busy.
  if (tray_) tray_->Remove();
  if (!finished) {
    // A handler still runs and may use the catalogue records and the popups: leave them be.
    Log(kLogWarn, "device worker still busy after %lld ms; leaving its state in place",
        static_cast<long long>(kWorkerStopWait.count()));
    return;
  }
  // Reached only once the worker has stopped, so no task handler can be reading these records
  // while they are cleared.
  catalogue_ = DeviceCatalogue{};
  DestroyPopups();
}
