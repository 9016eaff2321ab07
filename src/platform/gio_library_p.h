// GIO's GSettings, opened when a desktop that keeps its pointer settings there is found rather than
// linked: GIO and the libraries it brings cost every start about 3 ms before main, and only GNOME-like
// desktops use it. Internal to platform.
//
// Threads: any; the library is opened once.
#pragma once

#include <gio/gio.h>

#define G_SETTINGS_ENABLE_BACKEND
#include <gio/gsettingsbackend.h>

namespace platform::internal {

struct GioLibrary {
  GSettingsSchemaSource* (*settings_schema_source_get_default)();
  GSettingsSchema* (*settings_schema_source_lookup)(GSettingsSchemaSource* source, const gchar* schema_id,
                                                    gboolean recursive);
  gboolean (*settings_schema_has_key)(GSettingsSchema* schema, const gchar* name);
  void (*settings_schema_unref)(GSettingsSchema* schema);
  GSettingsBackend* (*keyfile_settings_backend_new)(const gchar* filename, const gchar* root_path,
                                                    const gchar* root_group);
  GSettings* (*settings_new_full)(GSettingsSchema* schema, GSettingsBackend* backend, const gchar* path);
  gdouble (*settings_get_double)(GSettings* settings, const gchar* key);
  gint (*settings_get_int)(GSettings* settings, const gchar* key);
  gchar* (*settings_get_string)(GSettings* settings, const gchar* key);
  gboolean (*settings_set_double)(GSettings* settings, const gchar* key, gdouble value);
  gboolean (*settings_set_int)(GSettings* settings, const gchar* key, gint value);
  gboolean (*settings_set_string)(GSettings* settings, const gchar* key, const gchar* value);
  void (*settings_sync)();
  void (*object_unref)(gpointer object);
  void (*free)(gpointer memory);
};

// The opened library, or nullptr when it or one of its functions is missing (logged once).
const GioLibrary* Gio();

}  // namespace platform::internal
