// On a Wayland compositor: the main window opens, and the DPI popup, which Wayland does not let a
// program put in a screen corner, appears where the compositor places it and still goes after 2 s,
// also while the main window is hidden in the notification area. Run by run_under_weston.sh.
#include <QGuiApplication>
#include <QWindow>

#include <chrono>
#include <cstdio>
#include <filesystem>
#include <functional>
#include <thread>

#include "base/files.h"
#include "catalogue/language.h"
#include "dui/manager.h"
#include "platform/option_store.h"
#include "test_support/temp_dir.h"
#include "ui/dpi_msg_dlg.h"
#include "ui/main_window/device_main_dlg.h"
#include "ui/main_window/main_window_ids.h"

namespace {

using Clock = std::chrono::steady_clock;

class CheckedWindow : public DeviceMainDlg {
 public:
  using DeviceMainDlg::DeviceMainDlg;
  bool CreateOnly() {
    return Create(nullptr, u"Korvane", main_window::kPopupWindowStyle, 0,
                  DUI::Rect{0, 0, main_window::kWindowWidth, main_window::kWindowHeight});
  }
};

// Runs events until the condition holds or the time has passed; returns how long it took.
std::chrono::milliseconds Until(const std::function<bool()>& condition, std::chrono::milliseconds limit) {
  Clock::time_point start = Clock::now();
  while (!condition() && Clock::now() - start < limit) {
    QCoreApplication::processEvents(QEventLoop::AllEvents, 10);
    std::this_thread::sleep_for(std::chrono::milliseconds(5));
  }
  return std::chrono::duration_cast<std::chrono::milliseconds>(Clock::now() - start);
}

// Whether a window of that title is on screen.
bool Exposed(const char* title) {
  for (QWindow* window : QGuiApplication::topLevelWindows())
    if (window->title() == QLatin1String(title) && window->isExposed()) return true;
  return false;
}

int failures = 0;
void Check(bool ok, const char* what) {
  std::printf("%s: %s\n", ok ? "ok  " : "FAIL", what);
  if (!ok) ++failures;
}

// Shows the popup and checks that it is shown on screen and hidden again after its 2 s.
void CheckPopup(DPIMsgDlg& popup, const char* where) {
  std::printf("DPI popup %s\n", where);
  Clock::time_point shown = Clock::now();
  popup.Show(1600);
  Until([] { return Exposed("DPIMsgDlg"); }, std::chrono::seconds(5));
  Check(Exposed("DPIMsgDlg"), "  the compositor shows it");
  Until([&] { return !popup.IsWindowVisible(); }, std::chrono::seconds(5));
  auto after = std::chrono::duration_cast<std::chrono::milliseconds>(Clock::now() - shown).count();
  std::printf("  hidden after %lld ms\n", static_cast<long long>(after));
  Check(!popup.IsWindowVisible() && after >= 1900 && after < 4000, "  it goes after 2 s");
}

}  // namespace

int main(int argc, char** argv) {
  if (!DUI::Manager::SetInstance(argc, argv)) return 1;
  Check(QGuiApplication::platformName().startsWith(QLatin1String("wayland")),
        "Qt runs on its wayland platform");
  DUI::Manager::SetSkinFolder(std::filesystem::path(KORVANE_DATA_DIR) / "skins" / "default");
  SetLanguageFolder(std::filesystem::path(KORVANE_DATA_DIR) / "language");
  SetCurrentLanguageId(kLanguageEnglish);

  TempDir dir;
  WriteFileAtomic(dir.path() / "Korvane.conf", "");
  platform::OptionStore options(dir.path() / "Korvane.conf");
  DeviceMainDlg::Services services;
  services.options = &options;
  services.end_process = [](int) {};
  services.config_file = std::filesystem::path(KORVANE_DATA_DIR) / "config.xml";
  services.device_session = false;
  CheckedWindow window(std::move(services));
  Check(window.CreateOnly(), "the main window is made");
  window.ShowWindow(DUI::SW_SHOW);
  Until([] { return Exposed("Korvane"); }, std::chrono::seconds(5));
  Check(Exposed("Korvane"), "the compositor shows the main window");

  DPIMsgDlg* popup = window.DpiPopup();
  Check(popup != nullptr, "the main window made its DPI popup");
  if (popup) {
    CheckPopup(*popup, "over the main window");
    window.ShowWindow(DUI::SW_HIDE);
    CheckPopup(*popup, "while the main window is hidden");
  }
  window.DestroyWindow();
  std::printf("%s\n", failures == 0 ? "all checks passed" : "some checks failed");
  return failures == 0 ? 0 : 1;
}
