// Ending the process at once, as the close button, the tray menu and the installer start do.
#pragma once

namespace platform {

// Flushes and closes the log, then ends the process with the code without running destructors or
// exit handlers: the worker may still be inside a task, and nothing it uses may be torn down under it.
// Never returns.
[[noreturn]] void EndProcessNow(int exit_code);

}  // namespace platform
