// The command set as the tasks use it: reading the active device's settings into the current profile,
// sending each setting group of the current profile, the profile switch, the factory reset and the
// lighting read; plus the profile loading and model defaults the device load needs.
//
// Every function runs on the device worker, inside one task. Values come from the settings store at the
// moment the function runs. A write whose command is not acknowledged logs its group's failure line, runs
// OnCommandFailed and returns false; the stored settings are never changed by a failed write.
#pragma once

#include <array>

#include "session/device_session.h"
#include "session/store_opening.h"

enum class SettingsRead { Full, Short };

// Reads every setting group of the active device into the current profile, the first time its device
// type is seen in this run; later calls only take the device information. False only when the device is
// not reachable (no stored device information, or its link flag is 0); the failure routine has then run.
// The same as ApplyDeviceSettings(session, form, QueryDeviceSettings(session, form)).
bool ReadDeviceSettings(DeviceSession& session, SettingsRead form);

// What the device half of a settings read got (session/device_settings_reply.h).
struct DeviceSettingsReply;

// The device half: every report ReadDeviceSettings sends, in its order, without touching the store or
// the pages (the current lighting mode follows the mouse's answer, as during a read). A connect runs it
// while the model's database is still opening.
DeviceSettingsReply QueryDeviceSettings(DeviceSession& session, SettingsRead form);
// The rest, no report sent: the device information into the state and the battery and DPI limits
// shown, the failure routine when unreachable, the answers stored in the current profile (one
// transaction) and the firmware version shown. Returns as ReadDeviceSettings does.
bool ApplyDeviceSettings(DeviceSession& session, SettingsRead form, const DeviceSettingsReply& read);

// One write task each. WriteButtons first sends the pending macro (when the button page changed one).
bool WriteButtons(DeviceSession& session);
bool WriteLighting(DeviceSession& session);  // nothing sent (true) without lights or without a record
bool WriteDpiStages(DeviceSession& session);
bool WriteDpiColours(DeviceSession& session);
bool WriteReportRate(DeviceSession& session);
bool WriteLiftOffAndSensor(DeviceSession& session);
bool WritePowerSaving(DeviceSession& session);

// The SetMacro packets of one macro for button slot key_code. A macro too long for the packet count is
// not sent (logged); a packet that is not acknowledged does not stop the next one. False when nothing
// could be built.
bool SendMacro(DeviceSession& session, int key_code, int macro_id);

// Refreshes the button, DPI and lighting pages, then sends every group; each write runs even when an
// earlier one failed. The five setting groups after buttons and lighting take the profile's settings
// as one read found them. True when all were acknowledged.
bool WriteAllSettings(DeviceSession& session);

// Resets the device and every stored profile to the model's defaults; the lighting mode ends as 4.
// True when the device answered the reset command (the store is reset either way).
bool FactoryReset(DeviceSession& session);
// Lighting reset on the device, then its lighting effect read into the current profile.
void ReadLighting(DeviceSession& session);
// The model's default DPI stages into the current profile, then stages and colours sent.
void ResetDpiStages(DeviceSession& session);

// Writes the model's device-file defaults (DPI, and with with_performance the performance values) into
// the current profile, in one transaction, from the file as LoadDeviceModel read it. Nothing when the
// selected model's device file could not be read.
void WriteModelDefaults(DeviceSession& session, bool with_performance);

// Creates the four profiles with their defaults on a new database (profile 1 active) unless the
// database's open made them already (StoreOpening::Finish), then makes the active profile current and
// refreshes the profile list.
void LoadProfiles(DeviceSession& session);

// The four profiles of a new database: "<profile word> <n>", with the loaded model's defaults. Any
// thread (it reads the model under its lock).
FirstProfiles FirstProfilesOf(DeviceSessionState& state);

// Page refreshes as the tasks group them. The DPI refresh first takes the stored stage count and stage
// as what the page shows.
void RefreshDpiPage(DeviceSession& session);
// Buttons, macros, DPI, and lighting when the model has lights.
void RefreshSettingPages(DeviceSession& session);

// The battery widget and the device list entry of the selected type, from the stored battery values.
void ShowDeviceBattery(DeviceSession& session);

// Stores the default lighting records of a profile (one per enabled zone, as DefaultLightRecords gives
// them) and makes the default mode active. Used when a profile has no lighting records yet.
void AddDefaultLightRecords(ConfigStore& store, int profile, const std::array<bool, 6>& enabled_zones);

// The profile's default lighting records (AddDefaultLightRecords over the selected model's zones) when
// it has none yet; a profile that has them keeps them.
void EnsureLightRecords(ConfigStore& store, DeviceSessionState& state, int profile);
