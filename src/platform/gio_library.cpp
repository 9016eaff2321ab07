/*
 * Opens GIO at run time and fills one table of function pointers for the whole process. The first
 * call of Gio runs Load, which has Resolve look up each entry by name. Callers get the table only
 * when every lookup succeeded, so its pointers need no null checks of their own. A failed load is
 * not tried again.
 */
#include <dlfcn.h>

#include <mutex>
#include <string>

#include "base/log.h"
#include "platform/gio_library_p.h"

namespace platform::internal {
namespace {

constexpr char kLibraryName[] = "libgio-2.0.so.0";

// The cast takes its type from the table's field. Nothing checks that name and field belong
// together, so a new pair must be matched by hand.
template <typename Function>
bool Resolve(void* handle, const char* name, Function& out) {
  // GObject's and GLib's functions come through GIO's own dependencies.
  out = reinterpret_cast<Function>(dlsym(handle, name));
  if (!out) Log(kLogWarn, "%s has no %s", kLibraryName, name);
  return out != nullptr;
}

bool Load(GioLibrary& l) {
  // Never closed: GObject's types, once registered, stay for the life of the process.
  void* handle = dlopen(kLibraryName, RTLD_NOW | RTLD_LOCAL);
  if (!handle) {
    // dlerror clears its message when read, so it is called once and the result kept.
    const char* why = dlerror();
    Log(kLogWarn, "cannot load %s: %s", kLibraryName, why ? why : "unknown error");
    return false;
  }
  bool ok = Resolve(handle, "g_settings_schema_source_get_default", l.settings_schema_source_get_default);
  // "&& ok" comes after the call: with ok first, one missing function would skip the later lookups
  // and their log lines.
  ok = Resolve(handle, "g_settings_schema_source_lookup", l.settings_schema_source_lookup) && ok;
  ok = Resolve(handle, "g_settings_schema_has_key", l.settings_schema_has_key) && ok;
  ok = Resolve(handle, "g_settings_schema_unref", l.settings_schema_unref) && ok;
  ok = Resolve(handle, "g_keyfile_settings_backend_new", l.keyfile_settings_backend_new) && ok;
  ok = Resolve(handle, "g_settings_new_full", l.settings_new_full) && ok;
  ok = Resolve(handle, "g_settings_get_double", l.settings_get_double) && ok;
  ok = Resolve(handle, "g_settings_get_int", l.settings_get_int) && ok;
  ok = Resolve(handle, "g_settings_get_string", l.settings_get_string) && ok;
  ok = Resolve(handle, "g_settings_set_double", l.settings_set_double) && ok;
  ok = Resolve(handle, "g_settings_set_int", l.settings_set_int) && ok;
  ok = Resolve(handle, "g_settings_set_string", l.settings_set_string) && ok;
  ok = Resolve(handle, "g_settings_sync", l.settings_sync) && ok;
  ok = Resolve(handle, "g_object_unref", l.object_unref) && ok;
  ok = Resolve(handle, "g_free", l.free) && ok;
  return ok;
}

}  // namespace

const GioLibrary* Gio() {
  static std::once_flag once;
  static GioLibrary library{};
  static bool ok = false;
  // Threads arriving during the first load wait here, so ok and the table are complete when read
  // below.
  std::call_once(once, [] { ok = Load(library); });
  return ok ? &library : nullptr;
}

}  // namespace platform::internal
