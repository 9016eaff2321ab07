#include "session/device_settings_io.h"

#include <algorithm>
#include <optional>
#include <span>

#include "base/log.h"
#include "base/text.h"
#include "catalogue/language.h"
#include "catalogue/text_ids.h"
#include "protocol/button_encoding.h"
#include "protocol/command_set_replies.h"
#include "protocol/command_set_reports.h"
#include "protocol/lighting_defaults.h"
#include "protocol/macro_encoding.h"
#include "protocol/model_defaults.h"
#include "session/device_page_sink.h"
#include "session/device_settings_reply.h"
#include "session/device_value_ranges.h"
#include "session/notification_poll.h"
#include "session/store_opening.h"
#include "store/config_store.h"
#include "store/setting_keys.h"
#include "store/setting_values.h"
#include "transport/hid_device_manager.h"

namespace {

constexpr int kProfileCount = 4;
constexpr int kStoredProfileSlots = 5;  // the reset also clears the spare profile 5
constexpr int kFactoryLightMode = 4;

int GetInt(DeviceSession& session, const std::string& key) {
  return SettingInt(session.store, session.state.current_profile, key);
}

// The current profile's settings as one query gives them, for a write that needs several keys.
class ProfileSettings {
 public:
  explicit ProfileSettings(DeviceSession& session) {
    session.store.GetConfigs(session.state.current_profile, values_);
  }
  // As GetInt: 0 for a key the profile lacks.
  int Int(const std::string& key) const { return SettingInt(values_, key); }

 private:
  ConfigMap values_;
};

void AppendSettings(ConfigValueList& out, const std::vector<SettingValue>& settings) {
  for (const SettingValue& setting : settings)
    out.emplace_back(Utf8ToWide(setting.key), Utf8ToWide(setting.value));
}

// What a mouse answered goes to the store only where it is a value the mouse may hold.
void AppendDecoded(ConfigValueList& out, const std::vector<SettingValue>& decoded) {
  AppendSettings(out, KeepSettingsInRange(decoded));
}

// One transaction for all of them.
void StoreSettings(DeviceSession& session, const std::vector<SettingValue>& settings) {
  ConfigValueList values;
  AppendSettings(values, settings);
  session.store.SetConfigs(session.state.current_profile, values);
}

std::span<const uint8_t> Answer(const CommandReport& report) {
  return {report.bytes.data(), report.length};
}

bool Send(DeviceSession& session, CommandReport& report) {
  return session.manager.SendCommand(report.data(), report.size());
}

// What the log says when a write is not acknowledged. Support staff search logs for these texts, so
// they stay as they are, the code and all (lift-off and sensor say 0x02). The DPI stages had no line of
// their own; theirs follows the same shape.
constexpr char kButtonsFailed[] = "0x09: 设置按键功能失败";
constexpr char kMacroFailed[] = "0x08: 设置按键宏数据失败!";
constexpr char kLightingFailed[] = "0x05: 设置灯光模式失败";
constexpr char kReportRateFailed[] = "0x02: 设置回报率失败";
constexpr char kDpiStagesFailed[] = "0x03: SetDpiStages was not acknowledged";
constexpr char kDpiColoursFailed[] = "0x04: 设置鼠标DPI颜色数据失败";
constexpr char kLiftOffAndSensorFailed[] = "0x02: 设置高级参数失败";
constexpr char kPowerSavingFailed[] = "0x07: 设置睡眠时间、移动关闭灯效使能";
// The receiver answers for a mouse that is switched off or out of its reach.
constexpr char kMouseNotLinked[] = "无线设备未连接";

// A write: an unanswered command is logged with failure_line, runs the failure routine and leaves the
// store as it is.
bool SendWrite(DeviceSession& session, CommandReport report, const char* failure_line) {
  if (Send(session, report)) return true;
  Log(kLogInfo, "%s", failure_line);
  OnCommandFailed(session);
  return false;
}

// A lighting answer, when it decodes and is in range.
std::optional<LightEffectReply> DecodeLightInRange(const CommandReport& reply) {
  std::optional<LightEffectReply> light = DecodeLightEffect(Answer(reply));
  if (light && !LightEffectInRange(*light)) light.reset();
  return light;
}

std::optional<CommandReport> SendRead(DeviceSession& session, CommandCode code) {
  CommandReport report = BuildReadRequest(code);
  if (!Send(session, report)) return std::nullopt;
  return report;
}

// The stored device information of the interface traffic goes to; nullopt when it was never read.
std::optional<DeviceInfo> ActiveDeviceInfo(DeviceSession& session) {
  const std::shared_ptr<device::HidDevice> active = session.manager.GetActiveInterface();
  if (!active) return std::nullopt;
  for (const HidDeviceEntry& entry : session.manager.GetEntries()) {
    if (entry.device != active || entry.device_id.empty()) continue;
    return DecodeDeviceInfo(std::span<const uint8_t>(entry.identity_answer.data(), kCommandReportLength));
  }
  return std::nullopt;
}

void StoreLightEffect(DeviceSession& session, const LightEffectReply& light) {
  const int profile = session.state.current_profile;
  session.state.light_mode = light.mode;
  ConfigStore::Batch batch(session.store);
  // A profile without lighting records yet (a new database) gets its defaults first, as the lighting
  // page would create them: otherwise the effect the mouse runs is dropped here, and the page's
  // defaults make another one active and send it on the next lighting write.
  if (session.state.lighting_supported) EnsureLightRecords(session.store, session.state, profile);
  session.store.SetActiveLight(profile, light.mode);
  LightEffect record;
  if (!session.store.GetLight(profile, light.mode, record)) return;
  record.brightness = light.brightness;
  record.speed = light.speed;
  session.store.UpdateLight(light.mode, record);
}

bool ReadLightEffectInto(DeviceSession& session) {
  const std::optional<CommandReport> reply = SendRead(session, CommandCode::GetLightEffect);
  if (!reply) return false;
  const std::optional<LightEffectReply> light = DecodeLightInRange(*reply);
  if (!light) return false;
  StoreLightEffect(session, *light);
  return true;
}

// What the group reads decoded goes into the reply, and to the store together once the device has
// answered them all: one transaction, and the store's lock never held while a report travels. A group
// that did not answer or did not decode adds nothing, so its stored values stay.
void ReadSettingGroups(DeviceSession& session, int sensor_id, DeviceSettingsReply& read) {
  if (auto reply = SendRead(session, CommandCode::GetReportRate)) {
    if (auto rate = DecodeReportRate(Answer(*reply))) AppendDecoded(read.settings, ReportRateSettings(*rate));
  }
  if (auto reply = SendRead(session, CommandCode::GetDpiStages)) {
    read.dpi_stages = DecodeDpiStages(Answer(*reply), sensor_id);
  }
  if (auto reply = SendRead(session, CommandCode::GetDpiColours)) {
    if (auto colours = DecodeDpiColours(Answer(*reply)))
      AppendDecoded(read.settings, DpiColourSettings(*colours));
  }
  // A model without lights is not asked: whatever it answers is no effect of its own.
  if (session.state.lighting_supported) {
    if (auto reply = SendRead(session, CommandCode::GetLightEffect)) {
      read.light = DecodeLightInRange(*reply);
      if (read.light) session.state.light_mode = read.light->mode;
    }
  }
  if (auto reply = SendRead(session, CommandCode::GetLiftOffAndSensor)) {
    if (auto lift = DecodeLiftOffAndSensor(Answer(*reply)))
      AppendDecoded(read.settings, LiftOffAndSensorSettings(*lift));
  }
  if (auto reply = SendRead(session, CommandCode::GetPowerSaving)) {
    if (auto power = DecodePowerSaving(Answer(*reply)))
      AppendDecoded(read.settings, PowerSavingSettingValues(*power));
  }
}

// The stages' values the profile holds, which a stage the mouse holds as written keeps.
std::array<int, kDpiStagesSent> StoredDpiStages(DeviceSession& session) {
  const ProfileSettings stored(session);
  std::array<int, kDpiStagesSent> values{};
  for (size_t k = 0; k < values.size(); ++k) values[k] = stored.Int(setting_key::DpiStageValue(k));
  return values;
}

void StoreReadGroups(DeviceSession& session, const DeviceSettingsReply& read) {
  ConfigValueList settings = read.settings;
  if (read.dpi_stages && read.info) {
    const DpiStagesReply stages =
        WithStoredDpi(*read.dpi_stages, read.info->sensor_id, StoredDpiStages(session));
    AppendDecoded(settings, DpiStagesSettingValues(stages));
  }
  ConfigStore::Batch batch(session.store);
  session.store.SetConfigs(session.state.current_profile, settings);
  if (read.light) StoreLightEffect(session, *read.light);
}

std::optional<std::string> ReadFirmwareVersion(DeviceSession& session) {
  const std::optional<CommandReport> reply = SendRead(session, CommandCode::GetFirmwareVersion);
  if (!reply) return std::nullopt;
  return DecodeFirmwareVersion(Answer(*reply));
}

// An empty version: the mouse told none; over the cable the line says it is not available there.
void ShowFirmwareVersion(DeviceSession& session, const std::string& version) {
  session.state.firmware_version = version;
  std::u16string label = GetLanText(text_id::kMouseFirmware);
  if (!version.empty()) {
    label += u": " + Utf8ToWide(FirmwareVersionForDisplay(version));
  } else if (session.manager.GetConnection() == Connection::kCable) {
    label += u": " + GetLanText(text_id::kFirmwareNotOverCable);
  }
  session.sink.ShowFirmwareVersion(label, GetLanText(text_id::kLatestVersion));
}

ModelDefaultsInput DefaultsInputOf(const DeviceDescription& description) {
  ModelDefaultsInput input;
  if (description.dpi) {
    DpiInfoDefaults dpi;
    dpi.default_dpi = description.dpi->default_dpi;
    dpi.dpi_count = description.dpi->dpi_count;
    for (size_t k = 0; k < dpi.stages.size(); ++k) {
      const DeviceDpiStage& stage = description.dpi->stages[k];
      if (!stage.present) continue;
      dpi.stages[k] = DpiStageDefault{stage.value, stage.colour};
    }
    input.dpi_info = dpi;
  }
  const DevicePerformanceDefaults& performance = description.performance;
  input.performance = {performance.report_rate,     performance.sleep_light, performance.move_wakeup,
                       performance.move_closelight, performance.lod,         performance.button_respondtime};
  return input;
}

void CreateDefaultLights(DeviceSession& session) {
  std::array<bool, 6> enabled{};
  {
    std::lock_guard lock(session.state.model_mutex);
    if (session.state.description.light_zones) enabled = *session.state.description.light_zones;
  }
  AddDefaultLightRecords(session.store, session.state.current_profile, enabled);
}

void SendResetLighting(DeviceSession& session, LightingReset which) {
  CommandReport report = BuildResetLighting(which);
  Send(session, report);  // the device's answer to a reset carries nothing the program uses
}

}  // namespace

void ShowDeviceBattery(DeviceSession& session) {
  DeviceSessionState& state = session.state;
  session.sink.SetBattery(state.battery_second, state.battery_first);
  state.device_list.SetDeviceBattery(state.selected_device_type, state.battery_first, state.battery_second);
  session.sink.SetDeviceList(state.device_list);
}

DeviceSettingsReply QueryDeviceSettings(DeviceSession& session, SettingsRead form) {
  DeviceSettingsReply read;
  read.device_type = session.state.selected_device_type;
  read.info = ActiveDeviceInfo(session);
  if (!read.info || read.info->link_flag == 0) return read;
  if (session.state.devices_read.count(read.device_type) > 0) return read;
  read.groups_asked = true;
  CommandReport begin = BuildBeginSettingsRead();
  Send(session, begin);  // what the device does with it is its own matter
  ReadSettingGroups(session, read.info->sensor_id, read);
  if (form == SettingsRead::Full) {
    read.firmware_asked = true;
    read.firmware_version = ReadFirmwareVersion(session);
  }
  return read;
}

bool ApplyDeviceSettings(DeviceSession& session, SettingsRead form, const DeviceSettingsReply& read) {
  DeviceSessionState& state = session.state;
  const bool full = form == SettingsRead::Full;
  if (full) {
    // Until the device has answered, the battery shows full rather than a stale or empty level.
    session.sink.SetBattery(state.battery_second, 100);
    state.device_list.SetDeviceBattery(read.device_type, state.battery_first, 100);
    session.sink.SetDeviceList(state.device_list);
    state.mouse_linked = false;
  }
  if (read.info) {
    const DeviceInfo& info = *read.info;
    state.sensor_id = info.sensor_id;
    state.dpi_limits = DpiLimitsForSensor(info.sensor_id, !full);
    session.sink.SetDpiLimits(state.dpi_limits);
    state.report_rate_level = ReportRateLevel(info.report_rate_capability);
    state.battery_first = info.battery_first;
    state.battery_second = info.battery_second;
    state.mouse_linked = info.link_flag != 0;
    ShowDeviceBattery(session);
  }
  if (!state.mouse_linked) {
    Log(kLogInfo, "%s", kMouseNotLinked);
    OnCommandFailed(session);
    return false;
  }
  if (!read.groups_asked) return true;
  state.devices_read.insert(read.device_type);
  StoreReadGroups(session, read);
  if (read.firmware_asked) ShowFirmwareVersion(session, read.firmware_version.value_or(""));
  return true;
}

bool ReadDeviceSettings(DeviceSession& session, SettingsRead form) {
  return ApplyDeviceSettings(session, form, QueryDeviceSettings(session, form));
}

namespace {

// The setting-group writes from one reading of the profile's settings.
bool SendReportRate(DeviceSession& session, const ProfileSettings& stored) {
  return SendWrite(session, BuildSetReportRate(stored.Int(setting_key::kReportRate)), kReportRateFailed);
}

bool SendDpiStages(DeviceSession& session, const ProfileSettings& stored) {
  DpiStagesSettings settings;
  settings.dpi_index = stored.Int(setting_key::kDpiIndex);
  settings.dpi_count = stored.Int(setting_key::kDpiCount);
  for (int k = 0; k < kDpiStagesSent; ++k) settings.values[k] = stored.Int(setting_key::DpiStageValue(k));
  return SendWrite(session, BuildSetDpiStages(session.state.sensor_id, settings), kDpiStagesFailed);
}

bool SendDpiColours(DeviceSession& session, const ProfileSettings& stored) {
  std::array<int, kDpiStagesSent> colours{};
  for (int k = 0; k < kDpiStagesSent; ++k) colours[k] = stored.Int(setting_key::DpiStageColour(k));
  return SendWrite(session, BuildSetDpiColours(colours), kDpiColoursFailed);
}

bool SendLiftOffAndSensor(DeviceSession& session, const ProfileSettings& stored) {
  return SendWrite(
      session,
      BuildSetLiftOffAndSensor(stored.Int(setting_key::kLiftOffHeight), stored.Int(setting_key::kSensorFlag)),
      kLiftOffAndSensorFailed);
}

bool SendPowerSaving(DeviceSession& session, const ProfileSettings& stored) {
  PowerSavingSettings settings;
  settings.sleep_light = stored.Int(setting_key::kSleepLight);
  settings.move_wakeup = stored.Int(setting_key::kMoveWakeUp);
  settings.move_closelight = stored.Int(setting_key::kMoveCloseLight);
  settings.button_respondtime = stored.Int(setting_key::kButtonResponseTime);
  return SendWrite(session, BuildSetPowerSaving(settings), kPowerSavingFailed);
}

}  // namespace

bool WriteReportRate(DeviceSession& session) {
  return SendWrite(session, BuildSetReportRate(GetInt(session, setting_key::kReportRate)), kReportRateFailed);
}

bool WriteDpiStages(DeviceSession& session) {
  return SendDpiStages(session, ProfileSettings(session));
}

bool WriteDpiColours(DeviceSession& session) {
  return SendDpiColours(session, ProfileSettings(session));
}

bool WriteLiftOffAndSensor(DeviceSession& session) {
  return SendLiftOffAndSensor(session, ProfileSettings(session));
}

bool WritePowerSaving(DeviceSession& session) {
  return SendPowerSaving(session, ProfileSettings(session));
}

bool WriteLighting(DeviceSession& session) {
  if (!session.state.lighting_supported) return true;
  const int profile = session.state.current_profile;
  const int mode = session.state.light_mode;
  session.store.SetActiveLight(profile, mode);
  LightEffect record;
  if (!session.store.GetLight(profile, mode, record)) return true;
  LightEffectSettings settings;
  settings.mode = mode;
  settings.brightness = record.brightness;
  settings.speed = record.speed;
  settings.colours = {record.color_value1, record.color_value2, record.color_value3, record.color_value4,
                      record.color_value5, record.color_value6, record.color_value7};
  return SendWrite(session, BuildSetLightEffect(settings), kLightingFailed);
}

bool SendMacro(DeviceSession& session, int key_code, int macro_id) {
  MacroEventList events;
  session.store.ListMacroEvents(macro_id, events);
  std::vector<MacroEventValue> values;
  for (const auto& event : events) values.push_back({event->type, event->value});
  std::vector<uint8_t> payload;
  EncodeMacro(static_cast<uint8_t>(key_code), values, payload);
  std::vector<CommandReport> reports;
  if (!BuildSetMacroReports(payload, reports)) {
    Log(kLogWarn, "macro %d for button %d not sent: it does not fit the mouse", macro_id, key_code);
    return false;
  }
  for (CommandReport& report : reports) {
    if (!Send(session, report)) Log(kLogInfo, "%s", kMacroFailed);
  }
  return true;
}

bool WriteButtons(DeviceSession& session) {
  DeviceSessionState& state = session.state;
  const int profile = state.current_profile;
  MacroList macros;
  session.store.ListMacros(macros);

  if (state.macro_changed && state.pending_macro_button != -1) {
    KeyAssignmentList assignments;
    session.store.ListKeyAssignments(profile, assignments);
    for (const auto& assignment : assignments) {
      if (assignment->key_code != state.pending_macro_button || assignment->macro_type != 4) continue;
      auto macro = std::find_if(macros.begin(), macros.end(),
                                [&](const auto& m) { return m->macro_id == assignment->macro_value; });
      if (macro != macros.end()) SendMacro(session, assignment->key_code, (*macro)->macro_id);
      break;
    }
  }
  state.macro_changed = false;
  state.pending_macro_button = -1;
  if (const int resent = state.resend_macro.exchange(0); resent > 0) {
    const bool known =
        std::any_of(macros.begin(), macros.end(), [&](const auto& m) { return m->macro_id == resent; });
    KeyAssignmentList assignments;
    if (known) session.store.ListKeyAssignments(profile, assignments);
    for (const auto& assignment : assignments)
      if (assignment->macro_type == 4 && assignment->macro_value == resent)
        SendMacro(session, assignment->key_code, resent);
  }

  KeyAssignmentList stored;
  session.store.ListKeyAssignments(profile, stored);
  std::vector<ButtonAssignment> assignments;
  for (const auto& a : stored)
    assignments.push_back({a->key_code, a->macro_type, a->macro_value, a->macro_value2});
  std::vector<MacroPlayInfo> plays;
  for (const auto& m : macros) plays.push_back({m->macro_id, m->play_type, m->play_times});
  return SendWrite(session, BuildSetButtons(BuildButtonTable(assignments, plays)), kButtonsFailed);
}

bool WriteAllSettings(DeviceSession& session) {
  session.sink.RefreshButtons();
  RefreshDpiPage(session);
  const bool lights = session.state.lighting_supported;
  if (lights) session.sink.RefreshLighting();
  // A profile switch must not leave the performance controls showing the previous profile.
  session.sink.RefreshPerformance();
  bool all = WriteButtons(session);
  if (lights) all = WriteLighting(session) && all;
  // One reading of the settings serves the five group writes: the writes do not change them.
  const ProfileSettings stored(session);
  all = SendDpiStages(session, stored) && all;
  all = SendDpiColours(session, stored) && all;
  all = SendReportRate(session, stored) && all;
  all = SendLiftOffAndSensor(session, stored) && all;
  all = SendPowerSaving(session, stored) && all;
  return all;
}

// The defaults of the loaded model's device file, as LoadDeviceModel parsed it; nullopt when the
// selected model's file could not be read.
std::optional<ModelDefaults> LoadedModelDefaults(DeviceSessionState& state, bool with_performance) {
  std::lock_guard lock(state.model_mutex);
  if (!state.device_file_loaded) return std::nullopt;
  return ModelDefaultSettings(DefaultsInputOf(state.description), with_performance);
}

std::optional<ModelDefaults> LoadedModelDefaults(DeviceSession& session, bool with_performance) {
  return LoadedModelDefaults(session.state, with_performance);
}

void StoreModelDefaults(DeviceSession& session, const ModelDefaults& defaults) {
  StoreSettings(session, defaults.settings);
}

void WriteModelDefaults(DeviceSession& session, bool with_performance) {
  if (const std::optional<ModelDefaults> defaults = LoadedModelDefaults(session, with_performance))
    StoreModelDefaults(session, *defaults);
}

FirstProfiles FirstProfilesOf(DeviceSessionState& state) {
  FirstProfiles first;
  const std::string word = WideToUtf8(GetLanText(text_id::kProfileWord));
  for (int n = 1; n <= kProfileCount; ++n)
    first.names.push_back(Utf8ToWide(Format("%s %d", word.c_str(), n)));
  // The model's defaults go into the new rows as they are written: no second write of each.
  if (const std::optional<ModelDefaults> defaults = LoadedModelDefaults(state, true))
    AppendSettings(first.values, defaults->settings);
  if (state.lighting_supported) {
    std::lock_guard lock(state.model_mutex);
    first.light_zones = state.description.light_zones.value_or(std::array<bool, 6>{});
  }
  return first;
}

void LoadProfiles(DeviceSession& session) {
  ConfigStore& store = session.store;
  ProfileList profiles;
  if (store.ListProfiles(profiles) < 1)
    CreateFirstProfiles(store, [&] { return FirstProfilesOf(session.state); });
  int active = store.GetActiveProfile();
  if (active < 1) {
    store.SetActiveProfile(1);
    active = store.GetActiveProfile();
  }
  // A store that cannot say (not open) leaves the first profile current rather than profile 0.
  session.state.current_profile = active >= 1 ? active : 1;
  session.sink.RefreshProfiles();
}

void RefreshDpiPage(DeviceSession& session) {
  session.state.shown_dpi_count = GetInt(session, setting_key::kDpiCount);
  session.state.shown_dpi_index = GetInt(session, setting_key::kDpiIndex);
  session.sink.RefreshDpi();
}

void RefreshSettingPages(DeviceSession& session) {
  session.sink.RefreshButtons();
  session.sink.RefreshMacros();
  RefreshDpiPage(session);
  if (session.state.lighting_supported) session.sink.RefreshLighting();
}

bool FactoryReset(DeviceSession& session) {
  DeviceSessionState& state = session.state;
  CommandReport reset = BuildResetDevice();
  const bool taken = Send(session, reset);  // the answer's content carries nothing the program uses

  LoadProfiles(session);
  if (const std::optional<ModelDefaults> defaults = LoadedModelDefaults(session, true)) {
    ConfigStore::Batch batch(session.store);
    for (int profile = 1; profile <= kProfileCount; ++profile) {
      state.current_profile = profile;
      StoreModelDefaults(session, *defaults);
    }
  }
  // The mouse starts over on its first profile: the store makes it the active one as well, or the next
  // start would open on the profile that was active before the reset while the window shows profile 1.
  state.current_profile = 1;
  session.store.SetActiveProfile(1);
  session.sink.RefreshProfiles();

  const bool lights = state.lighting_supported;
  for (int profile = 1; profile <= kStoredProfileSlots; ++profile)
    session.store.DeleteKeyAssignments(profile);
  if (lights) {
    for (int profile = 1; profile <= kStoredProfileSlots; ++profile) session.store.DeleteLights(profile);
    CreateDefaultLights(session);
  }

  session.sink.RefreshButtons();
  session.sink.RefreshMacros();
  WriteModelDefaults(session, true);
  RefreshDpiPage(session);

  if (!lights) return taken;
  session.Pause(100);
  SendResetLighting(session, LightingReset::Factory);
  session.Pause(100);
  if (const std::optional<CommandReport> reply = SendRead(session, CommandCode::GetLightEffect)) {
    if (const std::optional<LightEffectReply> light = DecodeLightInRange(*reply)) {
      state.light_mode = light->mode;
      session.store.SetActiveLight(state.current_profile, light->mode);
      if (light->mode != kFactoryLightMode) {
        session.Pause(50);
        SendResetLighting(session, LightingReset::Factory);
        state.light_mode = kFactoryLightMode;
        session.store.SetActiveLight(state.current_profile, kFactoryLightMode);
      }
    }
  }
  session.sink.RefreshLighting();
  return taken;
}

void ReadLighting(DeviceSession& session) {
  SendResetLighting(session, LightingReset::BeforeRead);
  session.Pause(100);
  ReadLightEffectInto(session);
  if (session.state.lighting_supported) session.sink.RefreshLighting();
}

void ResetDpiStages(DeviceSession& session) {
  WriteModelDefaults(session, false);
  RefreshDpiPage(session);
  WriteDpiStages(session);
  WriteDpiColours(session);
}

void AddDefaultLightRecords(ConfigStore& store, int profile, const std::array<bool, 6>& enabled_zones) {
  // The records and the active mark are one commit, not one per record.
  ConfigStore::Batch batch(store);
  for (const LightDefaultRecord& def : DefaultLightRecords(enabled_zones)) {
    LightEffect record;
    record.profile = profile;
    record.name = def.name;
    record.mode = def.mode;
    record.brightness = def.brightness;
    record.speed = def.speed;
    record.direction = def.direction;
    record.colorful = def.colorful;
    record.colorindex = def.colorindex;
    record.color_value1 = def.colours[0];
    record.color_value2 = def.colours[1];
    record.color_value3 = def.colours[2];
    record.color_value4 = def.colours[3];
    record.color_value5 = def.colours[4];
    record.color_value6 = def.colours[5];
    record.color_value7 = def.colours[6];
    record.config_func = def.config_func;
    record.reserved = def.reserved;
    record.status = def.status;
    store.AddLight(record);
  }
  store.SetActiveLight(profile, kDefaultActiveLightMode);
}

void EnsureLightRecords(ConfigStore& store, DeviceSessionState& state, int profile) {
  if (store.CountLights(profile) >= 1) return;
  std::array<bool, 6> zones{};
  {
    std::lock_guard lock(state.model_mutex);
    if (state.description.light_zones) zones = *state.description.light_zones;
  }
  AddDefaultLightRecords(store, profile, zones);
}
