// The connection to the desktop's session bus begun on a helper thread while the window is built.
// The first user on the UI thread is Qt's accessibility bridge, at the first control shown; it waits
// for the connection (socket, authentication, the bus's greeting), which took milliseconds of the
// first frame. Qt keeps one session connection per process, so the bridge, the tray icon and the KDE
// settings signals then find it made (or its failure known). Only where a bus is there to connect to:
// without one the attempt forks a launcher, which is left to the UI thread as before.
//
// Threads: call from main once the application object exists, only in the process that goes on to
// show a window; the returned thread (none where no bus is there) joins when it goes.
#pragma once

#include <thread>

namespace platform {

// Whether the bus library would connect to a running bus rather than try to start one: an address in
// the environment, or the user's bus socket in $XDG_RUNTIME_DIR.
bool SessionBusAddressKnown();

[[nodiscard]] std::jthread StartSessionBusWarmup();

}  // namespace platform
