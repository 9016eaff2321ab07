// The connection to the desktop's session bus begun on a helper thread while the window is built.
// The first user on the UI thread is Qt's accessibility bridge, at the first control shown; it waits
// for the connection (socket, authentication, the bus's greeting), which took milliseconds of the
// first frame. Qt keeps one session connection per process, so the bridge, the tray icon and the KDE
// settings signals then find it made (or its failure known). Only where a bus is there to connect to:
// without one the attempt forks a launcher, which is left to the UI thread as before.
//
// Threads: made and destroyed on one thread (main) while the application object exists; start it
// only in the process that goes on to show a window.
#pragma once

#include <thread>

namespace platform {

class SessionBusWarmup {
 public:
  SessionBusWarmup();
  ~SessionBusWarmup();  // waits for the helper, which has long finished by the time the window closes
  SessionBusWarmup(const SessionBusWarmup&) = delete;
  SessionBusWarmup& operator=(const SessionBusWarmup&) = delete;

 private:
  std::thread thread_;
};

}  // namespace platform
