#include "session/device_session_tasks.h"

#include "base/log.h"
#include "session/device_discovery.h"
#include "session/device_page_sink.h"
#include "session/device_settings_io.h"
#include "session/device_settings_reply.h"
#include "transport/hid_device_manager.h"

namespace {
constexpr int kRemovalSettleMs = 500;
// Support staff search logs for the failure lines below, so they stay as they are.
constexpr char kReloadFailed[] = "获取鼠标数据异常";

void RefreshAfterRead(DeviceSession& session) {
  RefreshSettingPages(session);
  session.sink.RefreshPerformance();
}

// The device's settings read again for the removal and reload tasks; the pages follow a read that worked.
void ReadAndRefresh(DeviceSession& session) {
  if (!ReadDeviceSettings(session, SettingsRead::Full)) {
    Log(kLogInfo, "%s", kReloadFailed);
    return;
  }
  RefreshAfterRead(session);
}
}  // namespace

void LoadActiveDevice(DeviceSession& session, int pause_ms) {
  session.Pause(pause_ms);
  session.state.mouse_linked = false;
  // Opening the model's database (creating it and its profiles, on a first connect) waits for the disk,
  // and the settings reads need no store: the database opens on a helper thread while the mouse
  // answers, and everything that touches the store waits for it.
  UpdateDeviceList(session, StoreOpen::kInBackground);
  if (session.manager.GetConnection() == Connection::kNone) {
    session.state.store_opening.Finish();
    return;
  }
  const DeviceSettingsReply read = QueryDeviceSettings(session, SettingsRead::Full);
  session.state.store_opening.Finish();
  LoadProfiles(session);
  if (!ApplyDeviceSettings(session, SettingsRead::Full, read)) {
    // Nothing was read: the pages show what the store holds.
    RefreshSettingPages(session);
    Log(kLogInfo, "获取鼠标数据异常, 当前模式: %d", ModeOf(session.manager.GetConnection()));
    return;
  }
  RefreshAfterRead(session);
  if (session.services.check_firmware_update) session.services.check_firmware_update();
}

void RunConnectAtStart(DeviceSession& session) {
  RebuildDeviceList(session);
  LoadActiveDevice(session, 0);
}

void RunDeviceArrived(DeviceSession& session) {
  RebuildDeviceList(session);
  LoadActiveDevice(session, 1);
}

void RunDeviceRemoved(DeviceSession& session) {
  session.Pause(kRemovalSettleMs);
  session.state.mouse_linked = false;
  UpdateDeviceList(session);
  if (session.manager.GetConnection() == Connection::kNone) return;
  ReadAndRefresh(session);
}

void RunReloadSettings(DeviceSession& session) {
  LoadProfiles(session);
  RefreshSettingPages(session);
  ReadAndRefresh(session);
}

void RunWriteAllSettings(DeviceSession& session) {
  WriteAllSettings(session);
}
void RunWriteButtons(DeviceSession& session) {
  WriteButtons(session);
}
void RunWriteLighting(DeviceSession& session) {
  WriteLighting(session);
}
void RunWriteDpiStages(DeviceSession& session) {
  WriteDpiStages(session);
}
void RunWriteDpiColours(DeviceSession& session) {
  WriteDpiColours(session);
}
void RunWriteReportRate(DeviceSession& session) {
  WriteReportRate(session);
}
void RunWriteLiftOffAndSensor(DeviceSession& session) {
  WriteLiftOffAndSensor(session);
}
void RunWritePowerSaving(DeviceSession& session) {
  WritePowerSaving(session);
}
void RunReadLighting(DeviceSession& session) {
  ReadLighting(session);
}
void RunResetDpiStages(DeviceSession& session) {
  ResetDpiStages(session);
}
void RunFactoryReset(DeviceSession& session) {
  FactoryReset(session);
}
