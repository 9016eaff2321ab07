// What the device half of a settings read (QueryDeviceSettings) got from the mouse; none of it is in the
// session state or the store yet (ApplyDeviceSettings puts it there).
#pragma once

#include <optional>
#include <string>

#include "protocol/command_set_replies.h"
#include "store/config_records.h"

struct DeviceSettingsReply {
  int device_type = 0;             // the selected type when it was asked
  std::optional<DeviceInfo> info;  // the active interface's last device information
  bool groups_asked = false;       // linked, and this type not read before in this run
  ConfigValueList settings;        // of the groups that answered, in range
  // The DPI stages as decoded: they go to the store against the profile's stored values (WithStoredDpi),
  // which are known only once the store is open.
  std::optional<DpiStagesReply> dpi_stages;
  std::optional<LightEffectReply> light;
  // A full read asks the mouse its firmware version, by cable too; nullopt when it did not answer (some
  // mice tell it through their receiver only).
  bool firmware_asked = false;
  std::optional<std::string> firmware_version;
};
