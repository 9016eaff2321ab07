// SIGTERM and SIGINT as a request to end the program the way its close button does (the session
// manager's logout, systemctl, Ctrl+C in a terminal), instead of the kernel's default end, which leaves
// the store open and so its next start checking the whole database.
//
// Threads: Watch on the main thread, with a QCoreApplication; the callback runs there, from its event
// loop. The signal handler itself only writes a byte to a pipe, so any thread may take the signal.
#pragma once

#include <functional>

namespace platform {

// Installs the handlers for SIGTERM and SIGINT, for the rest of the process's life. on_end runs once per
// signal, with its number; a signal that comes while the process is still inside it is taken again
// later. False (and the default handling stays) when the pipe could not be made.
bool WatchTerminationSignals(std::function<void(int signal)> on_end);

}  // namespace platform
