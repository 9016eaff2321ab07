/*
 * Turns a stored setting into an int: both overloads look the key up as wide text and hand IntOf a
 * pointer, where null means no row and selects the fallback.
 */
#include "store/setting_values.h"

#include "base/text.h"
#include "store/config_store.h"

namespace {
int IntOf(const std::u16string* text, int fallback) {
  return text ? AtoI(*text) : fallback;
}
}  // namespace

int SettingInt(const ConfigMap& settings, std::string_view key, int fallback) {
  const auto found = settings.find(Utf8ToWide(key));
  return IntOf(found == settings.end() ? nullptr : &found->second, fallback);
}

int SettingInt(ConfigStore& store, int profile, std::string_view key, int fallback) {
  std::u16string text;
  return IntOf(store.GetConfig(profile, Utf8ToWide(key), text) ? &text : nullptr, fallback);
}
