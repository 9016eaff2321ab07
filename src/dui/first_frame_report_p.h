// Start-up measurement hook: the start-up benchmark (bench/startup) reads one line from stdout when the
// first window has been painted.
//
// With KORVANE_REPORT_FIRST_FRAME set, the first paint of a top-level window prints, once the frame is
// complete (its controls painted and the frame handed to the display),
//   first-frame ms=<since process start> mono_ns=<CLOCK_MONOTONIC> vmrss_kib=<VmRSS> vmhwm_kib=<VmHWM>
// and with KORVANE_QUIT_AFTER_FIRST_FRAME also set, the process ends right after with code 0 (no
// destructors, no worker stop: only start-up is measured). Without the variable nothing happens; the
// environment is read once.
#pragma once

namespace DUI::internal {

// Call from a top-level window's paint event. UI thread only.
void NoteWindowPainted();

}  // namespace DUI::internal
