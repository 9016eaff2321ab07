// list and show: what the devices are and what a profile holds.
#include <algorithm>
#include <mutex>
#include <optional>
#include <string>

#include "base/text.h"
#include "cli/button_rules.h"
#include "cli/ctl_commands.h"
#include "cli/ctl_json.h"
#include "cli/lighting_rules.h"
#include "cli/mouse_reach.h"
#include "cli/value_rules.h"
#include "session/device_settings_io.h"
#include "store/config_store.h"
#include "store/setting_keys.h"
#include "store/setting_values.h"
#include "transport/hid_device_manager.h"

namespace {

constexpr int kStagesShown = 6;

// The high byte is printed before the point and the low byte after it, both in hexadecimal: 0x0123
// gives "1.23" and 0x0205 gives "2.05". Bits above the lowest sixteen are dropped.
std::string ReleaseText(int release) {
  return Format("%X.%02X", (release >> 8) & 0xFF, release & 0xFF);
}

// The report rate in Hz of a stored code; 0 for a code no rate has.
int RateHz(int code) {
  for (const auto& [hz, rate_code] : ReportRates(7)) {
    if (rate_code == code) return hz;
  }
  return 0;
}

// Looks the stored value up in the SleepChoices table in reverse. A value that is not in the table
// gives 0, not the nearest choice.
int SleepMinutes(int stored) {
  for (const auto& [minutes, value] : SleepChoices()) {
    if (value == stored) return minutes;
  }
  return 0;
}

// A device as list and show print it, in text and in JSON alike. The strings are already UTF-8,
// and the defaults stand for a device of which nothing is known yet: battery 0, not linked.
struct ShownDevice {
  std::string model;
  std::string connection;
  std::string version;
  int battery = 0;
  bool linked = false;
};

// Gathers the selected device from two sources: the session state has the model name, battery and
// link flag, while the device manager has the connection and its release number. A release number
// the manager cannot give leaves `version` empty.
ShownDevice Selected(CtlTarget& ctl) {
  DeviceSessionState& state = ctl.State();
  ShownDevice shown;
  {
    // The lock covers just the copy of the name, so it is not held during the manager calls and
    // the reach check below.
    std::lock_guard lock(state.model_mutex);
    shown.model = WideToUtf8(state.current_model_name);
  }
  const Connection connection = ctl.Session().manager.GetConnection();
  shown.connection = ConnectionName(connection);
  const std::optional<int> release = ctl.Session().manager.GetReleaseNumber(ModeOf(connection));
  shown.version = release ? ReleaseText(*release) : "";
  shown.battery = state.battery_second;
  // The link flag is the last device information's; a receiver that reported its mouse gone since has
  // the last word.
  shown.linked = state.mouse_linked && CheckMouseReach(ctl.Session()) == MouseReach::kReachable;
  return shown;
}

std::string DeviceJson(const ShownDevice& device) {
  // JsonString supplies the quotes, which is why its %s placeholders stand bare. The temporaries
  // behind each c_str() live until the whole Format expression ends, so the pointers stay valid
  // for the call.
  return Format("{\"model\": %s, \"connection\": %s, \"version\": %s, \"battery\": %d, \"linked\": %s}",
                JsonString(device.model).c_str(), JsonString(device.connection).c_str(),
                JsonString(device.version).c_str(), device.battery, device.linked ? "true" : "false");
}

std::string JsonStrings(const std::vector<std::string>& texts) {
  std::string json;
  // An empty `json` marks the first element, which takes no separator. That works because a quoted
  // string is never empty, even for an empty text: two empty texts still give ["", ""].
  for (const std::string& text : texts) json += (json.empty() ? "" : ", ") + JsonString(text);
  return "[" + json + "]";
}

std::vector<ButtonShown> ProfileButtons(CtlTarget& ctl, int profile) {
  std::vector<DeviceButton> buttons;
  {
    // The button list is copied under the lock and the store is read after its release, so
    // model_mutex is not held across database calls.
    std::lock_guard lock(ctl.State().model_mutex);
    buttons = ctl.State().description.buttons;
  }
  KeyAssignmentList stored;
  ctl.Session().store.ListKeyAssignments(profile, stored);
  MacroList macros;
  ctl.Session().store.ListMacros(macros);
  return ShownButtons(buttons, stored, macros);
}

// nullopt for a mouse without lights.
std::optional<LightingShown> ProfileLighting(CtlTarget& ctl, int profile) {
  // Tested ahead of EnsureLightRecords, so that showing a mouse without lights does not create
  // lighting rows for it.
  if (!ctl.State().lighting_supported) return std::nullopt;
  ConfigStore& store = ctl.Session().store;
  // A profile the lighting page never showed gets the defaults the page would give it.
  EnsureLightRecords(store, ctl.State(), profile);
  LightEffectList effects;
  store.ListLights(profile, effects);
  const int mode = store.GetActiveLightMode(profile);
  for (const auto& effect : effects)
    if (effect->mode == mode) return ShownLighting(*effect, effects);
  // Reached when no stored effect has the active mode. The output then reads the same as for a
  // mouse without lights: null in JSON, "none" in text.
  return std::nullopt;
}

std::string ButtonsJson(const std::vector<ButtonShown>& buttons) {
  std::string json;
  for (size_t i = 0; i < buttons.size(); ++i) {
    const ButtonShown& button = buttons[i];
    // Numbers count from 1, in the order of the model's buttons. A button without words gets null
    // for "set", which a script can tell apart from a list.
    json += Format("%s\n  {\"number\": %zu, \"name\": %s, \"function\": %s, \"set\": %s}", i ? "," : "",
                   i + 1, JsonString(button.name).c_str(), JsonString(button.function).c_str(),
                   button.words.empty() ? "null" : JsonStrings(button.words).c_str());
  }
  return "[" + json + "]";
}

std::string JsonNumber(const std::optional<int>& number) {
  return number ? std::to_string(*number) : "null";
}

// Brightness and speed are optional, and an absent one is written as null, since a 0 would read as
// a real setting.
std::string LightingJson(const std::optional<LightingShown>& lighting) {
  if (!lighting) return "null";
  return Format("{\"effect\": %s, \"brightness\": %s, \"speed\": %s, \"colours\": %s, \"set\": %s}",
                JsonString(lighting->effect).c_str(), JsonNumber(lighting->brightness).c_str(),
                JsonNumber(lighting->speed).c_str(), JsonStrings(lighting->colours).c_str(),
                lighting->words.empty() ? "null" : JsonStrings(lighting->words).c_str());
}

std::string ButtonsText(const std::vector<ButtonShown>& buttons) {
  if (buttons.empty()) return "buttons   none\n";
  std::string text;
  for (size_t i = 0; i < buttons.size(); ++i) {
    // The label stands on the first row only. Later rows start with ten spaces, the width of the
    // label column that RunShow uses for its other lines, so the buttons line up beneath each
    // other.
    text += Format("%s%zu %s: %s\n", i == 0 ? "buttons   " : "          ", i + 1, buttons[i].name.c_str(),
                   buttons[i].function.c_str());
  }
  return text;
}

}  // namespace

// Goes through the device list once per connection, so a model present by cable and by receiver
// makes two entries. The selected entry takes its link and battery from Selected, the others from
// the list item.
int RunList(CtlTarget& ctl, const CtlOptions& options, CtlOutput& output) {
  if (std::string error = ctl.Connect(options.read_settings); !error.empty()) {
    // No device is an answer for list, not a failure: a script asks to find out. So is a mouse out of
    // its receiver's reach: it is listed, not linked.
    if (ctl.Session().manager.GetConnection() == Connection::kNone) {
      output.out += options.json ? "[]\n" : "no device found\n";
      return kExitOk;
    }
    // An out-of-reach mouse falls through to the listing below. Any other reason Connect gave,
    // such as a mouse that was not identified, ends the command with its error.
    if (CheckMouseReach(ctl.Session()) != MouseReach::kOutOfReach) return CtlFail(output, kExitDevice, error);
  }
  const ShownDevice selected = Selected(ctl);
  // The window's card goes dark for a receiver whose mouse left, but the receiver is still plugged in.
  const bool receiver_alone = ctl.Session().manager.GetConnection() == Connection::kReceiver &&
                              !ctl.Session().manager.GetActiveInterface();
  std::string text = options.json ? "[" : "";
  bool first = true;
  for (const DeviceListItem& item : ctl.State().device_list.items) {
    for (int mode : {kCableMode, kReceiverMode}) {
      const int state = mode == kCableMode ? item.cable_state : item.wireless_state;
      // Brings back the receiver entry that its state of 0 would drop. With cable_state 0,
      // wireless_state 0 and receiver_alone true, the cable pass is skipped and the receiver pass
      // goes on, but only for the selected device type.
      const bool away =
          receiver_alone && mode == kReceiverMode && item.device_type == ctl.State().selected_device_type;
      if (state == 0 && !away) continue;
      ShownDevice device;
      device.model = WideToUtf8(item.name);
      device.connection = mode == kCableMode ? "cable" : "receiver";
      const std::optional<int> release = ctl.Session().manager.GetReleaseNumber(mode);
      device.version = release ? ReleaseText(*release) : "";
      // Both parts are needed: a mouse plugged in both ways has two entries of one type, and only
      // the one in use is selected. The comparison relies on ConnectionName giving the same words,
      // "cable" and "receiver", as are set above.
      const bool is_selected =
          item.device_type == ctl.State().selected_device_type && device.connection == selected.connection;
      device.linked = is_selected ? selected.linked : state == static_cast<int>(LinkState::kReachable);
      // A battery level is the linked mouse's: a receiver without its mouse has none to tell.
      device.battery = !device.linked ? 0 : is_selected ? selected.battery : item.battery_second;
      if (options.json) {
        text += (first ? "" : ", ") + DeviceJson(device);
      } else {
        const std::string battery = device.linked ? Format("battery %d%%", device.battery) : "no battery";
        // Tabs separate the fields. The selected mark is an extra sixth field at the end, so the
        // first five keep their places for a script that splits the line.
        text += Format("%s\t%s\tversion %s\t%s\t%s%s\n", device.model.c_str(), device.connection.c_str(),
                       device.version.c_str(), battery.c_str(), device.linked ? "linked" : "not linked",
                       is_selected ? "\t(selected)" : "");
      }
      // Set only after an entry was written, so skipped ones do not leave a leading comma in the
      // JSON array.
      first = false;
    }
  }
  if (options.json) text += "]\n";
  output.out += text;
  return kExitOk;
}

int RunShow(CtlTarget& ctl, const CtlOptions& options, CtlOutput& output) {
  if (std::string error = ctl.Connect(options.read_settings); !error.empty()) {
    return CtlFail(output, kExitDevice, error);
  }
  ConfigStore& store = ctl.Session().store;
  // A profile given as an option is shown without being made current; with none given, the current
  // one is shown.
  const int profile = options.profile > 0 ? options.profile : ctl.State().current_profile.load();
  ConfigMap settings;
  // The number of settings read doubles as the test for existence: a profile without a single
  // setting is reported as not there.
  if (store.GetConfigs(profile, settings) == 0) {
    return CtlFail(output, kExitUsage, Format("profile %d: no such profile (1 to 4)", profile));
  }
  std::u16string name;
  store.GetProfileName(profile, name);

  const int count = SettingInt(settings, setting_key::kDpiCount);
  // The stored index counts from 0 and the shown stage from 1, so a stored 2 is printed as current
  // 3.
  const int current = SettingInt(settings, setting_key::kDpiIndex) + 1;
  // The stages in use, not every stored one: the values past the count are kept for when it grows.
  std::string stages;
  // The count comes from the store, so it is clamped before it picks keys: 9 reads six stages, and
  // -1 reads none.
  for (int k = 0; k < std::clamp(count, 0, kStagesShown); ++k) {
    const int dpi = SettingInt(settings, setting_key::DpiStageValue(static_cast<size_t>(k)));
    // The separator already suits the output: "800, 1600" goes between the brackets of a JSON
    // array, "800 1600" into the text line.
    stages += (k == 0 ? "" : options.json ? ", " : " ") + std::to_string(dpi);
  }
  const int rate = RateHz(SettingInt(settings, setting_key::kReportRate));
  const int liftoff = SettingInt(settings, setting_key::kLiftOffHeight);
  const int sensor = SettingInt(settings, setting_key::kSensorFlag);
  const int response = SettingInt(settings, setting_key::kButtonResponseTime);
  const int sleep = SleepMinutes(SettingInt(settings, setting_key::kSleepLight));
  const bool wake = SettingInt(settings, setting_key::kMoveWakeUp) == 1;
  const bool lightsoff = SettingInt(settings, setting_key::kMoveCloseLight) == 1;
  const ShownDevice device = Selected(ctl);
  const std::vector<ButtonShown> buttons = ProfileButtons(ctl, profile);
  // This can add default lighting rows to the profile, so show is not a pure read of the store.
  const std::optional<LightingShown> lighting = ProfileLighting(ctl, profile);

  std::string text;
  if (options.json) {
    // Every setting read is also given under its stored key as unconverted text, so a script can
    // reach values that have no field of their own, or see the code behind a rate shown as 0.
    std::string raw;
    for (const auto& [key, value] : settings) {
      raw += (raw.empty() ? "" : ", ") + JsonString(WideToUtf8(key)) + ": " + JsonString(WideToUtf8(value));
    }
    // Arguments are matched to placeholders by position, here and in the text form below. A new
    // field needs its argument at the same place in the list, and a string needs c_str().
    text = Format(
        "{\"device\": %s, \"profile\": %d, \"name\": %s, \"active\": %s,\n"
        " \"dpi\": {\"count\": %d, \"current\": %d, \"stages\": [%s]},\n"
        " \"rate\": %d, \"liftoff\": %d, \"sensor\": %d, \"response\": %d, \"sleep\": %d, \"wake\": %s,"
        " \"lightsoff\": %s,\n \"buttons\": %s,\n \"lighting\": %s,\n \"settings\": {%s}}\n",
        DeviceJson(device).c_str(), profile, JsonString(WideToUtf8(name)).c_str(),
        profile == ctl.State().current_profile ? "true" : "false", count, current, stages.c_str(), rate,
        liftoff, sensor, response, sleep, wake ? "true" : "false", lightsoff ? "true" : "false",
        ButtonsJson(buttons).c_str(), LightingJson(lighting).c_str(), raw.c_str());
  } else {
    text = Format(
        "device    %s (%s, version %s)\n"
        "profile   %d %s%s\n"
        "dpi       %d stages, current %d: %s\n"
        "rate      %d Hz\n"
        "liftoff   %d mm\n"
        "sensor    %d\n"
        "response  %d\n"
        "sleep     %d min\n"
        "wake      %s\n"
        "lightsoff %s\n",
        device.model.c_str(), device.connection.c_str(), device.version.c_str(), profile,
        WideToUtf8(name).c_str(), profile == ctl.State().current_profile ? " (active)" : "", count, current,
        stages.c_str(), rate, liftoff, sensor, response, sleep, wake ? "on" : "off",
        lightsoff ? "on" : "off");
    text += ButtonsText(buttons);
    text += "lighting  " + (lighting ? lighting->text : std::string("none")) + "\n";
  }
  output.out += text;
  return kExitOk;
}
