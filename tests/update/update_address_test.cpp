#include "update/update_address.h"

#include <gtest/gtest.h>

namespace {

TEST(UpdateAddress, HttpsOrThisMachinesLoopbackOnly) {
  struct Case {
    const char* url;
    bool accepted;
  };
  const Case cases[] = {
      {"https://updates.example.com/korvane/", true},
      {"HTTPS://updates.example.com", true},
      {"https://user@updates.example.com/", true},  // still TLS to the host named
      {"http://127.0.0.1:8080/korvane/", true},
      {"http://127.0.0.1/", true},
      {"http://localhost:9000/x", true},
      {"http://LOCALHOST/", true},
      {"http://[::1]:8080/", true},
      {"http://updates.example.com/korvane/", false},
      {"http://127.0.0.1.example.com/", false},
      {"http://localhost.example.com/", false},
      {"http://127.0.0.1@updates.example.com/", false},  // the host is the one after the user part
      {"http://127.0.0.2/", false},
      {"http://[::1]evil/", false},
      {"https://", false},
      {"https:///path", false},
      {"ftp://127.0.0.1/", false},
      {"file:///etc/passwd", false},
      {"127.0.0.1:8080/", false},
      {"", false},
      {"http://127.0.0.1/ x", false},
  };
  for (const Case& c : cases) EXPECT_EQ(IsAcceptedUpdateAddress(c.url), c.accepted) << c.url;
}

}  // namespace
