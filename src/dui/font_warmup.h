// Fontconfig's set-up (its configuration files and font caches, several milliseconds) begun on a
// helper thread as the program starts, so that it overlaps the application object and the display
// connection; the first text measured then finds it done instead of doing it on the UI thread.
//
// Threads: call from main before the UI exists; the returned thread joins when it goes (it has long
// finished by then).
#pragma once

#include <thread>

namespace DUI {

[[nodiscard]] std::jthread StartFontWarmup();

}  // namespace DUI
