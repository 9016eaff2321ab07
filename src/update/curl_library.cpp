#include <dlfcn.h>

#include <mutex>

#include "update/curl_library_p.h"

namespace update_internal {
namespace {

// The runtime library's name, which the -dev package's libcurl.so points to.
constexpr char kLibraryName[] = "libcurl.so.4";

struct Loaded {
  CurlLibrary library{};
  bool ok = false;
  std::string error;
};

template <typename Function>
bool Resolve(void* handle, const char* name, Function& out, std::string& error) {
  out = reinterpret_cast<Function>(dlsym(handle, name));
  if (!out && error.empty()) error = std::string(kLibraryName) + " has no " + name;
  return out != nullptr;
}

Loaded Load() {
  Loaded loaded;
  // Never closed: handles and its global state live until the process ends.
  void* handle = dlopen(kLibraryName, RTLD_NOW | RTLD_LOCAL);
  if (!handle) {
    const char* why = dlerror();
    loaded.error = std::string("cannot load ") + kLibraryName + (why ? std::string(": ") + why : "");
    return loaded;
  }
  CurlLibrary& l = loaded.library;
  std::string& e = loaded.error;
  bool ok = Resolve(handle, "curl_global_init", l.global_init, e);
  ok = Resolve(handle, "curl_easy_init", l.easy_init, e) && ok;
  ok = Resolve(handle, "curl_easy_cleanup", l.easy_cleanup, e) && ok;
  ok = Resolve(handle, "curl_easy_setopt", l.easy_setopt, e) && ok;
  ok = Resolve(handle, "curl_easy_getinfo", l.easy_getinfo, e) && ok;
  ok = Resolve(handle, "curl_easy_perform", l.easy_perform, e) && ok;
  ok = Resolve(handle, "curl_easy_strerror", l.easy_strerror, e) && ok;
  ok = Resolve(handle, "curl_slist_append", l.slist_append, e) && ok;
  ok = Resolve(handle, "curl_slist_free_all", l.slist_free_all, e) && ok;
  if (!ok) return loaded;
  // curl_global_init is not thread-safe and must run once before any handle exists: here, under the
  // once flag of Curl().
  if (l.global_init(CURL_GLOBAL_DEFAULT) != CURLE_OK) {
    loaded.error = "libcurl could not be initialised";
    return loaded;
  }
  loaded.ok = true;
  return loaded;
}

}  // namespace

const CurlLibrary* Curl(std::string* error) {
  static std::once_flag once;
  static Loaded loaded;
  std::call_once(once, [] { loaded = Load(); });
  if (!loaded.ok && error) *error = loaded.error;
  return loaded.ok ? &loaded.library : nullptr;
}

}  // namespace update_internal
