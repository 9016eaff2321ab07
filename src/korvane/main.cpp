// The korvane executable: the start-up sequence, the main window's modal loop and the end.
#include <cstdio>
#include <cstdlib>
#include <memory>
#include <optional>

#include "app/simulator_controls.h"
#include "app/startup.h"
#include "base/app_paths.h"
#include "base/files.h"
#include "base/log.h"
#include "catalogue/startup_config.h"
#include "cli/hid_setup.h"
#include "dui/manager.h"
#include "korvane/doctor_command.h"
#include "platform/desktop_entry.h"
#include "platform/display_scale.h"
#include "platform/option_store.h"
#include "platform/process_exit.h"
#include "platform/single_instance.h"
#include "ui/device_main_dlg.h"

namespace {

constexpr int kActivateTimeoutMs = 1000;
// A normal end of the modal loop ends with 1, as the program always has.
constexpr int kExitAfterModalLoop = 1;

void OpenLog(const CommandLine& line) {
  std::string file = line.log_file;
  if (file.empty()) {
    if (const char* env = std::getenv("KORVANE_LOG"); env && *env) file = env;
  }
  if (!file.empty() && !LogOpenFile(file))
    std::fprintf(stderr, "korvane: cannot open log %s\n", file.c_str());
}

}  // namespace

int main(int argc, char** argv) {
  CommandLine line = ParseCommandLine(argc, argv);
  if (line.help) {
    std::fputs(UsageText().c_str(), stdout);
    return 0;
  }
  if (line.version) {
    std::printf("%s\n", VersionText().c_str());
    return 0;
  }
  OpenLog(line);
  if (line.doctor) return RunDoctorCommand(line.simulate ? line.simulate_devices : std::string());

  // DPI awareness is Qt's high-DPI policy, which must be set before the application object exists.
  platform::DisplayInfo display = platform::ProbeDisplay(argc, argv);
  bool dpi_aware =
      platform::ShouldBeDpiAware(display.width, display.height, platform::DisplayScaleFromDpi(display.dpi));
  platform::ApplyHighDpiPolicy(dpi_aware);
  Log(kLogInfo, "screen %dx%d at %d dpi: %s", display.width, display.height, display.dpi,
      dpi_aware ? "unscaled" : "scaled");

  ReadStartupConfig();  // a missing or broken config.xml leaves the defaults
  if (!DUI::Manager::SetInstance(argc, argv)) {
    std::fprintf(stderr, "korvane: no display\n");
    return 2;
  }
  platform::UseDesktopEntry(KORVANE_APP_ID);

  platform::SingleInstance instance(ApplicationName(), GetAppDataFolder());
  const platform::InstanceDecision decision = platform::ClaimOrActivate(instance, kActivateTimeoutMs);
  if (decision == platform::InstanceDecision::kEndNotListening) {
    // The lock's holder has no window to bring forward: a window still starting, or korvanectl at work.
    std::fprintf(stderr, "korvane: another Korvane program is using the mice; try again when it ends\n");
  }
  if (decision != platform::InstanceDecision::kRunAsFirst) return 0;

  SelectUiLanguage();
  CreateDirectoryTree(GetAppDataFolder() / "db");  // the store reports its own failure later
  HidSetup hid{line.simulate, line.simulate_devices, line.simulate_latency_us,
               TraceFileFrom(line.trace_file)};
  InstalledHid installed = InstallHid(hid);
  if (!installed.ok) {
    // The window still starts, on the system's HID, as it did before the set-up could fail.
    Log(kLogWarn, "%s", installed.error.c_str());
    std::fprintf(stderr, "korvane: %s\n", installed.error.c_str());
  }
  std::optional<sim::Simulation> simulation = std::move(installed.simulation);
  if (!installed.ok) simulation.reset();
  // Declared before the window, so it outlives the window's key hook.
  std::unique_ptr<SimulatorControls> simulator_controls;

  DeviceMainDlg* window_for_requests = nullptr;
  DeviceMainDlg::Services services;
  if (simulation) {
    services.simulated = simulation->api;  // plugging follows the virtual devices, not udev
    simulator_controls = std::make_unique<SimulatorControls>(*simulation);
    services.debug_key = [controls = simulator_controls.get()](int key, unsigned modifiers) {
      return controls->HandleKey(key, modifiers);
    };
  }
  // The single-instance mark: from now on a second start brings this window forward.
  services.on_ready = [&instance, &window_for_requests] {
    bool listening = instance.Listen([&window_for_requests] {
      if (window_for_requests) window_for_requests->SetForegroundWindow();
    });
    if (!listening) Log(kLogWarn, "single instance: cannot listen on %s", instance.SocketFile().c_str());
  };
  auto window = std::make_unique<DeviceMainDlg>(std::move(services));
  window_for_requests = window.get();

  window->CreateMainWindow(StartsHidden(line, platform::OptionStore::Default()) ? 0 : 1);
  window->DestroyWindow();  // stops the worker, waiting at most a second
  if (!window->WorkerFinished()) {
    // A task still runs and uses the window's state: end without destroying anything under it.
    (void)window.release();
    platform::EndProcessNow(kExitAfterModalLoop);
  }
  window.reset();
  return kExitAfterModalLoop;
}
