#include "platform/session_bus_warmup.h"

#include <sys/stat.h>

#include <QDBusConnection>
#include <cstdlib>
#include <string>

namespace platform {

bool SessionBusAddressKnown() {
  const char* address = std::getenv("DBUS_SESSION_BUS_ADDRESS");
  if (address && *address) return true;
  const char* runtime = std::getenv("XDG_RUNTIME_DIR");
  if (!runtime || !*runtime) return false;
  struct stat bus {};
  return ::stat((std::string(runtime) + "/bus").c_str(), &bus) == 0 && S_ISSOCK(bus.st_mode);
}

// Qt connects once per process and hands every later caller, on any thread, the same connection.
// Without an address the bus library forks a launcher child, and a fork from a helper thread while the
// UI thread is busy allocating can leave that child stuck on a lock the fork copied held (seen under
// the address sanitizer): the UI thread then waits for the helper's connection for good. The UI thread
// makes such an attempt itself, as it did before there was a warm-up.
std::jthread StartSessionBusWarmup() {
  if (!SessionBusAddressKnown()) return {};
  return std::jthread([] { (void)QDBusConnection::sessionBus(); });
}

}  // namespace platform
