#include "session/notification_poll.h"

#include <array>
#include <chrono>
#include <span>
#include <vector>

#include "base/log.h"
#include "base/text.h"
#include "catalogue/device_catalogue.h"
#include "protocol/command_set_reports.h"
#include "protocol/notification_reports.h"
#include "session/device_discovery.h"
#include "session/device_page_sink.h"
#include "session/device_settings_io.h"
#include "session/device_task.h"
#include "store/config_store.h"
#include "store/setting_keys.h"
#include "store/setting_values.h"
#include "transport/command_report.h"
#include "transport/hid_device_manager.h"
#include "transport/input_wait.h"

namespace {

struct PolledReport {
  std::array<uint8_t, kLongCommandReportLength> bytes{};
  int length = 0;
  int device_type = 0;
  int mode = 0;
};

void SetLinkState(HidDeviceManager& manager, int device_type, int mode, LinkState link_state) {
  manager.UpdateEntries([&](HidDeviceEntry& entry) {
    if (entry.device_type == device_type && entry.mode == mode) entry.state = link_state;
  });
  // Which interface is active depends on the receivers' states.
  manager.ClearActiveInterface();
}

// A receiver told us about its mouse before any device was active: follow the mouse's identity.
void HandleReceiverLink(DeviceSession& session, size_t position, PolledReport& report) {
  HidDeviceManager& manager = session.manager;
  const std::vector<HidDeviceEntry> entries = manager.GetEntries();
  if (position >= entries.size()) return;
  HidDeviceEntry entry = entries[position];
  LinkState link_state = LinkState::kUnreachable;
  if (report.bytes[1] == 1) {
    link_state = LinkState::kReachable;
    entry.state = LinkState::kReachable;
    IdentifyEntry(session, entry);  // on failure id and type stay as they were, the link state at 1
  }
  manager.UpdateEntry(position, [&](HidDeviceEntry& stored) {
    stored.state = link_state;
    stored.identity_answer = entry.identity_answer;
    stored.device_id = entry.device_id;
    stored.device_type = entry.device_type;
  });
  report.device_type = entry.device_type;
  SetLinkState(manager, entry.device_type, entry.mode, link_state);
}

// Waits until one of devices has a report, or one of wake is readable, or timeout_ms passed. A
// notification that a command's wait kept is there already: nothing is waited for then.
device::InputWaitResult WaitForReports(DeviceSession& session, std::span<device::HidDevice* const> devices,
                                       std::span<const int> wake, int timeout_ms) {
  device::InputWaitResult kept;
  for (device::HidDevice* device : devices) kept.ready.push_back(session.manager.HasKeptNotification(device));
  if (kept.AnyReady()) return kept;
  return device::WaitForInput(devices, wake, timeout_ms);
}

// The idle wait: also ends for a wake-up of the worker or a change of the active interface.
device::InputWaitResult WaitIdle(DeviceSession& session, std::span<device::HidDevice* const> devices) {
  std::vector<int> wake = session.services.wake_descriptors;
  wake.push_back(session.manager.ActiveChangedDescriptor());
  return WaitForReports(session, devices, wake, session.services.idle_wait_limit_ms);
}

bool PollActive(DeviceSession& session, PolledReport& report) {
  const std::shared_ptr<device::HidDevice> active = session.manager.GetActiveInterface();
  if (!active) return false;
  report.mode = ModeOf(session.manager.GetConnection());
  device::HidDevice* const devices[] = {active.get()};
  if (WaitIdle(session, devices).ready[0])
    report.length = session.manager.ReadNotification(active, report.bytes, 0);
  return true;
}

void PollReceivers(DeviceSession& session, PolledReport& report) {
  // The copies keep the interfaces open while the wait runs.
  const std::vector<HidDeviceEntry> entries = session.manager.GetEntries();
  std::vector<size_t> positions;
  std::vector<device::HidDevice*> receivers;
  for (size_t position = 0; position < entries.size(); ++position) {
    if (entries[position].mode != kReceiverMode || !entries[position].device) continue;
    positions.push_back(position);
    receivers.push_back(entries[position].device.get());
  }
  // Even with no receiver: waiting for a wake-up beats returning at once and spinning.
  const device::InputWaitResult wait = WaitIdle(session, receivers);
  for (size_t i = 0; i < receivers.size(); ++i) {
    if (!wait.ready[i]) continue;
    const int read = session.manager.ReadNotification(
        entries[positions[i]].device, std::span(report.bytes.data(), kCommandReportLength), 0);
    if (read <= 0) continue;
    const HidDeviceEntry& entry = entries[positions[i]];
    report.length = read;
    report.device_type = entry.device_type;
    report.mode = entry.mode;
    if (report.bytes[0] == kLinkStateReport) HandleReceiverLink(session, positions[i], report);
    return;
  }
}

// After the mouse went out of reach: ask the receivers of the device whether it is really gone. Each
// receiver's first report within the sweep's time counts.
void ReceiverStatusSweep(DeviceSession& session, int device_type) {
  std::vector<std::shared_ptr<device::HidDevice>> receivers;
  for (const HidDeviceEntry& entry : session.manager.GetEntries()) {
    if (entry.mode == kReceiverMode && entry.device && entry.device_type == device_type)
      receivers.push_back(entry.device);
  }
  using Clock = std::chrono::steady_clock;
  const Clock::time_point deadline = Clock::now() + std::chrono::milliseconds(kReceiverSweepTimeoutMs);
  while (!receivers.empty()) {
    const auto left = std::chrono::ceil<std::chrono::milliseconds>(deadline - Clock::now()).count();
    if (left <= 0) break;
    std::vector<device::HidDevice*> waited;
    for (const auto& receiver : receivers) waited.push_back(receiver.get());
    const device::InputWaitResult wait = WaitForReports(session, waited, {}, static_cast<int>(left));
    if (!wait.AnyReady()) break;
    std::vector<std::shared_ptr<device::HidDevice>> silent;
    for (size_t i = 0; i < receivers.size(); ++i) {
      if (!wait.ready[i]) {
        silent.push_back(receivers[i]);
        continue;
      }
      std::array<uint8_t, kCommandReportLength> buffer{};
      if (session.manager.ReadNotification(receivers[i], buffer, 0) <= 0 || buffer[0] != kLinkStateReport)
        continue;
      SetLinkState(session.manager, device_type, kReceiverMode,
                   buffer[1] == 1 ? LinkState::kReachable : LinkState::kReportedUnreachable);
    }
    receivers = std::move(silent);
  }
}

void OnDpiChanged(DeviceSession& session, const Notification& note) {
  DeviceSessionState& state = session.state;
  // A mouse has at most kDpiStagesSent stages and its current one is among them; anything else is a
  // garbled report that must not reach the store or select a stage that does not exist.
  if (note.stage_count < 1 || note.stage_count > kDpiStagesSent || note.current_stage >= note.stage_count) {
    Log(kLogWarn, "DPI notification ignored: stage %d of %d stages", note.current_stage, note.stage_count);
    return;
  }
  const int profile = state.current_profile;
  if (note.stage_count != state.shown_dpi_count) {
    state.shown_dpi_count = note.stage_count;
    session.store.SetConfig(profile, Utf8ToWide(setting_key::kDpiCount), IntToWide(note.stage_count));
    session.sink.ShowDpiStageCount(note.stage_count);
  }
  if (note.current_stage != state.shown_dpi_index) {
    state.shown_dpi_index = note.current_stage;
    session.store.SetConfig(profile, Utf8ToWide(setting_key::kDpiIndex), IntToWide(note.current_stage));
    const int dpi = SettingInt(session.store, profile,
                               setting_key::DpiStageValue(static_cast<size_t>(note.current_stage)));
    session.sink.ShowDpiStage(note.current_stage, dpi);
    if (state.show_dpi_popup) session.sink.ShowDpiPopup(dpi);
  }
}

// A mouse of the catalogue whose model is not the one loaded: one that was out of reach during the
// connect was never identified, so neither its device file nor its database was opened.
bool ModelNotLoadedFor(DeviceSessionState& state, int device_type) {
  if (device_type <= 0 || !FindModelByType(state.catalogue.models, device_type)) return false;
  std::lock_guard lock(state.model_mutex);
  return device_type != state.selected_device_type || !state.device_file_loaded;
}

void OnLinkState(DeviceSession& session, const Notification& note, const PolledReport& report) {
  DeviceSessionState& state = session.state;
  Log(kLogInfo, "上报dongle和设备的连接状态: %d", report.bytes[3]);
  session.sink.ClosePopups();
  const int device_type = report.device_type;
  if (note.reachable) {
    state.link_up = true;
    session.sink.ShowDevicePages(true);
    session.sink.SetConnection(report.mode == kReceiverMode ? Connection::kReceiver : Connection::kCable);
    const int list_mode = report.mode == kReceiverMode ? kReceiverMode : kCableMode;
    state.device_list.SetDeviceState(device_type, list_mode, 1);
    session.sink.SetDeviceList(state.device_list);
    SetLinkState(session.manager, device_type, report.mode, LinkState::kReachable);
    if (ModelNotLoadedFor(state, device_type)) {
      // The short read would fail without a model, and the pages would stay empty: the whole connect
      // loads it and reads the mouse.
      if (session.services.queue_task)
        session.services.queue_task(static_cast<int>(DeviceTask::DeviceArrived));
    } else {
      RefreshSettingPages(session);
      if (ReadDeviceSettings(session, SettingsRead::Short)) RefreshSettingPages(session);
    }
  } else {
    state.link_up = false;
    session.sink.SetConnection(Connection::kNone);
    session.sink.ShowDevicePages(false);
    state.device_list.SetDeviceState(device_type, 1, 0);
    SetLinkState(session.manager, device_type, report.mode, LinkState::kUnreachable);
    ReceiverStatusSweep(session, state.selected_device_type);
    session.sink.StopMacroRecording();
    const bool none_online = state.device_list.GetOnlineDevCount() < 1;
    session.sink.SetDeviceList(state.device_list);
    session.sink.ShowNoDevicePanels(none_online);
    session.sink.ShowDeviceList(!none_online);
  }
  if (note.battery_first != 0) session.sink.SetBattery(note.battery_first, note.battery_second);
}

}  // namespace

bool PollNotification(DeviceSession& session) {
  // Cleared before the interface to wait on is chosen: a change after this point ends the wait.
  session.manager.ClearActiveChanged();
  PolledReport report;
  report.device_type = session.state.selected_device_type;
  if (!PollActive(session, report)) PollReceivers(session, report);
  if (report.length <= 0) return false;

  const std::span<const uint8_t> bytes(report.bytes.data(), static_cast<size_t>(report.length));
  if (bytes[0] != 0) Log(kLogInfo, "%s", NotificationLogLine(bytes).c_str());
  const Notification note = DecodeNotification(bytes);
  if (note.kind == NotificationKind::DpiChanged) {
    OnDpiChanged(session, note);  // the mouse already made the change: nothing is sent
  } else if (note.kind == NotificationKind::LinkState) {
    OnLinkState(session, note, report);
  }
  return true;
}

void OnCommandFailed(DeviceSession& session) {
  HidDeviceManager& manager = session.manager;
  DeviceSessionState& state = session.state;
  if (manager.GetConnection() != Connection::kReceiver) return;
  session.sink.ClosePopups();
  state.device_list.SetDeviceState(state.selected_device_type, 1, 1);
  session.sink.SetDeviceList(state.device_list);
  if (state.link_up) return;
  const bool receiver = manager.GetConnection() == Connection::kReceiver;
  const int mode = receiver ? kReceiverMode : kCableMode;
  session.sink.SetConnection(receiver ? Connection::kReceiver : Connection::kCable);
  state.device_list.SetDeviceState(kShortDeviceIdType, mode, 1);
  session.sink.SetDeviceList(state.device_list);
  state.link_up = true;
}
