// GNOME and the other desktops that read org.gnome.desktop.peripherals.mouse, through GIO's GSettings
// (the same store the desktop's own settings panel writes; the compositor applies changes as they come).
#include <algorithm>
#include <cstring>
#include <mutex>

#include "base/log.h"
#include "platform/gio_library_p.h"
#include "platform/pointer_settings.h"

namespace platform {

namespace {

constexpr char kMouseSchema[] = "org.gnome.desktop.peripherals.mouse";
constexpr char kSpeedKey[] = "speed";
constexpr char kProfileKey[] = "accel-profile";
constexpr char kDoubleClickKey[] = "double-click";

using internal::GioLibrary;

class GSettingsPointerSettings : public PointerSettings {
 public:
  GSettingsPointerSettings(const GioLibrary& gio, GSettings* settings, GSettingsSchema* schema)
      : gio_(gio), settings_(settings), schema_(schema) {}
  ~GSettingsPointerSettings() override {
    gio_.object_unref(settings_);
    gio_.settings_schema_unref(schema_);
  }

  std::string Desktop() const override { return "GSettings"; }

  bool Supports(PointerOption option) const override {
    switch (option) {
      case PointerOption::kSpeed:
        return HasKey(kSpeedKey);
      case PointerOption::kPrecision:
        return HasKey(kProfileKey);
      case PointerOption::kDoubleClick:
        return HasKey(kDoubleClickKey);
      case PointerOption::kWheelLines:
      case PointerOption::kPageScroll:
        return false;  // the schema has no scroll distance; the toolkit decides it
    }
    return false;
  }

  PointerState Read() override {
    std::lock_guard lock(mutex_);
    PointerState state;
    if (HasKey(kSpeedKey)) state.speed = SpeedFromUnitScale(gio_.settings_get_double(settings_, kSpeedKey));
    if (HasKey(kProfileKey)) {
      char* profile = gio_.settings_get_string(settings_, kProfileKey);
      // 'default' leaves it to the device, and for a mouse that means adaptive acceleration.
      state.precision = std::strcmp(profile, "flat") != 0;
      gio_.free(profile);
    }
    if (HasKey(kDoubleClickKey)) state.double_click_ms = gio_.settings_get_int(settings_, kDoubleClickKey);
    return state;
  }

  bool SetSpeed(int speed) override {
    if (!HasKey(kSpeedKey)) return false;
    std::lock_guard lock(mutex_);
    return Written(gio_.settings_set_double(settings_, kSpeedKey, SpeedToUnitScale(speed)), kSpeedKey);
  }

  bool SetPrecision(bool on) override {
    if (!HasKey(kProfileKey)) return false;
    std::lock_guard lock(mutex_);
    return Written(gio_.settings_set_string(settings_, kProfileKey, on ? "adaptive" : "flat"), kProfileKey);
  }

  bool SetWheelLines(int) override { return false; }

  bool SetDoubleClickTime(int milliseconds) override {
    if (!HasKey(kDoubleClickKey)) return false;
    std::lock_guard lock(mutex_);
    return Written(gio_.settings_set_int(settings_, kDoubleClickKey, milliseconds), kDoubleClickKey);
  }

 private:
  bool HasKey(const char* key) const { return gio_.settings_schema_has_key(schema_, key); }

  // A key the administrator locked, or a value outside the schema's range, is refused by GIO.
  bool Written(gboolean ok, const char* key) {
    if (!ok) {
      Log(kLogWarn, "GSettings refused %s.%s", kMouseSchema, key);
      return false;
    }
    gio_.settings_sync();  // the change reaches the store before we report it
    return true;
  }

  std::mutex mutex_;
  const GioLibrary& gio_;
  GSettings* settings_;
  GSettingsSchema* schema_;
};

}  // namespace

std::unique_ptr<PointerSettings> MakeGSettingsPointerSettings(const std::filesystem::path& keyfile) {
  const GioLibrary* gio = internal::Gio();
  if (!gio) return nullptr;
  GSettingsSchemaSource* source = gio->settings_schema_source_get_default();
  // GIO aborts the process for a schema that is not installed, so look it up first.
  GSettingsSchema* schema = source ? gio->settings_schema_source_lookup(source, kMouseSchema, TRUE) : nullptr;
  if (!schema) {
    Log(kLogInfo, "GSettings: schema %s not installed", kMouseSchema);
    return nullptr;
  }
  GSettingsBackend* backend = nullptr;
  if (!keyfile.empty()) backend = gio->keyfile_settings_backend_new(keyfile.c_str(), "/", nullptr);
  GSettings* settings = gio->settings_new_full(schema, backend, nullptr);
  if (backend) gio->object_unref(backend);
  return std::make_unique<GSettingsPointerSettings>(*gio, settings, schema);
}

}  // namespace platform
