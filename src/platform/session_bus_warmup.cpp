#include "platform/session_bus_warmup.h"

#include <QDBusConnection>

namespace platform {

// Qt connects once per process and hands every later caller, on any thread, the same connection.
SessionBusWarmup::SessionBusWarmup() : thread_([] { (void)QDBusConnection::sessionBus(); }) {}

SessionBusWarmup::~SessionBusWarmup() {
  if (thread_.joinable()) thread_.join();
}

}  // namespace platform
