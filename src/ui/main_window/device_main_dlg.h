// The application's main window. It is the device worker too: the task queue, the dispatcher and the
// worker thread are parts of it, and it holds the state the pages and the task handlers share.
//
// The window is a router: it builds the frame (caption strip, tab bar, bottom strip), owns one page
// object per page (features/), hands each page the notifications of its ids
// (ui/main_window/main_window_routes.h), and acts itself only on the frame's ids: links, window buttons, tabs
// and navigation, the device list, the options page, the factory reset and the update prompts.
//
// Threads: made, shown and destroyed on the UI thread; its slots run there. QueueTask, ClosePopups,
// ShowDpiPopup and SetAvailableUpdates from any thread. Handlers registered with Dispatcher() run on
// the worker.
//
// Lifetime: DestroyWindow (OnDestroy) waits at most one second for the worker. When it is still inside
// a task after that, the window's state is left as it is and WorkerFinished() stays false: the owner
// must then end the process without destroying this object (see main.cpp).
#pragma once

#include <atomic>
#include <cstdint>
#include <deque>
#include <filesystem>
#include <functional>
#include <memory>
#include <mutex>
#include <string>
#include <string_view>

#include "app/device_main_def.h"
#include "app/device_task_dispatcher.h"
#include "app/thread_basic.h"
#include "catalogue/device_catalogue.h"
#include "dui/dialog.h"
#include "features/label_table.h"
#include "features/page_host.h"
#include "session/device_task.h"
#include "transport/connection.h"

namespace DUI {
class TrayIcon;
class MenuWnd;
}  // namespace DUI
namespace platform {
class Autostart;
class OptionStore;
class PointerSettings;
}  // namespace platform
namespace sim {
class VirtualHidApi;
}
enum class Route;
class ButtonPage;
class DeviceSide;
struct KeyEvent;
class ConfigStore;
class DeviceSessionHost;
class HidDeviceManager;
class DesktopLinks;
class DevicePage;
class DPIMsgDlg;
class DpiPage;
class FeaturePage;
class HomePage;
class LightingPage;
class MacroPage;
class OptionsPage;
class PerformancePage;
class ProfileActions;
class SaveWaitDlg;
class UiTimers;
class UpdateProcessDlg;
class UpdateTasks;
class UpdateTipDlg;

class DeviceMainDlg : public DUI::MDialog, public CThreadBasic, public DeviceMainDef {
 public:
  // What the window needs from outside; every member has a working default. First the platform's
  // services, then the device side.
  struct Services {
    // The application's options ("exit_mode", "DeviceType"); null: platform::OptionStore::Default().
    platform::OptionStore* options = nullptr;
    // Ends the process at once with the code; empty: platform::EndProcessNow. Tests record instead.
    std::function<void(int)> end_process;
    // Runs once the window is initialised, where a second start may find it (the single-instance
    // mark). Empty: nothing.
    std::function<void()> on_ready;
    // Runs on the worker before its first task: the start's own writes, which the first frame need not
    // wait for. Empty: nothing.
    std::function<void()> on_worker_start;
    // Where config.xml is read from, with the model's device files in "device" beside it; empty: next
    // to the executable.
    std::filesystem::path config_file;
    // Start with the session; null: platform::Autostart::Default().
    platform::Autostart* autostart = nullptr;
    // The desktop's pointer settings; null: the session's own (platform::MakeSessionPointerSettings).
    platform::PointerSettings* pointer_settings = nullptr;
    // Web links and the desktop's mouse settings; null: DesktopLinks::System().
    DesktopLinks* links = nullptr;
    // Timers of the saving notice and the DPI popup; null: the windows' own timers.
    UiTimers* timers = nullptr;
    // Runs a message box (title, message, buttons 0 or 4) and returns 1 or 2; empty: ShowMessageBox
    // over this window.
    std::function<int(std::u16string_view, std::u16string_view, int)> message_box;
    // Runs the desktop's open (save false) or save dialog with a filter and a proposed name and returns
    // the file chosen, empty when cancelled; empty: DUI::ChooseFile over this window.
    std::function<std::filesystem::path(bool save, std::u16string_view filter, std::u16string_view name)>
        choose_file;
    // Runs the colour palette from a starting colour and returns the colour chosen, 0 when cancelled;
    // empty: MousePaletteDlg over this window.
    std::function<int(int rgb)> pick_colour;
    // Developer shortcuts (--simulate): every key press on the window (not its release or auto-repeat)
    // goes here first, as Qt::Key and Qt::KeyboardModifiers values; true consumes it. UI thread.
    // Empty: keys go straight to the controls.
    std::function<bool(int key, unsigned modifiers)> debug_key;
    // Whether the desktop has a notification area now; empty: DUI::TrayIcon::IsSystemTrayAvailable.
    std::function<bool()> tray_available;
    // The macro page's event editor (captures one key); empty: RecordEditDlg over this window.
    std::function<bool(KeyEvent&)> ask_key;

    // The window's device session. Null manager or store: the process-wide ones (HidDeviceManager::Instance,
    // ConfigStore::Instance). `simulated`: plugging and unplugging come from these virtual devices in
    // place of udev (--simulate).
    HidDeviceManager* manager = nullptr;
    ConfigStore* store = nullptr;
    std::shared_ptr<sim::VirtualHidApi> simulated;
    // False: no device session at all (no DeviceSessionHost, no hotplug); for tests of the frame whose
    // own handlers stand in for the device tasks.
    bool device_session = true;
    // What the window asks of the device layer. Null: the window's own device session answers; without
    // one (device_session false) the window decides readiness and the connection from what the device
    // list shows, and ignores device changes and the profile list.
    DeviceSide* device_side = nullptr;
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
  // The update checks and downloads go to the update thread (app/update_tasks.h) when there is one,
  // every other code to the worker.
  void QueueTask(int code);
  void QueueTask(DeviceTask task) { QueueTask(static_cast<int>(task)); }
  // To the worker's queue, whatever the code.
  void QueueWorkerTask(int code);
  // Handlers of the tasks and the idle poll; register them before the window is created.
  DeviceTaskDispatcher& Dispatcher() { return dispatcher_; }

  // The worker never started, or it has ended.
  bool WorkerFinished() const;
  // The tray icon is shown (added and not removed).
  bool HasTrayIcon() const;
  // True when hiding the window leaves a way back: the icon is added and the desktop shows it. Without
  // a notification area the close button (exit mode 1) and -hide minimise instead.
  bool CanHideToTray() const;
  const DeviceCatalogue& Catalogue() const { return catalogue_; }
  // The device side made by OnInitDialog; null before it and after OnDestroy.
  DeviceSessionHost* SessionHost() const { return session_host_.get(); }
  // The close button's end, whatever the exit mode says (also SIGTERM's and SIGINT's): removes the tray
  // icon, closes the store (unless a task holds it too long) and ends the process with code 0; no
  // other shutdown step runs. UI thread.
  void EndNow();
  // Runs fn on the UI thread after the messages posted before it. Any thread; dropped when the window
  // is gone before it runs.
  void PostToUi(std::function<void()> fn);

  // Re-reads every text of the window and its pages in the current language. UI thread.
  void ApplyLanguage();
  // Closes the transient windows (message boxes get the second button's value), hides the saving
  // notice and the palette-like popups, stops a macro recording and ends a DPI value edit. Off the UI
  // thread it is posted and runs there.
  void ClosePopups();
  // The saving notice, when the model enables it (show_saving_wait). UI thread.
  void ShowSavingNotice();
  // The DPI popup with this value, when the model enables it (show_dpi_popup). Any thread.
  void ShowDpiPopup(int dpi);
  // The versions the update check found (message 1692 asks about them). Any thread.
  void SetAvailableUpdates(std::u16string software_version, std::u16string firmware_version);
  // A device became active or was lost (the device layer's device view / no-device view): without a
  // device the home view is shown. UI thread.
  void SetDeviceActive(bool active);
  // The no-device panel of the home view (text 56 and the supported models) and the device list's
  // arrows, which have nothing to page through while it shows. UI thread.
  // `looking`: the first search for devices has not ended yet, which the panel says above its text.
  void ShowNoDevicePanel(bool visible, bool looking = false);
  // The stored name of the current profile, shown on the profile button in its display form.
  void SetProfileName(std::u16string name);

  // Navigation state.
  bool DeviceActive() const { return device_active_; }
  bool OptionsShowing() const;
  int LastPageId() const { return last_page_id_; }
  // The item id of the selected tab, -1 without one.
  int SelectedTabId() const;

  const LabelTable& Labels() const { return labels_; }
  DevicePage* GetDevicePage() const { return device_page_.get(); }
  OptionsPage* GetOptionsPage() const { return options_page_.get(); }
  MacroPage* GetMacroPage() const { return macro_page_.get(); }
  ButtonPage* GetButtonPage() const { return button_page_.get(); }
  SaveWaitDlg* SavingNotice() const { return save_wait_.get(); }
  DPIMsgDlg* DpiPopup() const { return dpi_msg_.get(); }
  UpdateTipDlg* FirmwareProgress() const { return update_tip_.get(); }
  // The update checks and downloads made by OnInitDialog with the device side; null without it.
  UpdateTasks* Updates() const { return update_tasks_.get(); }
  UpdateProcessDlg* SoftwareProgress() const { return update_process_.get(); }

 protected:
  bool OnInitDialog() override;
  void InitUI() override;
  void UISize() override;
  DUI::LResult OnMessage(int id, int code, std::int64_t value) override;
  DUI::LResult OnWindowMessage(unsigned message, DUI::WParam wparam, DUI::LParam lparam) override;
  void OnTimer(int id) override;
  void OnFirstPaint() override;
  void OnDestroy() override;
  bool PreTranslateMessage(const DUI::KeyInput& key) override;
  // Escape closes what is open over the page (the key panel, a popup), else leaves the options page as
  // its Back button does; otherwise it does nothing. It never ends the window: only the close button,
  // the tray menu and the end message do.
  bool OnCancelKey() override;

  void RunStep() override;
  bool IsIdle() override { return dispatcher_.IsIdle(); }

 private:
  class Host;
  class Sink;
  class UpdateSink;

  platform::OptionStore& Options();
  ConfigStore& Store();
  // Writes a pointer setting of the options page to the current profile (decimal text).
  void StorePointerSetting(const char* key, int value);
  DesktopLinks& Links();
  UiTimers& Timers();
  int AskUser(int title_text_id, int message_text_id, int buttons);
  int AskUser(std::u16string_view title, std::u16string_view message, int buttons);

  void BuildFrame();
  void BuildTabs();
  // The tab items, with or without the lighting page; the page shown stays selected when it remains.
  void FillTabs(bool with_lighting);
  void ShowLightingTab(bool visible);
  // The language chosen on the options page: made current, saved, and every text again.
  void ChangeLanguage(int language_id);
  void BuildPages();
  void ShowHomeState();
  void LayoutPages();

  // Navigation (routes of main_window_routes.h).
  void OnDeviceChosen(int device_type);
  // After the "not ready" box: the highlight back on the active model (none without one).
  void RestoreDeviceSelection();
  void OnTabChosen(int index);
  void OpenOptions();
  void CloseOptions();
  // PageHost::LockFrame: the frame's ways off a page, disabled while a macro records.
  void LockFrame(bool locked);
  void ShowFeatureFrame(bool visible);
  void OnMaximiseButton();
  void OnFactoryReset();
  void OnFirmwareCheck();
  // The profile popup (only with a mouse connected) and its messages (1705).
  void OpenProfileList();
  void OnProfileMessage(DUI::WParam kind, DUI::LParam profile);
  void OpenLink(int id);
  Connection GetConnection() const;
  FeaturePage* PageForRoute(Route route) const;  // null for a route that is no page

  // Window messages.
  void OnCloseButton();
  void OnTrayMessage(DUI::LParam mouse_message);
  void OnUpdateFound(DUI::WParam kind);
  void ShowAbout();
  void ClosePopupsNow();
  void AddTrayIcon();
  void CreatePopups();
  // The tray icon and the DPI popup's window: at once for a window that starts hidden (or is only
  // created), after the first frame of one that starts shown, or at the latest by a timer.
  void AddStartExtras();
  void CreateDpiPopupWindow();
  void DestroyPopups();
  void ApplyFrameTexts();
  void ApplyVersionTexts();
  void ApplyConnectionText();
  void ApplyNoDevicePanelText();
  bool looking_ = false;  // UI thread: see ShowNoDevicePanel
  void StartDeviceSession();
  void StartUpdates();
  // The settings store refused a change: tell the user which file and why (UI thread).
  void ShowStoreNotWritten(const std::string& path, const std::string& error);
  // The options file was damaged and set aside at the start: told once (UI thread).
  void ShowOptionsSetAside();
  void RunPostedCalls();

  Services services_;
  // The box is modal and posted calls run while it waits: a failure that comes meanwhile (a write
  // between that found room, then one that did not) is the same news, not a second box over it.
  bool store_notice_open_ = false;    // UI thread
  bool options_notice_open_ = false;  // UI thread, as store_notice_open_
  // config.xml as it was looked for, when it could not be read (empty when it was).
  std::filesystem::path damaged_config_;
  std::unique_ptr<platform::PointerSettings> own_pointer_settings_;  // when services_ names none
  DeviceTaskDispatcher dispatcher_;
  bool start_extras_wait_for_paint_ = false;  // UI thread
  bool start_extras_added_ = false;           // UI thread
  bool start_type_saved_ = false;  // the worker's first step has reset the remembered type (worker)
  DeviceCatalogue catalogue_;
  std::unique_ptr<Host> host_;
  std::unique_ptr<Sink> sink_;
  std::unique_ptr<DeviceSessionHost> session_host_;
  std::unique_ptr<DeviceSide> own_device_side_;  // over session_host_, when Services gives none
  DeviceSide* device_side_ = nullptr;            // null: none (see Services::device_side)
  std::unique_ptr<UpdateSink> update_sink_;
  std::unique_ptr<UpdateTasks> update_tasks_;
  std::mutex posted_mutex_;
  std::deque<std::function<void()>> posted_calls_;
  LabelTable labels_;
  std::unique_ptr<HomePage> home_page_;
  std::unique_ptr<ButtonPage> button_page_;
  std::unique_ptr<DpiPage> dpi_page_;
  std::unique_ptr<PerformancePage> performance_page_;
  std::unique_ptr<MacroPage> macro_page_;
  std::unique_ptr<LightingPage> lighting_page_;
  std::unique_ptr<DevicePage> device_page_;
  std::unique_ptr<ProfileActions> profile_actions_;
  std::unique_ptr<OptionsPage> options_page_;
  std::unique_ptr<DUI::TrayIcon> tray_;
  std::unique_ptr<DUI::MenuWnd> tray_menu_;
  std::unique_ptr<DPIMsgDlg> dpi_msg_;
  std::unique_ptr<SaveWaitDlg> save_wait_;
  std::unique_ptr<UpdateProcessDlg> update_process_;
  std::unique_ptr<UpdateTipDlg> update_tip_;

  // Navigation state (UI thread).
  int last_page_id_ = 0;  // item id of the tab page shown last; 0: none yet
  int options_return_index_ = 0;
  bool device_active_ = false;
  Connection connection_ = Connection::kNone;  // as last shown in the caption strip

  std::mutex updates_mutex_;
  std::u16string new_software_version_;
  std::u16string new_firmware_version_;
  std::u16string profile_name_ = u"Profile 1";
  // The sensor the worker last set the DPI limits for, for the profile files' range and steps.
  std::atomic<int> dpi_sensor_{0};
  bool ending_ = false;
};
