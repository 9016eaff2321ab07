// The bodies of the DeviceTask handlers that talk to the mouse, as plain functions the dispatcher's
// owner registers (code in the comment). Each does what its task does and nothing more; results show
// in the store, on the pages (DevicePageSink) and in the log.
//
// Device worker only, one at a time.
#pragma once

#include "session/device_session.h"

// Pause, clear the link flag, refresh the device list and, when the selected type is connected, read the
// device's settings (while the model's database opens), load the profiles, store what was read and
// refresh the pages from the store, then run the firmware check; when the device does not answer, the
// pages show the stored settings and there is no check.
void LoadActiveDevice(DeviceSession& session, int pause_ms);

void RunConnectAtStart(DeviceSession& session);         // 1
void RunDeviceArrived(DeviceSession& session);          // 2
void RunDeviceRemoved(DeviceSession& session);          // 3
void RunReloadSettings(DeviceSession& session);         // 4
void RunWriteAllSettings(DeviceSession& session);       // 5
void RunWriteButtons(DeviceSession& session);           // 6
void RunWriteLighting(DeviceSession& session);          // 8
void RunWriteDpiStages(DeviceSession& session);         // 9
void RunWriteDpiColours(DeviceSession& session);        // 10
void RunWriteReportRate(DeviceSession& session);        // 11
void RunWriteLiftOffAndSensor(DeviceSession& session);  // 12
void RunWritePowerSaving(DeviceSession& session);       // 13
void RunReadLighting(DeviceSession& session);           // 17
void RunResetDpiStages(DeviceSession& session);         // 18
void RunFactoryReset(DeviceSession& session);           // 20
