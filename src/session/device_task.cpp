/*
 * Maps plain integer codes to tasks and names by searching kAllDeviceTasks, so that table decides
 * which codes count as known. The name lookup runs the same search first, and its switch sees only
 * listed values. A new task therefore needs its enumerator, a table entry and a case here.
 */
#include "session/device_task.h"

std::optional<DeviceTask> DeviceTaskFromCode(int code) {
  // The codes have gaps, so a range check and a cast would let 7 through as a task that does not
  // exist. Comparing with the listed values finds 8 as WriteLighting and leaves 7 as nullopt.
  for (DeviceTask task : kAllDeviceTasks) {
    if (static_cast<int>(task) == code) return task;
  }
  return std::nullopt;
}

const char* DeviceTaskName(int code) {
  std::optional<DeviceTask> task = DeviceTaskFromCode(code);
  if (!task) return "?";
  switch (*task) {
    case DeviceTask::ConnectAtStart:
      return "ConnectAtStart";
    case DeviceTask::DeviceArrived:
      return "DeviceArrived";
    case DeviceTask::DeviceRemoved:
      return "DeviceRemoved";
    case DeviceTask::ReloadSettings:
      return "ReloadSettings";
    case DeviceTask::WriteAllSettings:
      return "WriteAllSettings";
    case DeviceTask::WriteButtons:
      return "WriteButtons";
    case DeviceTask::WriteLighting:
      return "WriteLighting";
    case DeviceTask::WriteDpiStages:
      return "WriteDpiStages";
    case DeviceTask::WriteDpiColours:
      return "WriteDpiColours";
    case DeviceTask::WriteReportRate:
      return "WriteReportRate";
    case DeviceTask::WriteLiftOffAndSensor:
      return "WriteLiftOffAndSensor";
    case DeviceTask::WritePowerSaving:
      return "WritePowerSaving";
    case DeviceTask::ReadLighting:
      return "ReadLighting";
    case DeviceTask::ResetDpiStages:
      return "ResetDpiStages";
    case DeviceTask::FactoryReset:
      return "FactoryReset";
    case DeviceTask::ApplyPointerSettings:
      return "ApplyPointerSettings";
    case DeviceTask::CheckSoftwareUpdate:
      return "CheckSoftwareUpdate";
    case DeviceTask::CheckFirmwareUpdate:
      return "CheckFirmwareUpdate";
    case DeviceTask::DownloadSoftwareUpdate:
      return "DownloadSoftwareUpdate";
    case DeviceTask::DownloadAndFlashFirmware:
      return "DownloadAndFlashFirmware";
    case DeviceTask::ToolRequest:
      return "ToolRequest";
  }
  // Reached only by a task that is in the table but has no case above.
  return "?";
}
