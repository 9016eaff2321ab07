// The integer codes of the units of device and network work that the UI thread queues and the device
// worker runs one at a time. Codes travel as plain ints (the queue holds whatever was queued); only the
// values below have a handler, every other value is consumed and ignored.
#pragma once

#include <optional>

enum class DeviceTask : int {
  ConnectAtStart = 1,
  DeviceArrived = 2,
  DeviceRemoved = 3,
  ReloadSettings = 4,
  WriteAllSettings = 5,
  WriteButtons = 6,
  WriteLighting = 8,
  WriteDpiStages = 9,
  WriteDpiColours = 10,
  WriteReportRate = 11,
  WriteLiftOffAndSensor = 12,
  WritePowerSaving = 13,
  ReadLighting = 17,
  ResetDpiStages = 18,
  FactoryReset = 20,
  ApplyPointerSettings = 22,
  CheckSoftwareUpdate = 23,
  CheckFirmwareUpdate = 24,
  DownloadSoftwareUpdate = 26,
  DownloadAndFlashFirmware = 27,
  // A korvanectl command handed to the window: run whole, as one task, over the window's session.
  ToolRequest = 28,
};

// Every code that has a handler, in ascending order.
inline constexpr DeviceTask kAllDeviceTasks[] = {
    DeviceTask::ConnectAtStart,
    DeviceTask::DeviceArrived,
    DeviceTask::DeviceRemoved,
    DeviceTask::ReloadSettings,
    DeviceTask::WriteAllSettings,
    DeviceTask::WriteButtons,
    DeviceTask::WriteLighting,
    DeviceTask::WriteDpiStages,
    DeviceTask::WriteDpiColours,
    DeviceTask::WriteReportRate,
    DeviceTask::WriteLiftOffAndSensor,
    DeviceTask::WritePowerSaving,
    DeviceTask::ReadLighting,
    DeviceTask::ResetDpiStages,
    DeviceTask::FactoryReset,
    DeviceTask::ApplyPointerSettings,
    DeviceTask::CheckSoftwareUpdate,
    DeviceTask::CheckFirmwareUpdate,
    DeviceTask::DownloadSoftwareUpdate,
    DeviceTask::DownloadAndFlashFirmware,
    DeviceTask::ToolRequest,
};

// The task of a code; nullopt for a code outside the table.
std::optional<DeviceTask> DeviceTaskFromCode(int code);

// The task's name as written above ("ConnectAtStart"); "?" for a code outside the table.
const char* DeviceTaskName(int code);
