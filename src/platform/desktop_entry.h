// Ties the running program to its desktop entry, so that the desktop shows the entry's name and icon for
// its windows (on Wayland the compositor knows a window only by this id).
#pragma once

#include <string>

namespace platform {

// Sets the desktop entry id (the entry's file name without ".desktop"). Call after the application
// object exists and before the first window is shown. UI thread.
void UseDesktopEntry(const std::string& id);

}  // namespace platform
