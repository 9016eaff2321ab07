// libcurl, opened on the first request rather than linked: loading it and its TLS, LDAP, Kerberos and
// SSH libraries cost every start about 10 ms before main, and most starts never fetch anything.
// Internal to update.
//
// Threads: any; the library is opened once, and its functions may then be called from any thread.
#pragma once

#include <curl/curl.h>

#include <string>

namespace update_internal {

struct CurlLibrary {
  CURLcode (*global_init)(long flags);
  CURL* (*easy_init)();
  void (*easy_cleanup)(CURL* curl);
  CURLcode (*easy_setopt)(CURL* curl, CURLoption option, ...);
  CURLcode (*easy_getinfo)(CURL* curl, CURLINFO info, ...);
  CURLcode (*easy_perform)(CURL* curl);
  const char* (*easy_strerror)(CURLcode code);
  curl_slist* (*slist_append)(curl_slist* list, const char* text);
  void (*slist_free_all)(curl_slist* list);
};

// The opened library with curl_global_init done, or nullptr with `error` saying why (the library or one
// of its functions is missing, or its initialisation failed). The answer is the same for every call.
const CurlLibrary* Curl(std::string* error);

}  // namespace update_internal
