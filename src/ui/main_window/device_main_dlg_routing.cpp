// The main window's routing of control notifications and window messages, and the navigation between
// the home view, the feature pages and the options page.
#include <algorithm>
#include <iterator>

#include "app/update_tasks.h"
#include "base/log.h"
#include "base/text.h"
#include "catalogue/language.h"
#include "catalogue/text_ids.h"
#include "dui/common_controls.h"
#include "dui/device_controls.h"
#include "dui/manager.h"
#include "dui/tab_ctrl.h"
#include "dui/window_messages.h"
#include "features/button_page.h"
#include "features/device_page.h"
#include "features/dpi_page.h"
#include "features/lighting_page.h"
#include "features/macro_page.h"
#include "features/options_page.h"
#include "features/page_ids.h"
#include "features/performance_page.h"
#include "features/update_state.h"
#include "platform/option_store.h"
#include "ui/about_dlg.h"
#include "ui/desktop_links.h"
#include "ui/main_window/device_main_dlg.h"
#include "ui/main_window/device_side.h"
#include "ui/main_window/main_window_ids.h"
#include "ui/main_window/main_window_routes.h"
#include "ui/message_box.h"
#include "ui/save_wait_dlg.h"
#include "ui/update_dialogs.h"

using namespace main_window;

namespace {

// ChangeLanguage hands this name to the DUI manager before ApplyLanguage runs.
constexpr char16_t kFontName[] = u"Open Sans Semibold";
constexpr int kTwoButtons = CUIMessageBox::kTwoButtons;
constexpr int kOneButton = CUIMessageBox::kOneButton;

// Windows ClosePopups asks to close (a message box gets the second button's value) or hides.
constexpr const char16_t* kPopupsToClose[] = {u"CloseWindowTipDlg", u"CustomKeyDlg", u"WaitDlg",
                                              u"Menu Window"};
// The pages of the tab bar.
constexpr int kTabPages[] = {page_ids::kHomePage,  page_ids::kButtonPage,   page_ids::kDpiPage,
                             page_ids::kMacroPage, page_ids::kLightingPage, page_ids::kDevicePage};

// These are hidden rather than closed, so the same window can be shown again. OnCancelKey walks
// them in this order and stops at the first visible one: with the tip and the palette both open,
// one Escape hides the tip and the next the palette.
constexpr const char16_t* kPopupsToHide[] = {u"KeyboardTip Window", u"ComboWnd", u"PaletteDlg"};

}  // namespace

// RouteOf turns the control id and notification code into one Route, and the switch acts on it.
// Unrouted notifications go to the base dialog. The window's own routes return 1 as handled, while
// the page routes return whatever the page answers.
DUI::LResult DeviceMainDlg::OnMessage(int id, int code, std::int64_t value) {
  Route route = RouteOf(id, code);
  switch (route) {
    case Route::kNone:
      return MDialog::OnMessage(id, code, value);
    case Route::kNothingToDo:
      return 1;
    case Route::kWebsite:
      if (!catalogue_.software.website_url.empty()) Links().OpenUrl(catalogue_.software.website_url);
      return 1;
    case Route::kOptionsLink:
      OpenLink(id);
      return 1;
    case Route::kMouseSettings:
      Links().OpenMouseSettings();
      return 1;
    case Route::kClose:
      OnCloseButton();
      return 1;
    case Route::kMinimise:
      OnMinimize();
      return 1;
    case Route::kOptions:
      OpenOptions();
      return 1;
    case Route::kMaximise:
      OnMaximiseButton();
      return 1;
    case Route::kProfileButton:
      // A device side of the caller's own answers the profile list; the window's own session leaves
      // it to the window.
      if (services_.device_side) {
        services_.device_side->OpenProfileList();
      } else {
        OpenProfileList();
      }
      return 1;
    case Route::kFactoryReset:
      OnFactoryReset();
      return 1;
    case Route::kTabs:
      OnTabChosen(static_cast<int>(value));
      return 1;
    case Route::kDeviceList:
      // The value carries a device type here, not a list index. Zero or less makes OnDeviceChosen
      // ask the list for its selection.
      OnDeviceChosen(static_cast<int>(value));
      return 1;
    case Route::kPreviousNext:
      if (auto* list = GetControlAs<DUI::CDeviceList>(page_ids::kDeviceList)) list->ClearSelect();
      return 1;
    case Route::kFirmwareCheck:
      OnFirmwareCheck();
      return 1;
    case Route::kReceiverNotice: {
      const UpdatePrompt notice = ReceiverFirmwareCurrentNotice();
      AskUser(notice.title, notice.message, kOneButton);
      return 1;
    }
    case Route::kOptionsBack:
      CloseOptions();
      return 1;
    case Route::kAbout:
      ShowAbout();
      return 1;
    case Route::kButtonPage:
    case Route::kDpiPage:
    case Route::kPerformancePage:
    case Route::kMacroPage:
    case Route::kLightingPage:
    case Route::kOptionsPage:
    case Route::kDevicePage:
      // PageForRoute gives null for a route it does not know, and the result is used here
      // unchecked. A new page route therefore needs its case both in this group and in
      // PageForRoute.
      return PageForRoute(route)->OnMessage(id, code, value);
  }
  return 0;
}

// Returns a borrowed pointer; the window keeps ownership of the page.
FeaturePage* DeviceMainDlg::PageForRoute(Route route) const {
  switch (route) {
    case Route::kButtonPage:
      return button_page_.get();
    case Route::kDpiPage:
      return dpi_page_.get();
    case Route::kPerformancePage:
      return performance_page_.get();
    case Route::kMacroPage:
      return macro_page_.get();
    case Route::kLightingPage:
      return lighting_page_.get();
    case Route::kOptionsPage:
      return options_page_.get();
    case Route::kDevicePage:
      return device_page_.get();
    default:
      return nullptr;
  }
}

// The website and feedback links are told apart by id, and any other id opens the Q&A address, so
// a further link routed here needs its own branch.
void DeviceMainDlg::OpenLink(int id) {
  const SoftwareInfo& software = catalogue_.software;
  const std::u16string& url = id == page_ids::kWebsiteLink    ? software.website_url
                              : id == page_ids::kFeedbackLink ? software.feedback_url
                                                              : software.qa_url;
  Links().OpenUrl(url);  // an empty or non-web address opens nothing
}

void DeviceMainDlg::OnMaximiseButton() {
  OnMaximize();
  // IsZoomed is read after OnMaximize, so the picture follows the state the window really ended in
  // and offers the opposite step: the restore picture while it is maximised.
  GetControl(kMaximiseButton)->SetImage(IsZoomed() ? u"sysbtn_restore.png" : u"sysbtn_maximize.png");
}

// The device side's answer wins when there is one. Otherwise the entries of the selected type in
// the device list decide, cable before receiver: an entry with cable_state 1 and wireless_state 1
// gives kCable. An entry with both at 0 does not end the search, and kNone is the result when no
// entry is linked.
Connection DeviceMainDlg::GetConnection() const {
  if (device_side_) return device_side_->GetConnection();
  auto* list = GetControlAs<DUI::CDeviceList>(page_ids::kDeviceList);
  if (!list) return Connection::kNone;
  for (int i = 0; i < list->GetCount(); ++i) {
    DUI::DeviceListItem item;
    if (!list->GetDevice(i, &item) || item.device_type != session_state_.selected_device_type) continue;
    if (item.cable_state > 0) return Connection::kCable;
    if (item.wireless_state > 0) return Connection::kReceiver;
  }
  return Connection::kNone;
}

// With a device side the choice is only passed on. Without one the window does the steps itself:
// check that the model is online, remember it, work out the connection, then show the device view.
void DeviceMainDlg::OnDeviceChosen(int device_type) {
  auto* list = GetControlAs<DUI::CDeviceList>(page_ids::kDeviceList);
  if (device_type <= 0 && list) device_type = list->GetSelectDevice();
  if (device_side_) {
    // The device layer takes every step once (readiness and its box, the model, the connection text,
    // the receiver's reload); its sink shows the device view. Doing any of them here too would queue
    // the reload twice or show the box twice.
    device_side_->SelectDevice(device_type);
    return;
  }
  // Stays false when the list control is absent or holds no entry of this type, so both cases end
  // in the not-ready box.
  bool ready = false;
  if (list) {
    for (int i = 0; i < list->GetCount(); ++i) {
      DUI::DeviceListItem item;
      if (list->GetDevice(i, &item) && item.device_type == device_type) ready = item.Online();
    }
  }
  if (!ready) {
    AskUser(text_id::kNotReadyTitle, text_id::kNotReadyMessage, kOneButton);
    RestoreDeviceSelection();
    return;
  }
  // This has to come before GetConnection, which searches the list by selected_device_type; with
  // the former type still set it would report the former model's connection. The option is written
  // only when the type really changes.
  if (device_type != session_state_.selected_device_type) {
    Options().SaveDeviceType(device_type);
    session_state_.selected_device_type = device_type;
  }
  if (GetConnection() == Connection::kReceiver) {
    connection_ = Connection::kReceiver;
    QueueTask(DeviceTask::ReloadSettings);
  } else {
    // Whatever is not the receiver counts as cable here, kNone included, and queues no reload.
    connection_ = Connection::kCable;
  }
  ApplyConnectionText();
  SetDeviceActive(true);
}

void DeviceMainDlg::RestoreDeviceSelection() {
  // The click that chose an unavailable model moved the highlight to it; the active model keeps it.
  auto* list = GetControlAs<DUI::CDeviceList>(page_ids::kDeviceList);
  if (!list) return;
  const int active_type = session_state_.selected_device_type;
  for (int i = 0; i < list->GetCount(); ++i) {
    DUI::DeviceListItem item;
    // With no active device this never matches, so the loop runs out and the highlight is cleared
    // instead of moved.
    if (device_active_ && list->GetDevice(i, &item) && item.device_type == active_type) {
      list->SetSelectDevice(active_type);
      return;
    }
  }
  list->ClearSelect();
}

// Switches between the home view and the device view. While the options page is open nothing
// visible changes: only the state that CloseOptions reads later is updated, so the user is not
// thrown out of the options.
void DeviceMainDlg::SetDeviceActive(bool active) {
  device_active_ = active;
  if (!active) {
    if (OptionsShowing()) return;  // closing the options page shows the home view
    OnTabChosen(0);
    return;
  }
  auto* tabs = GetControlAs<DUI::MTabCtrl>(kTabBar);
  if (OptionsShowing()) {
    // Both values must change together. If the options were opened from the home view,
    // last_page_id_ is still kHomeItem and CloseOptions would go back home; with the button tab's
    // index and id stored, it returns to the button page of the device that has arrived.
    options_return_index_ = kButtonTabIndex;
    last_page_id_ = tabs ? tabs->GetItemID(kButtonTabIndex) : kButtonItem;
    return;
  }
  if (tabs) tabs->SetSelectItem(kButtonTabIndex);
  OnTabChosen(kButtonTabIndex);
  // The home view hides these. OnTabChosen brings back only the frame picture and the battery
  // indicator, so the rest are shown here.
  for (int id : {kTabBar, kTabBackground, kFramePicture, kConnectionText, kProfileButton, kResetButton})
    GetControl(id)->SetVisible(true);
}

// The page control's visibility is the only record of whether the options are open. Code that
// shows or hides the page thereby changes what SetDeviceActive and OnTabChosen do.
bool DeviceMainDlg::OptionsShowing() const {
  DUI::MControl* options = GetControl(page_ids::kOptionsPage);
  return options && options->IsVisible();
}

// Gives -1 when there is no tab bar.
int DeviceMainDlg::SelectedTabId() const {
  auto* tabs = GetControlAs<DUI::MTabCtrl>(kTabBar);
  return tabs ? tabs->GetItemID(tabs->GetSelectItem()) : -1;
}

// Brings the frame into line with the chosen tab, closing the options page first if it is open.
// Index 0 is what callers pass for the home view.
void DeviceMainDlg::OnTabChosen(int index) {
  auto* tabs = GetControlAs<DUI::MTabCtrl>(kTabBar);
  if (!tabs) return;
  if (OptionsShowing()) {
    GetControl(page_ids::kOptionsPage)->SetVisible(false);
    GetControl(kOptionsButton)->SetVisible(true);
    GetControl(kMaximiseButton)->SetVisible(true);
  }
  int item_id = tabs->GetItemID(index);
  // A negative id means there is no such tab; the selection and last_page_id_ then stay as they
  // were.
  if (item_id < 0) return;
  // Also for a programmatic choice (device chosen, options closed): shows the page as a click does.
  tabs->SetSelectItem(index);
  // last_page_id_ still names the page being left, so this restores the picture that the home view
  // had hidden.
  if (last_page_id_ == kHomeItem) GetControl(kFramePicture)->SetVisible(true);
  GetControl(kBatteryIndicator)->SetVisible(true);
  // The home view shows none of the device frame, so the battery indicator made visible just above
  // is hidden again.
  if (item_id == kHomeItem) {
    for (int id : {kFramePicture, kTabBar, kTabBackground, kConnectionText, kProfileButton, kResetButton,
                   kBatteryIndicator})
      GetControl(id)->SetVisible(false);
  }
  // Stored last because the test above needs the previous page.
  last_page_id_ = item_id;
}

void DeviceMainDlg::OpenOptions() {
  // Only the index is saved. last_page_id_ is left alone, so CloseOptions can still tell whether
  // the home view lay underneath.
  if (auto* tabs = GetControlAs<DUI::MTabCtrl>(kTabBar)) options_return_index_ = tabs->GetSelectItem();
  // The page under the options page would show through it; selecting a tab shows it again.
  for (int page_id : kTabPages) GetControl(page_id)->SetVisible(false);
  for (int id : {kTabBar, kTabBackground, kFramePicture, kBatteryIndicator, kOptionsButton, kMaximiseButton})
    GetControl(id)->SetVisible(false);
  // The values are filled in before the page becomes visible, so it does not appear with old ones.
  options_page_->ShowCurrentValues();
  GetControl(page_ids::kOptionsPage)->SetVisible(true);
}

// Blocks or frees the frame's ways to another page, profile or reset. Close and minimise are not
// in the list and keep working.
void DeviceMainDlg::LockFrame(bool locked) {
  for (int id : {kTabBar, kOptionsButton, kProfileButton, kResetButton}) {
    if (DUI::MControl* control = GetControl(id)) control->SetEnabled(!locked);
  }
}

void DeviceMainDlg::CloseOptions() {
  GetControl(page_ids::kOptionsPage)->SetVisible(false);
  GetControl(kOptionsButton)->SetVisible(true);
  GetControl(kMaximiseButton)->SetVisible(true);
  auto* tabs = GetControlAs<DUI::MTabCtrl>(kTabBar);
  // Returns to the remembered tab only if a device is still active and a device page was open
  // before. Opened from tab 3, the options close back to tab 3; if the device left meanwhile,
  // device_active_ is false and the home view is shown. An id of 0 is treated like home.
  if (device_active_ && last_page_id_ != kHomeItem && last_page_id_ != 0 && tabs) {
    GetControl(kTabBar)->SetVisible(true);
    GetControl(kTabBackground)->SetVisible(true);
    tabs->SetSelectItem(options_return_index_);
    GetControl(kFramePicture)->SetVisible(true);
    GetControl(kBatteryIndicator)->SetVisible(true);
    return;
  }
  OnTabChosen(0);
}

void DeviceMainDlg::OnFactoryReset() {
  // Read off the worker: a stale value only decides which box is shown.
  if (!device_active_ && !session_state_.connection_mode_known) {
    AskUser(text_id::kNotice, text_id::kNotReadyTitle, kOneButton);
    return;
  }
  if (AskUser(text_id::kFactoryResetTitle, text_id::kFactoryResetQuestion, kTwoButtons) == DUI::kDoCancel)
    return;
  // The task empties the devices-read set on the worker, so the next read fetches everything again.
  QueueTask(DeviceTask::FactoryReset);
  // QueueTask only queues the reset, so the notice goes up straight away.
  ShowSavingNotice();
}

// Ids of zero or less are ignored. ApplyLanguage comes last so that it runs with the new language
// id and font name in place.
void DeviceMainDlg::ChangeLanguage(int language_id) {
  if (language_id <= 0) return;
  SetCurrentLanguageId(language_id);
  Options().SaveLanguage(language_id);
  DUI::Manager::SetFontName(kFontName);
  ApplyLanguage();
}

void DeviceMainDlg::OnFirmwareCheck() {
  // Sink::ApplyDeviceFile sets the address for each model and leaves it empty when the model has
  // none. In that case no task is queued and the user gets the up-to-date notice at once.
  if (!firmware_address_.empty()) {
    QueueTask(DeviceTask::CheckFirmwareUpdate);
    return;
  }
  const UpdatePrompt notice = MouseFirmwareCurrentNotice();
  AskUser(notice.title, notice.message, kOneButton);
}

// Returning 0 ends the handling here; a case that breaks also passes the message to the base
// dialog.
DUI::LResult DeviceMainDlg::OnWindowMessage(unsigned message, DUI::WParam wparam, DUI::LParam lparam) {
  switch (message) {
    case DUI::WM_INPUT:
      return 0;  // key capture arrives as the key box's own key events (ButtonPage::OnKeyInput)
    case DUI::WM_COMMAND:
      if (wparam == static_cast<DUI::WParam>(kTrayMenuExit)) {
        EndNow();
        return 0;
      }
      if (wparam == static_cast<DUI::WParam>(kTrayMenuAbout)) {
        ShowAbout();
        return 0;
      }
      // Commands other than the two tray entries belong to the base dialog.
      break;
    case DUI::WM_DEVICECHANGE:
      if (device_side_) device_side_->OnDeviceChange(wparam, lparam);
      return 0;
    case kTrayMessage:
      OnTrayMessage(lparam);
      return 0;
    case kEndMessage:
      // Without the expected parameter the message is swallowed and the window stays open.
      if (lparam == kEndMessageParam) EndNow();
      return 0;
    case kUpdateFoundMessage:
      OnUpdateFound(wparam);
      return 0;
    case kDownloadProgressMessage:
      // The percentage comes from UpdateSink::PostDownloadProgress. A message that arrives when no
      // download window exists is dropped.
      if (update_process_) update_process_->SetPercent(static_cast<int>(lparam));
      return 0;
    case kProfileMessage:
      // The same choice as for the profile button, so the side that opened the list also gets its
      // messages.
      if (services_.device_side) {
        services_.device_side->OnProfileMessage(wparam, lparam);
      } else {
        OnProfileMessage(wparam, lparam);
      }
      return 0;
    case page_ids::kMacroListMenuMessage:
    case page_ids::kMacroInsertMenuMessage:
    case page_ids::kRecordListMenuMessage:
      // The message number is passed along because it tells the page which of the three menus was
      // used.
      macro_page_->OnMenuChoice(message, static_cast<int>(wparam));
      return 0;
    case kClosePopupsMessage:
      ClosePopupsNow();
      return 0;
    case kRunPostedMessage:
      RunPostedCalls();
      return 0;
    case kLanguageChangedMessage:
      ApplyLanguage();
      // Unlike the other custom messages, this one also goes on to the base dialog.
      break;
    default:
      break;
  }
  return MDialog::OnWindowMessage(message, wparam, lparam);
}

void DeviceMainDlg::ShowAbout() {
  // Without a device side the about box gets release 0.
  int release = device_side_ ? device_side_->CableReleaseNumber() : 0;
  AboutDlg about(release, software_version_);
  about.Run(this);
}

// Runs on the UI thread after UpdateSink::OfferUpdate has stored the version and posted the kind.
// It asks the user, opens the matching progress window, queues the task and stays in the modal
// loop until that window ends.
void DeviceMainDlg::OnUpdateFound(DUI::WParam kind) {
  std::u16string software, firmware;
  {
    // The versions are copied so that the lock is released before any box opens. Held through a
    // modal box, it would block OfferUpdate until the user answered.
    std::lock_guard lock(updates_mutex_);
    software = new_software_version_;
    firmware = new_firmware_version_;
  }
  if (kind == static_cast<DUI::WParam>(UpdateKind::kSoftware)) {
    const UpdatePrompt offer = UpdateOfferPrompt(UpdateKind::kSoftware, software);
    if (AskUser(offer.title, offer.message, kTwoButtons) != DUI::kDoOK) return;
    if (update_process_) update_process_->DestroyWindow();
    update_process_ = std::make_unique<UpdateProcessDlg>();
    update_process_->SetKeyHook(services_.debug_key);
    const bool shown = update_process_->CreateOver(this);
    // Queued only now: the task may close the window, which must exist by then.
    QueueTask(DeviceTask::DownloadSoftwareUpdate);
    // UpdateSink::CloseProgress ends this window with kDoOK, so kDoCancel means the user gave up
    // and the download is cancelled. If the window could not be created, the download runs on
    // without it.
    if (shown && update_process_->ShowModal(1) == DUI::kDoCancel && update_tasks_)
      update_tasks_->CancelDownload();
    return;
  }
  if (kind == static_cast<DUI::WParam>(UpdateKind::kFirmware)) {
    const UpdatePrompt offer = UpdateOfferPrompt(UpdateKind::kFirmware, firmware);
    if (AskUser(offer.title, offer.message, kTwoButtons) != DUI::kDoOK) return;
    // progress_dialog_ is a plain pointer to the object update_tip_ owns, so it is cleared before
    // that object is replaced and set again only once the new window exists.
    progress_dialog_ = nullptr;
    if (update_tip_) update_tip_->DestroyWindow();
    update_tip_ = std::make_unique<UpdateTipDlg>();
    update_tip_->SetKeyHook(services_.debug_key);
    const bool shown = update_tip_->CreateOver(this);
    QueueTask(DeviceTask::DownloadAndFlashFirmware);
    // The task is already queued at this point, so a window that failed to open does not stop the
    // firmware update.
    if (!shown) return;
    progress_dialog_ = update_tip_.get();
    // A Cancel that comes once the flash has begun is refused: the window comes back until the end.
    while (update_tip_ && update_tip_->ShowModal(1) == DUI::kDoCancel && update_tasks_ &&
           !update_tasks_->CancelDownload()) {
      // Reached only when CancelDownload answered false. The loop then shows the window again with
      // Cancel switched off, until CloseProgress ends it with kDoOK. A cancel that is accepted
      // leaves the loop at once.
      update_tip_->SetCancelAllowed(false);
    }
  }
}

// May be called from any thread. From the worker the call returns before the popups are gone,
// since the UI thread closes them when it gets to the message.
void DeviceMainDlg::ClosePopups() {
  if (!DUI::Manager::IsUiThread()) {
    PostMessage(kClosePopupsMessage);
    return;
  }
  ClosePopupsNow();
}

// One Escape undoes one thing: the key panel first, then a visible popup, then the options page.
// False means none of them was open.
bool DeviceMainDlg::OnCancelKey() {
  // The window runs modally, and the library's Escape ends a modal loop: not this one's.
  if (button_page_ && button_page_->CloseKeyPanel()) return true;
  for (const char16_t* title : kPopupsToHide) {
    DUI::MWindow* popup = DUI::MWindow::FindWindow(u"MWindow", title);
    if (popup && popup->IsWindowVisible()) {
      popup->ShowWindow(DUI::SW_HIDE);
      return true;
    }
  }
  DUI::MControl* options = GetControl(page_ids::kOptionsPage);
  if (!options || !options->IsVisible()) return false;
  CloseOptions();
  return true;
}

// For the UI thread; other threads go through ClosePopups. The closing is posted, so those windows
// disappear only when they handle WM_CLOSE, whereas the hiding happens at once.
void DeviceMainDlg::ClosePopupsNow() {
  for (const char16_t* title : kPopupsToClose) DUI::MWindow::PostMessageTo(title, DUI::WM_CLOSE, 0);
  // The store's notice is news, not a transient window: a start's device list, which comes right after
  // the store failed to open, used to close it before it could be read.
  if (!store_notice_open_ && !options_notice_open_)
    DUI::MWindow::PostMessageTo(CUIMessageBox::kTitle, DUI::WM_CLOSE, DUI::kDoCancel);
  for (const char16_t* title : kPopupsToHide) {
    if (DUI::MWindow* popup = DUI::MWindow::FindWindow(u"MWindow", title)) popup->ShowWindow(DUI::SW_HIDE);
  }
  if (save_wait_) save_wait_->HideNotice();
  // A macro recording and an open DPI value edit are ended as well, since they are input in
  // progress just like the popups.
  macro_page_->StopRecording();
  dpi_page_->EndValueEdit();
}
