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
#include "platform/option_store.h"
#include "platform/process_exit.h"
#include "ui/main_window_ids.h"

using namespace main_window;

namespace {

constexpr auto kWorkerStopWait = std::chrono::milliseconds(1000);
constexpr int kAnimationTimerMs = 10;
constexpr int kRememberedDeviceTypeAtStart = 101;
constexpr char16_t kWindowIcon[] = u"Korvane.ico";

// The DPI popup's window: a tool window above the main window.
constexpr char16_t kDpiPopupTitle[] = u"DPIMsgDlg";
constexpr DUI::Rect kDpiPopupRect{0, 0, 300, 130};

std::u16string TrayTooltip() {
  std::u16string name = DUI::Manager::GetDeviceName();
  if (name.size() > static_cast<size_t>(kTrayTooltipMax)) name.resize(kTrayTooltipMax);
  return name;
}

}  // namespace

DeviceMainDlg::DeviceMainDlg() : DeviceMainDlg(Services{}) {}

DeviceMainDlg::DeviceMainDlg(Services services)
    : services_(std::move(services)), dispatcher_(device_connected_) {}

DeviceMainDlg::~DeviceMainDlg() {
  // The handlers use this object; never let the thread outlive it.
  JoinThread();
}

platform::OptionStore& DeviceMainDlg::Options() {
  return services_.options ? *services_.options : platform::OptionStore::Default();
}

int DeviceMainDlg::CreateMainWindow(int show) {
  if (!Create(nullptr, DUI::Manager::GetDeviceName(), kPopupWindowStyle, 0,
              DUI::Rect{0, 0, kWindowWidth, kWindowHeight}))
    return -1;
  CenterWindow();
  return ShowModal(show);
}

void DeviceMainDlg::QueueTask(int code) {
  dispatcher_.Queue(code);
  WakeWorker();
}

bool DeviceMainDlg::WorkerFinished() const {
  return !WasStarted() || HasEnded();
}

bool DeviceMainDlg::HasTrayIcon() const {
  return tray_ && tray_->IsAdded();
}

bool DeviceMainDlg::OnInitDialog() {
  bool ok = MDialog::OnInitDialog();  // InitUI, then UISize
  if (services_.on_ready) services_.on_ready();
  AddTrayIcon();
  CreatePopups();
  Options().SaveDeviceType(kRememberedDeviceTypeAtStart);
  std::filesystem::path config = services_.config_file.empty() ? ConfigFilePath() : services_.config_file;
  if (!ReadDeviceCatalogue(config, DUI::Manager::GetSkinFolder(), catalogue_)) {
    Log(kLogInfo, "device catalogue not read from %s", config.c_str());
  }
  software_version_ = catalogue_.software.version;
  QueueTask(DeviceTask::ConnectAtStart);
  QueueTask(DeviceTask::CheckSoftwareUpdate);
  if (!IsRunning()) StartThread(1, 2);
  SetMTimer(kAnimationTimerMs);
  return ok;
}

void DeviceMainDlg::AddTrayIcon() {
  SetWindowIcon(kWindowIcon);
  tray_ = std::make_unique<DUI::TrayIcon>();
  if (!tray_->Add(this, kTrayIconId, TrayTooltip(), kWindowIcon, kTrayMessage)) {
    Log(kLogWarn, "tray icon could not be added");
  }
}

void DeviceMainDlg::CreatePopups() {
  dpi_popup_window_ = std::make_unique<DUI::MDialog>();
  if (dpi_popup_window_->Create(this, kDpiPopupTitle, kPopupWindowStyle, DUI::WS_EX_TOOLWINDOW,
                                kDpiPopupRect)) {
    dpi_popup_window_->ShowWindow(DUI::SW_HIDE);
  }
  dpi_popup_ = dpi_popup_window_.get();
}

void DeviceMainDlg::DestroyPopups() {
  dpi_popup_ = nullptr;
  if (dpi_popup_window_) dpi_popup_window_->DestroyWindow();
  dpi_popup_window_.reset();
}

void DeviceMainDlg::InitUI() {
  SetCaptionHeight(kCaptionHeight);
  CreateControl(u"MPicture", kBackgroundPicture, {}, {});
  CreateControl(u"MPicture", kCaptionPicture, {}, {});
  CreateControl(u"MText", kTitleText, {}, {});
  CreateControl(u"CImageButton", kOptionsButton, {}, {});
  CreateControl(u"CImageButton", kMinimiseButton, {}, {});
  CreateControl(u"CImageButton", kCloseButton, {}, {});
  GetControl(kBackgroundPicture)->SetImage(u"main_bkg.png");
  GetControl(kTitleText)->SetAlignment(DUI::DT_CENTER | DUI::DT_VCENTER | DUI::DT_SINGLELINE);
  GetControl(kCloseButton)->SetImage(u"sysbtn_close.png");
  GetControl(kMinimiseButton)->SetImage(u"sysbtn_min.png");
  GetControl(kOptionsButton)->SetImage(u"sysbtn_setting.png");
  ApplyFrameTexts();
}

void DeviceMainDlg::ApplyFrameTexts() {
  GetControl(kTitleText)->SetTitle(GetLanText(kTextTitle));
  GetControl(kCloseButton)->SetTooltip(GetLanText(kTextCloseTooltip));
  GetControl(kMinimiseButton)->SetTooltip(GetLanText(kTextMinimiseTooltip));
  GetControl(kOptionsButton)->SetTooltip(GetLanText(kTextOptionsTooltip));
}

void DeviceMainDlg::UISize() {
  DUI::Rect client = GetClientRect();
  int width = client.Width();
  auto window_button = [&](int from_right) {
    return DUI::Rect{width - from_right, kWindowButtonTop, width - from_right + kWindowButtonSize,
                     kWindowButtonTop + kWindowButtonSize};
  };
  GetControl(kBackgroundPicture)->SetRect(client);
  GetControl(kCaptionPicture)->SetRect({0, 0, width, kCaptionHeight});
  GetControl(kTitleText)->SetRect({(width - kTitleWidth) / 2, 0, (width + kTitleWidth) / 2, kCaptionHeight});
  GetControl(kCloseButton)->SetRect(window_button(kCloseFromRight));
  GetControl(kMinimiseButton)->SetRect(window_button(kMinimiseFromRight));
  GetControl(kOptionsButton)->SetRect(window_button(kOptionsFromRight));
}

DUI::LResult DeviceMainDlg::OnMessage(int id, int code, std::int64_t value) {
  if (code != DUI::kNotifyClick) return MDialog::OnMessage(id, code, value);
  switch (id) {
    case kCloseButton:
      OnCloseButton();
      return 1;
    case kMinimiseButton:
      OnMinimize();
      return 1;
    case kOptionsButton:  // the options page comes with its own work
      return 1;
    default:
      return MDialog::OnMessage(id, code, value);
  }
}

void DeviceMainDlg::OnCloseButton() {
  if (Options().ReadOptionInt("exit_mode") == 1) {
    ShowWindow(DUI::SW_HIDE);
    return;
  }
  EndNow();
}

DUI::LResult DeviceMainDlg::OnWindowMessage(unsigned message, DUI::WParam wparam, DUI::LParam lparam) {
  switch (message) {
    case DUI::WM_COMMAND:
      if (wparam == static_cast<DUI::WParam>(kTrayMenuExit)) {
        EndNow();
        return 0;
      }
      break;
    case kTrayMessage:
      OnTrayMessage(lparam);
      return 0;
    case kEndMessage:
      if (lparam == kEndMessageParam) EndNow();
      return 0;
    case kLanguageChangedMessage:
      ApplyFrameTexts();
      break;
    default:
      break;
  }
  return MDialog::OnWindowMessage(message, wparam, lparam);
}

void DeviceMainDlg::OnTrayMessage(DUI::LParam mouse_message) {
  switch (mouse_message) {
    case DUI::WM_LBUTTONDOWN:
    case DUI::WM_LBUTTONDBLCLK:
      SetForegroundWindow();
      break;
    case DUI::WM_RBUTTONUP:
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
}
