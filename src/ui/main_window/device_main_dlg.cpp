#include "ui/main_window/device_main_dlg.h"

#include <chrono>
#include <optional>

#include "app/device_session_host.h"
#include "app/update_tasks.h"
#include "base/app_paths.h"
#include "base/log.h"
#include "base/text.h"
#include "catalogue/language.h"
#include "catalogue/text_ids.h"
#include "cli/profile_files.h"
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
#include "features/page_ids.h"
#include "features/performance_page.h"
#include "features/profile_actions.h"
#include "platform/autostart.h"
#include "platform/option_store.h"
#include "platform/pointer_settings.h"
#include "platform/process_exit.h"
#include "store/config_store.h"
#include "transport/hid_device_manager.h"
#include "ui/desktop_links.h"
#include "ui/dpi_msg_dlg.h"
#include "ui/main_window/device_main_dlg_host_p.h"
#include "ui/main_window/device_main_dlg_sink_p.h"
#include "ui/main_window/device_main_dlg_updates_p.h"
#include "ui/main_window/device_side.h"
#include "ui/main_window/main_window_ids.h"
#include "ui/message_box.h"
#include "ui/save_wait_dlg.h"
#include "ui/ui_timers.h"
#include "ui/update_dialogs.h"

using namespace main_window;

namespace {

constexpr auto kWorkerStopWait = std::chrono::milliseconds(1000);
constexpr int kAnimationTimerMs = 10;
constexpr int kStoreCloseWaitMs = 500;  // at the quit: an operation in progress, at most
constexpr int kRememberedDeviceTypeAtStart = 101;
// A shown window that has not painted by then (never exposed) gets its tray icon anyway.
constexpr int kStartExtrasTimer = 1;
constexpr int kStartExtrasLatestMs = 500;
constexpr char16_t kWindowIcon[] = u"Korvane.ico";

std::u16string TrayTooltip() {
  std::u16string name = DUI::Manager::GetDeviceName();
  if (name.size() > static_cast<size_t>(kTrayTooltipMax)) name.resize(kTrayTooltipMax);
  return name;
}

// The window's own device session as its DeviceSide.
class SessionDeviceSide : public DeviceSide {
 public:
  SessionDeviceSide(DeviceSessionHost& host, HidDeviceManager& manager) : host_(host), manager_(manager) {}

  void SelectDevice(int device_type) override { host_.OnDeviceChosen(device_type); }
  Connection GetConnection() override { return manager_.GetConnection(); }
  void OnDeviceChange(DUI::WParam, DUI::LParam record) override {
    // lParam carries a platform::DeviceChangeRecord* valid during the call; the hotplug sources post
    // straight to the host, so this is for a sender of WM_DEVICECHANGE only.
    if (record != 0) host_.OnDeviceChange(*reinterpret_cast<const platform::DeviceChangeRecord*>(record));
  }
  // The window runs the profile list itself (DeviceMainDlg::OpenProfileList); these are never asked.
  void OnProfileMessage(DUI::WParam, DUI::LParam) override {}
  void OpenProfileList() override {}
  int CableReleaseNumber() override { return manager_.GetReleaseNumber(kCableMode).value_or(0); }

 private:
  DeviceSessionHost& host_;
  HidDeviceManager& manager_;
};

}  // namespace

DeviceMainDlg::DeviceMainDlg() : DeviceMainDlg(Services{}) {}

DeviceMainDlg::DeviceMainDlg(Services services)
    : services_(std::move(services)),
      dispatcher_(session_state_.device_connected),
      host_(std::make_unique<Host>(*this)),
      sink_(std::make_unique<Sink>(*this)),
      device_side_(services_.device_side) {
  home_page_ = std::make_unique<HomePage>(*host_);
  button_page_ = std::make_unique<ButtonPage>(*host_);
  dpi_page_ = std::make_unique<DpiPage>(*host_);
  performance_page_ = std::make_unique<PerformancePage>(*host_);
  macro_page_ = std::make_unique<MacroPage>(*host_);
  lighting_page_ = std::make_unique<LightingPage>(*host_);
  device_page_ = std::make_unique<DevicePage>(*host_);
  if (!services_.pointer_settings) {
    own_pointer_settings_ = platform::MakeSessionPointerSettings();
    services_.pointer_settings = own_pointer_settings_.get();
  }
  OptionsPage::Services options;
  options.options = &Options();
  options.autostart = services_.autostart ? services_.autostart : &platform::Autostart::Default();
  options.pointer = services_.pointer_settings;
  options.pending_pointer_setting = &pending_pointer_setting_;
  options.store_setting = [this](const char* key, int value) { StorePointerSetting(key, value); };
  options_page_ = std::make_unique<OptionsPage>(*host_, std::move(options));
  // The page's own task; the pending slot says which of its settings to apply.
  dispatcher_.SetHandler(DeviceTask::ApplyPointerSettings,
                         [this] { options_page_->ApplyPendingPointerSetting(); });
  profile_actions_ = std::make_unique<ProfileActions>(
      *host_, [this](const std::u16string& name) { SetProfileName(name); },
      [this] { return ProfileLimitsOf(session_state_.lighting_supported.load(), dpi_sensor_.load()); });
}

DeviceMainDlg::~DeviceMainDlg() {
  // The handlers use this object; never let the thread outlive it.
  JoinThread();
  Store().SetWriteFailureHandler({});
}

ConfigStore& DeviceMainDlg::Store() {
  return services_.store ? *services_.store : ConfigStore::Instance();
}

void DeviceMainDlg::ShowStoreNotWritten(const std::string& path, const std::string& error) {
  const std::u16string message =
      FillPlaceholders(GetLanText(text_id::kStoreNotWritten), {Utf8ToWide(path), Utf8ToWide(error)});
  if (store_notice_open_) {
    Log(kLogWarn, "settings still not saved to %s (%s); the user's notice is open", path.c_str(),
        error.c_str());
    return;
  }
  Log(kLogWarn, "told the user that settings are not saved to %s", path.c_str());
  store_notice_open_ = true;
  AskUser(GetLanText(text_id::kStoreNotWrittenTitle), message, CUIMessageBox::kOneButton);
  store_notice_open_ = false;
}

void DeviceMainDlg::ShowOptionsSetAside() {
  const std::optional<std::filesystem::path> aside = Options().TakeSetAsideFile();
  if (!aside) return;
  const std::u16string message = FillPlaceholders(GetLanText(text_id::kOptionsReset),
                                                  {Options().File().u16string(), aside->u16string()});
  Log(kLogWarn, "told the user that the options file was set aside as %s", aside->c_str());
  options_notice_open_ = true;
  AskUser(GetLanText(text_id::kOptionsResetTitle), message, CUIMessageBox::kOneButton);
  options_notice_open_ = false;
}

platform::OptionStore& DeviceMainDlg::Options() {
  return services_.options ? *services_.options : platform::OptionStore::Default();
}

void DeviceMainDlg::StorePointerSetting(const char* key, int value) {
  const int profile = session_state_.current_profile;
  if (!Store().SetConfig(profile, Utf8ToWide(key), Utf8ToWide(Format("%d", value))))
    Log(kLogInfo, "pointer setting not stored (no settings store open)");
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
  if (services_.message_box) return services_.message_box(title, message, buttons);
  return ShowMessageBox(this, title, message, buttons);
}

int DeviceMainDlg::CreateMainWindow(int show) {
  // The tray icon and the popup's native window are not in the first frame: the shown start adds them
  // right after it. A hidden start needs the icon before it decides how to hide.
  start_extras_wait_for_paint_ = show != 0;
  if (!Create(nullptr, DUI::Manager::GetDeviceName(), kPopupWindowStyle, 0,
              DUI::Rect{0, 0, kWindowWidth, kWindowHeight}))
    return -1;
  CenterWindow();
  // -hide on a desktop without a notification area: a hidden window could never be brought back.
  if (!show && !CanHideToTray()) {
    Log(kLogInfo, "no notification area: starting minimised instead of hidden");
    ShowWindow(DUI::SW_SHOWMINIMIZED);
  }
  return ShowModal(show);
}

void DeviceMainDlg::QueueTask(int code) {
  // Checks and downloads run on the update thread, beside the device tasks, so that a slow server
  // holds no device command back.
  if (update_tasks_ && UpdateTasks::RunsBesideTheWorker(code)) {
    update_tasks_->Queue(static_cast<DeviceTask>(code));
    return;
  }
  QueueWorkerTask(code);
}

void DeviceMainDlg::QueueWorkerTask(int code) {
  dispatcher_.Queue(code);
  WakeWorker();
}

bool DeviceMainDlg::WorkerFinished() const {
  return !WasStarted() || HasEnded();
}

bool DeviceMainDlg::HasTrayIcon() const {
  return tray_ && tray_->IsAdded();
}

bool DeviceMainDlg::CanHideToTray() const {
  if (!HasTrayIcon()) return false;
  return services_.tray_available ? services_.tray_available() : DUI::TrayIcon::IsSystemTrayAvailable();
}

bool DeviceMainDlg::OnInitDialog() {
  // Every control's text comes from the language file: one look at it for the whole window.
  const LanguageTextBatch one_look_at_the_file;
  // The catalogue first: InitUI shows its software version and uses its addresses.
  std::filesystem::path config = services_.config_file.empty() ? ConfigFilePath() : services_.config_file;
  if (!ReadDeviceCatalogue(config, DUI::Manager::GetSkinFolder(), catalogue_)) {
    // Without it no mouse is recognised: the home view says the installation is damaged, not "connect
    // the mouse" with the mouse plugged in.
    Log(kLogError, "the installation is damaged: %s cannot be read; no mouse can be recognised",
        config.c_str());
    damaged_config_ = config;
  }
  software_version_ = catalogue_.software.version;
  bool ok = MDialog::OnInitDialog();  // InitUI, then UISize
  StartDeviceSession();
  if (services_.on_ready) services_.on_ready();
  SetWindowIcon(kWindowIcon);
  CreatePopups();
  start_extras_added_ = false;
  if (start_extras_wait_for_paint_) {
    SetTimer(kStartExtrasTimer, kStartExtrasLatestMs);
  } else {
    AddStartExtras();
  }
  // After the window is up: the start read the options already, and a damaged file was set aside.
  PostToUi([this] { ShowOptionsSetAside(); });
  QueueTask(DeviceTask::ConnectAtStart);
  // Through the worker, so that it starts after the connect: the connect closes the open popups, and
  // would take an offer made before it down with them. The worker hands it on to the update thread.
  QueueWorkerTask(static_cast<int>(DeviceTask::CheckSoftwareUpdate));
  if (!IsRunning()) StartThread(1, 2);
  SetMTimer(kAnimationTimerMs);
  return ok;
}

void DeviceMainDlg::RunStep() {
  // The remembered type is reset by the worker, ahead of its first task, which reads it: the write
  // syncs the disk, which the first frame should not wait for. An earlier run's downloads go then too.
  if (!start_type_saved_) {
    start_type_saved_ = true;
    if (services_.on_worker_start) services_.on_worker_start();
    Options().SaveDeviceType(kRememberedDeviceTypeAtStart);
    if (update_tasks_) update_tasks_->RemoveLeftovers();
  }
  dispatcher_.RunStep();
}

void DeviceMainDlg::StartDeviceSession() {
  // The store calls this under its lock on whichever thread wrote: hand it to the UI thread.
  Store().SetWriteFailureHandler([this](const std::string& path, const std::string& error) {
    PostToUi([this, path, error] { ShowStoreNotWritten(path, error); });
  });
  // A store that cannot open its file still holds what is read from the mouse, so that the pages show
  // the mouse's values; the user is told that nothing is kept.
  Store().SetMemoryFallback(true);
  if (!services_.device_session) return;
  DeviceSessionHost::Parts parts;
  parts.manager = services_.manager;
  parts.store = services_.store;
  parts.options = &Options();
  parts.post_to_ui = [this](std::function<void()> fn) { PostToUi(std::move(fn)); };
  parts.queue_task = [this](int code) { QueueTask(code); };
  parts.wake_descriptors = {StopDescriptor()};
  // Runs inside the device load on the worker, after the settings read; update_tasks_ exists by then.
  parts.check_firmware_update = [this] {
    if (!update_tasks_) return;
    HidDeviceManager& hid = services_.manager ? *services_.manager : HidDeviceManager::Instance();
    update_tasks_->SetDeviceFirmware(session_state_.firmware_version,
                                     hid.GetConnection() == Connection::kCable);
    update_tasks_->QueueAutomaticFirmwareCheck();
  };
  session_host_ = std::make_unique<DeviceSessionHost>(session_state_, *sink_, dispatcher_, std::move(parts));
  // The device files lie beside config.xml (the executable's folder unless the services name another).
  const std::filesystem::path device_files =
      services_.config_file.empty() ? GetModuleFolder() : services_.config_file.parent_path();
  session_host_->SetCatalogue(catalogue_, device_files, GetAppDataFolder().u16string());
  session_host_->RegisterHandlers();
  StartUpdates();

  HidDeviceManager& manager = services_.manager ? *services_.manager : HidDeviceManager::Instance();
  DeviceSessionHost& host = *session_host_;
  if (!device_side_) {
    own_device_side_ = std::make_unique<SessionDeviceSide>(host, manager);
    device_side_ = own_device_side_.get();
  }
  if (!host.StartHotplug(services_.simulated)) Log(kLogWarn, "device plugging is not followed");
}

void DeviceMainDlg::PostToUi(std::function<void()> fn) {
  bool first;
  {
    std::lock_guard lock(posted_mutex_);
    first = posted_calls_.empty();
    posted_calls_.push_back(std::move(fn));
  }
  // One message runs every call queued until it arrives; later calls post again once it has taken them.
  if (first) PostMessage(kRunPostedMessage);
}

void DeviceMainDlg::RunPostedCalls() {
  std::deque<std::function<void()>> calls;
  {
    std::lock_guard lock(posted_mutex_);
    calls.swap(posted_calls_);
  }
  for (auto& call : calls) call();
}

void DeviceMainDlg::OnFirstPaint() {
  AddStartExtras();
}

void DeviceMainDlg::OnTimer(int id) {
  if (id == kStartExtrasTimer) AddStartExtras();
}

void DeviceMainDlg::AddStartExtras() {
  if (start_extras_added_) return;
  start_extras_added_ = true;
  KillTimer(kStartExtrasTimer);
  AddTrayIcon();
  CreateDpiPopupWindow();
}

void DeviceMainDlg::AddTrayIcon() {
  tray_ = std::make_unique<DUI::TrayIcon>();
  if (!tray_->Add(this, kTrayIconId, TrayTooltip(), kWindowIcon, kTrayMessage)) {
    Log(kLogWarn, "tray icon could not be added");
  }
}

void DeviceMainDlg::CreatePopups() {
  dpi_msg_ = std::make_unique<DPIMsgDlg>(Timers());
  dpi_popup_ = dpi_msg_.get();
}

void DeviceMainDlg::CreateDpiPopupWindow() {
  if (!dpi_msg_ || dpi_msg_->IsWindow()) return;
  if (!dpi_msg_->CreatePopup(this)) Log(kLogWarn, "DPI popup could not be made");
}

void DeviceMainDlg::DestroyPopups() {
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
  {
    std::lock_guard lock(session_state_.model_mutex);
    if (!session_state_.show_saving_wait) return;
  }
  if (!save_wait_) save_wait_ = std::make_unique<SaveWaitDlg>(this, Timers());
  save_wait_->ShowNotice();
}

void DeviceMainDlg::ShowDpiPopup(int dpi) {
  {
    std::lock_guard lock(session_state_.model_mutex);
    if (!session_state_.show_dpi_popup) return;
  }
  if (!DUI::Manager::IsUiThread()) {
    PostToUi([this, dpi] { ShowDpiPopup(dpi); });
    return;
  }
  if (!dpi_msg_) return;
  CreateDpiPopupWindow();  // a stage changed before the first frame
  dpi_msg_->Show(dpi);
}

void DeviceMainDlg::SetAvailableUpdates(std::u16string software_version, std::u16string firmware_version) {
  std::lock_guard lock(updates_mutex_);
  new_software_version_ = std::move(software_version);
  new_firmware_version_ = std::move(firmware_version);
}

void DeviceMainDlg::OnCloseButton() {
  if (Options().ReadOptionInt(platform::option_name::kExitMode) == 1) {
    ShowWindow(CanHideToTray() ? DUI::SW_HIDE : DUI::SW_MINIMIZE);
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
      tray_menu_ = std::make_unique<DUI::MenuWnd>();
      tray_menu_->Create(this);
      tray_menu_->AddMenu(kTrayMenuAbout, GetLanText(text_id::kAbout));
      tray_menu_->AddMenu(kTrayMenuExit, GetLanText(text_id::kTrayExit));
      tray_menu_->Popup();
      break;
    default:
      break;
  }
}

void DeviceMainDlg::EndNow() {
  if (ending_) return;  // a recorder in tests returns; the real end never does
  ending_ = true;
  if (tray_) tray_->Remove();
  if (services_.end_process) {
    services_.end_process(0);
  } else {
    // Closed as a normal close would (the next start then need not check the file), unless a task is
    // inside a store operation that long.
    Store().CloseForExit(kStoreCloseWaitMs);
    platform::EndProcessNow(0);
  }
}

void DeviceMainDlg::OnDestroy() {
  // No more plugging decisions once the worker goes; the host itself stays while a handler may run.
  if (session_host_) session_host_->StopHotplug();
  // A check or download under way is called off first: it ends within about a second.
  if (update_tasks_) update_tasks_->Stop();
  bool finished = true;
  if (IsRunning()) finished = StopThread(kWorkerStopWait);
  if (tray_) tray_->Remove();
  if (!finished) {
    // A handler still runs and may use the catalogue records and the popups: leave them be.
    Log(kLogWarn, "device worker still busy after %lld ms; leaving its state in place",
        static_cast<long long>(kWorkerStopWait.count()));
    return;
  }
  catalogue_ = DeviceCatalogue{};
  DestroyPopups();
  if (own_device_side_) device_side_ = nullptr;
  own_device_side_.reset();
  session_host_.reset();
}

bool DeviceMainDlg::PreTranslateMessage(const DUI::KeyInput& key) {
  // The key box and the macro recorder take keys before anything else may act on them.
  if (button_page_ && button_page_->OnKeyInput(key)) return true;
  if (macro_page_ && macro_page_->OnKeyInput(key)) return true;
  // Presses only: a shortcut acts once, not again on its release or while the key is held.
  if (services_.debug_key && key.down && !key.auto_repeat && services_.debug_key(key.qt_key, key.modifiers))
    return true;
  return DUI::MDialog::PreTranslateMessage(key);
}
