// Linked into a test binary, this makes device::SystemHidApi abort on any attempt to open a real HID
// node, so a test that reaches real hardware by accident fails loudly instead of talking to a mouse.
// Set here, before main, so it holds however the binary is started (CTest, a debugger, by hand).
#include <stdlib.h>

namespace {
const int kForbidRealHid = ::setenv("KORVANE_FORBID_REAL_HID", "1", 1);
}  // namespace
