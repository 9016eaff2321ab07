/*
 * Checks when a session bus counts as known, using a temporary runtime folder and two environment
 * variables. For each table row the bus file is made first, then the variables are set for one
 * inner scope and the answer is compared with the row's. Rows without a bus must also return a
 * thread that is not joinable.
 */
#include "platform/session_bus_warmup.h"

#include <gtest/gtest.h>
#include <sys/socket.h>
#include <sys/un.h>
#include <unistd.h>

#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <optional>
#include <string>

namespace {

// Sets (or, given nullopt, removes) an environment variable for the test and puts it back after.
class ScopedEnv {
 public:
  ScopedEnv(const char* name, std::optional<std::string> value) : name_(name) {
    // Copied into a string because getenv's pointer may go stale once setenv runs. old_ stays
    // empty only if the variable was unset, so one set to "" is put back as "" rather than
    // removed.
    if (const char* old = std::getenv(name)) old_ = old;
    if (value)
      ::setenv(name, value->c_str(), 1);
    else
      ::unsetenv(name);
  }
  ~ScopedEnv() {
    if (old_)
      ::setenv(name_, old_->c_str(), 1);
    else
      ::unsetenv(name_);
  }

 private:
  const char* name_;
  std::optional<std::string> old_;
};

enum class BusFile { kNone, kSocket, kPlainFile };

// Writes socket_fd only for kSocket, so a caller's -1 still means nothing to close. Binding alone
// creates the socket file; nothing listens on it.
void MakeBusFile(const std::filesystem::path& folder, BusFile kind, int* socket_fd) {
  const std::string path = (folder / "bus").string();
  if (kind == BusFile::kPlainFile) std::ofstream(path) << "not a socket";
  if (kind != BusFile::kSocket) return;
  *socket_fd = ::socket(AF_UNIX, SOCK_STREAM, 0);
  sockaddr_un address{};
  address.sun_family = AF_UNIX;
  std::strncpy(address.sun_path, path.c_str(), sizeof(address.sun_path) - 1);
  ASSERT_EQ(::bind(*socket_fd, reinterpret_cast<sockaddr*>(&address), sizeof(address)), 0);
}

// Without a bus to connect to, the bus library would fork a launcher from the helper thread: no helper.
TEST(SessionBusWarmup, StartsOnlyWhereABusIsThere) {
  char pattern[] = "/tmp/korvane-bus-XXXXXX";
  ASSERT_NE(::mkdtemp(pattern), nullptr);
  const std::filesystem::path runtime(pattern);
  const struct {
    const char* name;
    std::optional<std::string> address;
    bool runtime_set;
    BusFile bus;
    bool known;
  } cases[] = {
      {"an address in the environment", "unix:path=/nonexistent", true, BusFile::kNone, true},
      {"the user's bus socket", std::nullopt, true, BusFile::kSocket, true},
      {"a plain file where the socket would be", std::nullopt, true, BusFile::kPlainFile, false},
      {"an empty runtime folder", std::nullopt, true, BusFile::kNone, false},
      {"an empty address and no runtime folder", "", false, BusFile::kNone, false},
  };
  for (const auto& c : cases) {
    // Closing a bound socket leaves its file behind, so without this the second row's socket would
    // still be there in the third.
    std::filesystem::remove(runtime / "bus");
    int socket_fd = -1;
    MakeBusFile(runtime, c.bus, &socket_fd);
    {
      const ScopedEnv address("DBUS_SESSION_BUS_ADDRESS", c.address);
      const ScopedEnv folder("XDG_RUNTIME_DIR",
                             c.runtime_set ? std::optional<std::string>(runtime.string()) : std::nullopt);
      EXPECT_EQ(platform::SessionBusAddressKnown(), c.known) << c.name;
      if (!c.known) {
        EXPECT_FALSE(platform::StartSessionBusWarmup().joinable()) << c.name;
      }
    }
    if (socket_fd >= 0) ::close(socket_fd);
  }
  std::filesystem::remove_all(runtime);
}

}  // namespace
