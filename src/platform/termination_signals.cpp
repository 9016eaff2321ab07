#include "platform/termination_signals.h"

#include <fcntl.h>
#include <signal.h>
#include <unistd.h>

#include <QCoreApplication>
#include <QSocketNotifier>
#include <cerrno>

#include "base/log.h"

namespace platform {
namespace {

// Written by the handler, read by the event loop: set once, before the handlers exist.
int signal_pipe[2] = {-1, -1};

void OnSignal(int signal) {
  const int saved = errno;
  const unsigned char byte = static_cast<unsigned char>(signal);
  // A full pipe means an end is on its way already; losing this byte loses nothing.
  [[maybe_unused]] const ssize_t written = ::write(signal_pipe[1], &byte, 1);
  errno = saved;
}

}  // namespace

bool WatchTerminationSignals(std::function<void(int signal)> on_end) {
  if (signal_pipe[0] >= 0) return false;  // once per process
  if (::pipe2(signal_pipe, O_CLOEXEC | O_NONBLOCK) != 0) {
    Log(kLogWarn, "termination signals: no pipe (%d); SIGTERM ends the program unclosed", errno);
    return false;
  }
  auto* notifier = new QSocketNotifier(signal_pipe[0], QSocketNotifier::Read, QCoreApplication::instance());
  QObject::connect(notifier, &QSocketNotifier::activated, notifier, [on_end = std::move(on_end)] {
    unsigned char byte = 0;
    while (::read(signal_pipe[0], &byte, 1) == 1) {
      Log(kLogInfo, "signal %d: ending as the close button does", int{byte});
      on_end(byte);
    }
  });
  struct sigaction action {};
  action.sa_handler = OnSignal;
  sigemptyset(&action.sa_mask);
  action.sa_flags = SA_RESTART;
  for (int signal : {SIGTERM, SIGINT}) ::sigaction(signal, &action, nullptr);
  return true;
}

}  // namespace platform
