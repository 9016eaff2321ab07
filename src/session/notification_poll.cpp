#include "session/notification_poll.h"

#include <array>
#include <span>

#include "base/log.h"
#include "base/text.h"
#include "protocol/command_set_reports.h"
#include "protocol/notification_reports.h"
#include "session/device_discovery.h"
#include "session/device_page_sink.h"
#include "session/device_settings_io.h"
#include "store/config_store.h"
#include "store/setting_keys.h"
#include "transport/command_report.h"
#include "transport/hid_device_manager.h"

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

bool PollActive(DeviceSession& session, PolledReport& report) {
  const std::shared_ptr<device::HidDevice> active = session.manager.GetActiveInterface();
  if (!active) return false;
  report.length = session.manager.ReadNotification(active, report.bytes, kActivePollTimeoutMs);
  report.mode = ModeOf(session.manager.GetConnection());
  return true;
}

void PollReceivers(DeviceSession& session, PolledReport& report) {
  const std::vector<HidDeviceEntry> entries = session.manager.GetEntries();
  for (size_t position = 0; position < entries.size(); ++position) {
    const HidDeviceEntry& entry = entries[position];
    if (entry.mode != kReceiverMode || !entry.device) continue;
    const int read = session.manager.ReadNotification(
        entry.device, std::span(report.bytes.data(), kCommandReportLength), kReceiverPollTimeoutMs);
    if (read <= 0) continue;
    report.length = read;
    report.device_type = entry.device_type;
    report.mode = entry.mode;
    if (report.bytes[0] == kLinkStateReport) HandleReceiverLink(session, position, report);
    return;
  }
}

// After the mouse went out of reach: ask the receivers of the device whether it is really gone.
void ReceiverStatusSweep(DeviceSession& session, int device_type) {
  for (const HidDeviceEntry& entry : session.manager.GetEntries()) {
    if (entry.mode != kReceiverMode || !entry.device || entry.device_type != device_type) continue;
    std::array<uint8_t, kCommandReportLength> buffer{};
    if (session.manager.ReadNotification(entry.device, buffer, kReceiverPollTimeoutMs) <= 0 ||
        buffer[0] != kLinkStateReport)
      continue;
    SetLinkState(session.manager, device_type, kReceiverMode,
                 buffer[1] == 1 ? LinkState::kReachable : LinkState::kReportedUnreachable);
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
    std::u16string value;
    session.store.GetConfig(
        profile, Utf8ToWide(setting_key::DpiStageValue(static_cast<size_t>(note.current_stage))), value);
    const int dpi = AtoI(value);
    session.sink.ShowDpiStage(note.current_stage, dpi);
    if (state.show_dpi_popup) session.sink.ShowDpiPopup(dpi);
  }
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
    RefreshSettingPages(session);
    if (ReadDeviceSettings(session, SettingsRead::Short)) RefreshSettingPages(session);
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

void PollNotification(DeviceSession& session) {
  PolledReport report;
  report.device_type = session.state.selected_device_type;
  if (!PollActive(session, report)) PollReceivers(session, report);
  if (report.length <= 0) return;

  const std::span<const uint8_t> bytes(report.bytes.data(), static_cast<size_t>(report.length));
  if (bytes[0] != 0) Log(kLogInfo, "%s", NotificationLogLine(bytes).c_str());
  const Notification note = DecodeNotification(bytes);
  if (note.kind == NotificationKind::DpiChanged) {
    OnDpiChanged(session, note);  // the mouse already made the change: nothing is sent
  } else if (note.kind == NotificationKind::LinkState) {
    OnLinkState(session, note, report);
  }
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
