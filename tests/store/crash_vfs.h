// A VFS shim for crash tests, used in a child process only: it passes every call to the default VFS
// and counts the writes and syncs; the n-th one ends the process with SIGKILL.
//  - kKill: the n-th write is cut in half first (a torn write), then the process dies, as in a crash
//    of the program: everything written before stays in the operating system's cache.
//  - kPowerLoss: before dying, every write not yet covered by a sync of its file is undone (all of
//    them, or every other one, as a disk that reorders writes would lose them), as in a power cut.
#pragma once

namespace crash_vfs {

enum class Mode { kKill, kPowerLoss };

// Registers the shim as the default VFS of this process. kill_at counts from 1.
void Install(Mode mode, long kill_at, bool lose_every_other);

}  // namespace crash_vfs
