// The korvane executable: the start-up sequence, the main window's modal loop and the end.
#include <cstdio>
#include <cstdlib>
#include <memory>
#include <optional>

#include "app/device_session_host.h"
#include "app/simulator_controls.h"
#include "app/startup.h"
#include "app/tool_requests.h"
#include "app/update_tasks.h"
#include "base/app_paths.h"
#include "base/files.h"
#include "base/log.h"
#include "catalogue/device_catalogue.h"
#include "catalogue/startup_config.h"
#include "cli/hid_setup.h"
#include "cli/simulate_choice.h"
#include "dui/font_warmup.h"
#include "dui/manager.h"
#include "korvane/doctor_command.h"
#include "platform/desktop_entry.h"
#include "platform/display_scale.h"
#include "platform/option_store.h"
#include "platform/process_exit.h"
#include "platform/session_bus_warmup.h"
#include "platform/single_instance.h"
#include "platform/termination_signals.h"
#include "ui/main_window/device_main_dlg.h"

namespace {

// Also how long a start waits while korvanectl has the mice for a moment.
constexpr int kActivateTimeoutMs = 3000;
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
  if (!line.error.empty()) {
    std::fprintf(stderr, "korvane: %s\n", line.error.c_str());
    return 2;
  }
  if (line.help) {
    std::fputs(UsageText().c_str(), stdout);
    return 0;
  }
  if (line.version) {
    std::printf("%s\n", VersionText().c_str());
    return 0;
  }
  OpenLog(line);
  // A --simulate the virtual devices cannot be is refused here: starting on the system's HID instead
  // would put the settings meant for a virtual mouse on a real one.
  std::optional<SimulateChoice> simulate;
  if (line.simulate) {
    std::string error;
    if (!ResolveSimulateChoice(line.simulate_devices, ConfigFilePath(), simulate.emplace(), error)) {
      std::fprintf(stderr, "korvane: %s\n", error.c_str());
      return 2;
    }
  }
  if (line.doctor) return RunDoctorCommand(simulate);

  // Before the application object and the display: the window's first text needs it, ready by then.
  std::jthread fonts = DUI::StartFontWarmup();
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
  // The window's first control shown waits for the session bus (accessibility): connect meanwhile.
  std::jthread session_bus = platform::StartSessionBusWarmup();

  const int language_to_save = SelectUiLanguage();
  HidSetup hid;
  hid.simulate = simulate;
  hid.latency_us = line.simulate_latency_us;
  hid.faults = line.simulate_faults;
  hid.trace_file = TraceFileFrom(line.trace_file);
  if (simulate && line.simulate_keep)
    hid.keep_file = instance.Folder() / (ApplicationName() + "-virtual-mouse");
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
  // korvanectl's requests, run by the window's worker; declared before the window, so it outlives it.
  ToolRequests::Parts tool_parts;
  tool_parts.session = [&window_for_requests]() -> DeviceSession* {
    DeviceSessionHost* host = window_for_requests ? window_for_requests->SessionHost() : nullptr;
    return host ? &host->Session() : nullptr;
  };
  tool_parts.queue_task = [&window_for_requests](int code) { window_for_requests->QueueTask(code); };
  tool_parts.post_to_ui = [&window_for_requests](std::function<void()> fn) {
    window_for_requests->PostToUi(std::move(fn));
  };
  tool_parts.firmware_flashed = [&window_for_requests] {
    if (UpdateTasks* updates = window_for_requests->Updates()) updates->ForgetFirmwareCheck();
  };
  tool_parts.simulated = simulation.has_value();
  ToolRequests tool_requests(std::move(tool_parts));
  DeviceMainDlg::Services services;
  // The first start's writes: the worker makes them ahead of the connect that opens the store.
  services.on_worker_start = [language_to_save] {
    // The store reports its own failure later; without a home there is no folder to make.
    if (!GetAppDataFolder().empty()) CreateDirectoryTree(GetAppDataFolder() / "db");
    if (language_to_save != 0) platform::OptionStore::Default().SaveLanguage(language_to_save);
  };
  if (simulation) {
    services.simulated = simulation->api;  // plugging follows the virtual devices, not udev
    simulator_controls = std::make_unique<SimulatorControls>(*simulation, line.simulate_faults);
    services.debug_key = [controls = simulator_controls.get()](int key, unsigned modifiers) {
      return controls->HandleKey(key, modifiers);
    };
  }
  // The single-instance mark: from now on a second start brings this window forward, and korvanectl
  // hands its commands to it.
  services.on_ready = [&instance, &window_for_requests, &tool_requests] {
    auto on_activate = [&window_for_requests] {
      if (window_for_requests) window_for_requests->SetForegroundWindow();
    };
    auto on_ctl = [&tool_requests](const platform::InstanceRequest& request,
                                   platform::SingleInstance::Reply reply) {
      tool_requests.Submit(request.fields, [reply = std::move(reply)](int code, const CtlOutput& output) {
        reply({code, output.out, output.err});
      });
    };
    if (!instance.Listen(on_activate, on_ctl))
      Log(kLogWarn, "single instance: cannot listen on %s", instance.SocketFile().c_str());
  };
  auto window = std::make_unique<DeviceMainDlg>(std::move(services));
  window_for_requests = window.get();
  tool_requests.Register(window->Dispatcher());
  // From here the store may open: a logout or a kill must close it as the close button does. That end
  // runs no destructor, so the warm-up threads (long finished) are let go rather than left unjoined.
  platform::WatchTerminationSignals([&window_for_requests, &fonts, &session_bus](int) {
    for (std::jthread* warmup : {&fonts, &session_bus})
      if (warmup->joinable()) warmup->detach();
    window_for_requests->EndNow();
  });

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
