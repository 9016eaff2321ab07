/*
 * Turns one stored profile into XML text and turns such a file back into store writes. Reading has
 * two stages: ParseProfileFile fills a ProfileFileContent in memory through the Read functions
 * without touching the store, then ImportProfile writes that content inside one batch. Reader and
 * writer share the element names, the order of the sections and kMouseKeys, so a change on one
 * side needs the same change on the other. The Read functions work on the document's current
 * element and must end at the level where they began.
 */
#include "exchange/profile_file.h"

#include <algorithm>
#include <array>
#include <map>

#include "base/files.h"
#include "base/text.h"
#include "exchange/file_values_p.h"
#include "store/config_store.h"
#include "store/setting_keys.h"
#include "store/setting_values.h"
#include "xml/xml_document.h"

using file_values::Decimal;
using file_values::Number;
using file_values::NumberIn;
using file_values::Text;

namespace {

constexpr int kMaxKeyCode = 20;  // the mouse's 21 button slots
constexpr int kMaxLightMode = 5;
constexpr int kMaxBrightness = 4;
constexpr int kMaxSpeed = 15;  // the device keeps it in four bits
constexpr int kDpiStages = 6;

// The performance settings a file carries, in the order written; each element is named after its key.
constexpr const char* kMouseKeys[] = {
    setting_key::kButtonResponseTime, setting_key::kReportRate, setting_key::kSensorFlag,
    setting_key::kLiftOffHeight,      setting_key::kScrollFlag, setting_key::kEsportsFlag,
    setting_key::kSleepLight,         setting_key::kMoveWakeUp, setting_key::kMoveCloseLight};

std::u16string Key(const char* key) {
  return Utf8ToWide(key);
}

template <size_t N>
bool OneOf(int value, const std::array<int, N>& choices) {
  return std::find(choices.begin(), choices.end(), value) != choices.end();
}

// The last return serves the kMouseKeys entries without a line of their own: kScrollFlag,
// kEsportsFlag, kMoveWakeUp and kMoveCloseLight. A key added to kMouseKeys with other values needs
// its own line here, or ReadMouse skips whatever is above 1.
bool MouseValueInRange(std::string_view key, int value) {
  static constexpr std::array<int, 7> kReportRates = {8, 4, 2, 1, 16, 32, 64};
  // The page's choices, and 1: the store's own default for a profile no device file filled.
  static constexpr std::array<int, 9> kSleepTimes = {6, 12, 30, 36, 60, 90, 120, 180, 1};
  if (key == setting_key::kButtonResponseTime) return value >= 4 && value <= 20;
  if (key == setting_key::kReportRate) return OneOf(value, kReportRates);
  if (key == setting_key::kSensorFlag) return value >= 0 && value <= 0xFF;
  if (key == setting_key::kLiftOffHeight) return value == 1 || value == 2;
  if (key == setting_key::kSleepLight) return OneOf(value, kSleepTimes);
  return value == 0 || value == 1;  // the on/off keys
}

// The value ranges of each assignment type, as the button page makes them.
bool KeyValuesInRange(int type, int value, int value2) {
  // An unknown type is refused by the default, so a new assignment type must be added here before
  // a file can carry it. Types that use a single value demand 0 as the second: type 3 with 4 and 0
  // passes, with 4 and 1 it fails.
  switch (type) {
    case 1:  // mouse function
      return value >= 1 && value <= 10 && value2 == 0;
    case 2:  // keyboard key: usage and modifier bits, one of them set
      return value >= 0 && value <= 0xFF && value2 >= 0 && value2 <= 0xFF && (value | value2) != 0;
    case 3:  // multimedia
      return value >= 1 && value <= 8 && value2 == 0;
    case 4:  // macro number
      return value >= 1 && value2 == 0;
    case 5:  // DPI function
      return value >= 1 && value <= 3 && value2 == 0;
    case 6:  // special function
      return value >= 1 && value <= 2 && value2 == 0;
    case 7:  // repeated click
      return value >= 5 && value <= 255 && value2 >= 0 && value2 <= 255;
    case 8:  // desktop function
      return value >= 1 && value <= 11 && value2 == 0;
    case 9:  // disabled
      return value == 1 && value2 == 0;
    default:
      return false;
  }
}

// Reads the attributes of the current item, which is taken whole or not at all, because a value
// means something only together with its type. Type, value and value2 are read without bounds
// here, since KeyValuesInRange picks the bounds by type. The fields profile and fn_layer are left
// for ImportProfile to fill.
std::optional<KeyAssignment> ReadKeyItem(const XmlDocument& xml) {
  const auto key_code = NumberIn(xml, u"key_code", 0, kMaxKeyCode);
  const auto type = Number(xml, u"macro_type");
  const auto value = Number(xml, u"macro_value");
  const auto value2 = Number(xml, u"macro_value2");
  const auto value3 = NumberIn(xml, u"macro_value3", 0, 0xFF);
  std::optional<std::u16string> desc = Text(xml, u"macro_desc");
  if (!key_code || !type || !value || !value2 || !value3 || !desc ||
      !KeyValuesInRange(*type, *value, *value2))
    return std::nullopt;
  KeyAssignment key;
  key.key_code = *key_code;
  key.macro_type = *type;
  key.macro_value = *value;
  key.macro_value2 = *value2;
  key.macro_value3 = *value3;
  key.macro_desc = std::move(*desc);
  return key;
}

// Whole or nothing, as in ReadKeyItem: fields filled before a bad attribute are dropped with the
// local light. The fields config_func and reserved are not read; ImportProfile takes them from the
// stored effect.
std::optional<LightEffect> ReadLightItem(const XmlDocument& xml) {
  LightEffect light;
  const std::pair<std::u16string_view, int*> colours[] = {
      {u"color_value1", &light.color_value1}, {u"color_value2", &light.color_value2},
      {u"color_value3", &light.color_value3}, {u"color_value4", &light.color_value4},
      {u"color_value5", &light.color_value5}, {u"color_value6", &light.color_value6},
      {u"color_value7", &light.color_value7}};
  for (auto [name, field] : colours) {
    const auto colour = NumberIn(xml, name, 0, file_values::kMaxColour);
    if (!colour) return std::nullopt;
    *field = *colour;
  }
  const auto mode = NumberIn(xml, u"light_mode", 0, kMaxLightMode);
  const auto brightness = NumberIn(xml, u"brightness", 0, kMaxBrightness);
  const auto speed = NumberIn(xml, u"speed", 0, kMaxSpeed);
  const auto direction = NumberIn(xml, u"direction", 0, 1);
  const auto colorful = NumberIn(xml, u"colorful", 0, 1);
  const auto colorindex = NumberIn(xml, u"colorindex", 0, 6);
  if (!mode || !brightness || !speed || !direction || !colorful || !colorindex) return std::nullopt;
  light.mode = *mode;
  light.brightness = *brightness;
  light.speed = *speed;
  light.direction = *direction;
  light.colorful = *colorful;
  light.colorindex = *colorindex;
  return light;
}

// The map keeps one assignment per button and sorts them by key_code: items for buttons 3, 1 and 3
// give two entries, 1 and then the second 3. The replaced item is not counted as skipped, and a
// bad later item leaves an earlier good one in place.
void ReadKeyItems(XmlDocument& xml, ProfileFileContent& out) {
  std::map<int, KeyAssignment> by_button;
  while (xml.FindElement(u"item")) {
    if (auto key = ReadKeyItem(xml)) {
      by_button[key->key_code] = std::move(*key);
    } else {
      ++out.skipped;
    }
  }
  for (auto& [code, key] : by_button) out.keys.push_back(std::move(key));
}

void ReadLightItems(XmlDocument& xml, ProfileFileContent& out) {
  std::map<int, LightEffect> by_mode;
  while (xml.FindElement(u"item")) {
    if (auto light = ReadLightItem(xml)) {
      by_mode[light->mode] = *light;
    } else {
      ++out.skipped;
    }
  }
  for (auto& [mode, light] : by_mode) out.lights.push_back(light);
}

// An empty value adds one to skipped and its key stays out of settings, so ImportProfile passes
// nothing to the store for it.
void AddSetting(ProfileFileContent& out, std::u16string key, std::optional<int> value) {
  if (!value) {
    ++out.skipped;
    return;
  }
  out.settings.emplace_back(std::move(key), Decimal(*value));
}

void ReadDpi(XmlDocument& xml, const ProfileFileLimits& limits, ProfileFileContent& out) {
  AddSetting(out, Key(setting_key::kDpiFlag), NumberIn(xml, u"dpi_flag", 1, kDpiStages));
  // Kept in a variable because it also bounds the index below, which counts from 0: a dpi_count of
  // 4 allows dpi_index 0 to 3. If the count was refused, the index may go up to 5.
  const auto count = NumberIn(xml, u"dpi_count", 1, kDpiStages);
  AddSetting(out, Key(setting_key::kDpiCount), count);
  AddSetting(out, Key(setting_key::kDpiIndex),
             NumberIn(xml, u"dpi_index", 0, count.value_or(kDpiStages) - 1));
  if (!xml.EnterElement()) return;
  for (int stage = 0; stage < kDpiStages; ++stage) {
    const std::u16string name = u"DPI" + Decimal(stage + 1);
    // A stage the file lacks is not counted as skipped; a stage that is there counts once for each
    // of its two values that is refused.
    if (!xml.FindElement(name)) continue;
    const auto k = static_cast<size_t>(stage);
    std::optional<int> dpi = NumberIn(xml, u"value", limits.dpi_minimum, limits.dpi_maximum);
    // The range is checked first, so the step function sees only values within the limits. With
    // the default limits 30000 is skipped, not lowered to 26000.
    if (dpi && limits.dpi_steps) dpi = limits.dpi_steps(*dpi);
    AddSetting(out, Key(setting_key::DpiStageValue(k)), dpi);
    AddSetting(out, Key(setting_key::DpiStageColour(k)), NumberIn(xml, u"color", 0, file_values::kMaxColour));
  }
  xml.LeaveElement();
}

void ReadMouse(XmlDocument& xml, ProfileFileContent& out) {
  if (!xml.EnterElement()) return;
  while (xml.FindElement(u"")) {
    const std::u16string name(xml.GetTagName());
    const auto known = std::find_if(std::begin(kMouseKeys), std::end(kMouseKeys),
                                    [&](const char* key) { return Key(key) == name; });
    std::optional<int> value = Number(xml, u"value");
    // The test for an unknown name must come first: known then points past the array and must not
    // be dereferenced.
    if (known == std::end(kMouseKeys) || !value || !MouseValueInRange(*known, *value)) {
      ++out.skipped;
      continue;
    }
    out.settings.emplace_back(name, Decimal(*value));
    // The two rates are one setting to the mouse; the store keeps them equal.
    if (std::string_view(*known) == setting_key::kReportRate)
      out.settings.emplace_back(Key(setting_key::kReportRateWireless), Decimal(*value));
  }
  xml.LeaveElement();
}

// Stored values are decimal text already; a key the profile lacks is written as 0.
std::u16string Setting(const ConfigMap& settings, const char* key) {
  return Decimal(SettingInt(settings, key));
}

}  // namespace

FileStatus ParseProfileFile(std::string_view bytes, const ProfileFileLimits& limits,
                            ProfileFileContent& out) {
  out = ProfileFileContent{};
  XmlDocument xml;
  if (!xml.LoadBytes(bytes)) return FileStatus::kMalformed;
  if (!xml.FindElement(u"profile") || !xml.EnterElement()) return FileStatus::kWrongRoot;
  // A profile root without profileinfo is accepted: the result is kOk with empty content.
  if (!xml.FindElement(u"profileinfo") || !xml.EnterElement()) return FileStatus::kOk;
  // The sections are looked for in the order ProfileFileText writes them, and each may be absent.
  // A section that was entered has to be left again, or the next one would be sought among its
  // children.
  if (xml.FindElement(u"keyitems") && xml.EnterElement()) {
    ReadKeyItems(xml, out);
    xml.LeaveElement();
  }
  if (xml.FindElement(u"Lightitems")) {
    // For a model without lights the section is passed over without counting anything; has_lights
    // stays false and ImportProfile leaves the stored effects alone.
    if (limits.lighting) {
      out.has_lights = true;
      out.light_mode = NumberIn(xml, u"lightmode", 0, kMaxLightMode);
      if (!out.light_mode) ++out.skipped;
      if (xml.EnterElement()) {
        ReadLightItems(xml, out);
        xml.LeaveElement();
      }
    }
  }
  if (xml.FindElement(u"Mouse_DPI")) ReadDpi(xml, limits, out);
  if (xml.FindElement(u"Mouse")) ReadMouse(xml, out);
  return FileStatus::kOk;
}

// EnterElement makes the elements that follow children of the one just added, so LeaveElement must
// close a section before its next sibling is added: without the call after the key items,
// Lightitems would end up inside keyitems.
std::u16string ProfileFileText(ConfigStore& store, int profile, std::u16string_view shown_name,
                               const ProfileFileLimits& limits) {
  KeyAssignmentList keys;
  store.ListKeyAssignments(profile, keys);
  ConfigMap settings;
  store.GetConfigs(profile, settings);

  XmlDocument xml;
  xml.SetText(file_values::kDeclaration);
  xml.AddElement(u"profile");
  xml.EnterElement();
  file_values::AddWith(xml, u"profileinfo", {{u"name", std::u16string(shown_name)}});
  xml.EnterElement();
  xml.AddElement(u"keyitems");
  xml.EnterElement();
  for (const auto& key : keys) {
    file_values::AddWith(xml, u"item",
                         {{u"key_code", Decimal(key->key_code)},
                          {u"macro_type", Decimal(key->macro_type)},
                          {u"macro_value", Decimal(key->macro_value)},
                          {u"macro_value2", Decimal(key->macro_value2)},
                          {u"macro_value3", Decimal(key->macro_value3)},
                          {u"macro_desc", key->macro_desc}});
  }
  xml.LeaveElement();
  // Without lights the section is left out altogether, not written empty, so an import of the file
  // elsewhere finds has_lights false and keeps that profile's effects.
  if (limits.lighting) {
    LightEffectList lights;
    store.ListLights(profile, lights);
    file_values::AddWith(xml, u"Lightitems", {{u"lightmode", Decimal(store.GetActiveLightMode(profile))}});
    xml.EnterElement();
    for (const auto& light : lights) {
      file_values::AddWith(xml, u"item",
                           {{u"light_mode", Decimal(light->mode)},
                            {u"brightness", Decimal(light->brightness)},
                            {u"speed", Decimal(light->speed)},
                            {u"direction", Decimal(light->direction)},
                            {u"colorful", Decimal(light->colorful)},
                            {u"colorindex", Decimal(light->colorindex)},
                            {u"color_value1", Decimal(light->color_value1)},
                            {u"color_value2", Decimal(light->color_value2)},
                            {u"color_value3", Decimal(light->color_value3)},
                            {u"color_value4", Decimal(light->color_value4)},
                            {u"color_value5", Decimal(light->color_value5)},
                            {u"color_value6", Decimal(light->color_value6)},
                            {u"color_value7", Decimal(light->color_value7)}});
    }
    xml.LeaveElement();
  }
  file_values::AddWith(xml, u"Mouse_DPI",
                       {{u"dpi_flag", Setting(settings, setting_key::kDpiFlag)},
                        {u"dpi_index", Setting(settings, setting_key::kDpiIndex)},
                        {u"dpi_count", Setting(settings, setting_key::kDpiCount)}});
  xml.EnterElement();
  for (int stage = 0; stage < kDpiStages; ++stage) {
    const auto k = static_cast<size_t>(stage);
    file_values::AddWith(xml, u"DPI" + Decimal(stage + 1),
                         {{u"value", Setting(settings, setting_key::DpiStageValue(k))},
                          {u"color", Setting(settings, setting_key::DpiStageColour(k))}});
  }
  xml.LeaveElement();
  xml.AddElement(u"Mouse");
  xml.EnterElement();
  // The key kReportRateWireless is not written, because ReadMouse sets it again from kReportRate.
  for (const char* key : kMouseKeys)
    file_values::AddWith(xml, Key(key), {{u"value", Setting(settings, key)}});
  return std::u16string(xml.GetText());
}

FileStatus ExportProfile(ConfigStore& store, int profile, std::u16string_view shown_name,
                         const ProfileFileLimits& limits, const std::filesystem::path& path) {
  XmlDocument xml;
  xml.SetText(ProfileFileText(store, profile, shown_name, limits));
  return xml.SaveFile(path) ? FileStatus::kOk : FileStatus::kNotSaved;
}

ImportResult ImportProfile(ConfigStore& store, int profile, const ProfileFileLimits& limits,
                           const std::filesystem::path& path) {
  std::string bytes;
  if (!ReadFileBytes(path, bytes, XmlDocument::kMaxFileBytes)) return {FileStatus::kUnreadable, 0};
  ProfileFileContent content;
  const FileStatus parsed = ParseProfileFile(bytes, limits, content);
  if (parsed != FileStatus::kOk) return {parsed, 0};

  // The profile is named after the file, without its extension (any, not only the last four
  // characters, so that "a.XML" and a name without one both come out right).
  // A file name is bytes, not necessarily UTF-8: one that is not keeps the profile's own name.
  std::u16string name = Utf8ToWide(path.stem().string());
  if (!file_values::IsStorableText(name)) {
    name.clear();
    ++content.skipped;
  }
  file_values::CutText(name);

  ConfigStore::Batch batch(store);
  // An empty name means no rename and counts as success. From here on each write is guarded by
  // stored, so after the first failure no further write is attempted.
  bool stored = name.empty() || store.RenameProfile(profile, name);
  // The old assignments go first, or those of buttons the file does not name would stay: with
  // buttons 1 to 5 assigned and a file holding 1 and 2, only 1 and 2 remain.
  stored = stored && store.DeleteKeyAssignments(profile);
  for (KeyAssignment& key : content.keys) {
    key.profile = profile;
    key.fn_layer = 0;
    stored = stored && store.SetKeyAssignment(key) > 0;
  }
  if (content.has_lights) {
    LightEffect existing;
    if (content.light_mode && store.GetLight(profile, *content.light_mode, existing)) {
      stored = stored && store.SetActiveLight(profile, *content.light_mode);
    } else if (content.light_mode) {
      ++content.skipped;  // a mode the profile does not have cannot become its active one
    }
    for (LightEffect& light : content.lights) {
      // An effect the profile lacks is not created: the modes are the model's.
      if (!store.GetLight(profile, light.mode, existing)) continue;
      // What the mode offers and its display text stay the profile's own.
      light.profile = profile;
      // ReadLightItem set neither field; without these copies UpdateLight would be handed their
      // defaults in place of the stored values.
      light.config_func = existing.config_func;
      light.reserved = existing.reserved;
      stored = stored && store.UpdateLight(light.mode, light);
    }
  }
  // A result that differs from the number of settings counts as a failure: with 20 settings, 19 is
  // not enough.
  stored = stored && store.SetConfigs(profile, content.settings) == static_cast<int>(content.settings.size());
  // Abandoning does not return at once: Commit is still called, and its result decides between
  // kNotStored and kOk, for a failed write and a failed commit alike.
  if (!stored) batch.Abandon();
  if (!batch.Commit()) return {FileStatus::kNotStored, content.skipped};
  return {FileStatus::kOk, content.skipped};
}
