// Which update servers are asked at all. Over plain http anyone on the path answers for the server, so
// an update server is https:// unless it is this machine's loopback address (the tests and the demo
// script serve there). Pure; any thread.
#pragma once

#include <string_view>

// True for "https://HOST..." with a host, and for "http://" to 127.0.0.1, localhost or [::1] (any
// port). False for everything else, an http address whose authority carries a user part
// ("http://127.0.0.1@elsewhere/") included. Scheme and host compare without case.
bool IsAcceptedUpdateAddress(std::string_view url);
