#include "crash_vfs.h"

#include <fcntl.h>
#include <signal.h>
#include <sqlite3.h>
#include <unistd.h>

#include <cstring>
#include <map>
#include <string>
#include <vector>

namespace crash_vfs {
namespace {

struct Undo {
  sqlite3_int64 offset;
  std::string old_bytes;   // what the range held before the write
  sqlite3_int64 old_size;  // file size before the write
};

struct ShimFile {
  sqlite3_file base;
  sqlite3_file* real;
  std::vector<Undo>* undo;  // null for files a power cut does not concern (shared memory, temp files)
};

sqlite3_vfs* g_real = nullptr;
sqlite3_vfs g_vfs;
sqlite3_io_methods g_io;
Mode g_mode = Mode::kKill;
long g_countdown = 0;
bool g_lose_every_other = false;
// Writes since the last sync, per file path. The operating system keeps them across a close, and so
// does a power cut lose them across a close.
std::map<std::string, std::vector<Undo>>* g_unsynced = nullptr;

sqlite3_file* Real(sqlite3_file* f) {
  return reinterpret_cast<ShimFile*>(f)->real;
}

[[noreturn]] void Die() {
  kill(getpid(), SIGKILL);
  _exit(99);  // not reached
}

void LoseUnsyncedWrites() {
  for (const auto& [path, undo] : *g_unsynced) {
    if (undo.empty()) continue;
    int fd = open(path.c_str(), O_RDWR);
    if (fd < 0) continue;
    for (size_t i = undo.size(); i-- > 0;) {
      if (g_lose_every_other && i % 2 == 1) continue;  // this one reached the disk
      const Undo& u = undo[i];
      if (pwrite(fd, u.old_bytes.data(), u.old_bytes.size(), u.offset) < 0) break;
    }
    // With every write lost, the file also loses the tail it grew by since its last sync.
    if (!g_lose_every_other) (void)!ftruncate(fd, undo.front().old_size);
    close(fd);
  }
}

// True when this call is the one to die at.
bool Tick() {
  return --g_countdown == 0;
}

int Close(sqlite3_file* f) {
  return Real(f)->pMethods->xClose(Real(f));
}
int Read(sqlite3_file* f, void* buffer, int amount, sqlite3_int64 offset) {
  return Real(f)->pMethods->xRead(Real(f), buffer, amount, offset);
}
int Write(sqlite3_file* f, const void* buffer, int amount, sqlite3_int64 offset) {
  auto* shim = reinterpret_cast<ShimFile*>(f);
  if (Tick()) {
    if (g_mode == Mode::kKill) {
      shim->real->pMethods->xWrite(shim->real, buffer, amount / 2, offset);
    } else {
      LoseUnsyncedWrites();
    }
    Die();
  }
  if (g_mode == Mode::kPowerLoss && shim->undo) {
    Undo u;
    u.offset = offset;
    u.old_bytes.assign(static_cast<size_t>(amount), '\0');
    shim->real->pMethods->xRead(shim->real, u.old_bytes.data(), amount, offset);  // short reads zero-fill
    shim->real->pMethods->xFileSize(shim->real, &u.old_size);
    shim->undo->push_back(std::move(u));
  }
  return shim->real->pMethods->xWrite(shim->real, buffer, amount, offset);
}
int Truncate(sqlite3_file* f, sqlite3_int64 size) {
  return Real(f)->pMethods->xTruncate(Real(f), size);
}
int Sync(sqlite3_file* f, int flags) {
  auto* shim = reinterpret_cast<ShimFile*>(f);
  if (Tick()) {
    if (g_mode == Mode::kPowerLoss) LoseUnsyncedWrites();
    Die();
  }
  int rc = shim->real->pMethods->xSync(shim->real, flags);
  if (rc == SQLITE_OK && shim->undo) shim->undo->clear();
  return rc;
}
int FileSize(sqlite3_file* f, sqlite3_int64* size) {
  return Real(f)->pMethods->xFileSize(Real(f), size);
}
int Lock(sqlite3_file* f, int level) {
  return Real(f)->pMethods->xLock(Real(f), level);
}
int Unlock(sqlite3_file* f, int level) {
  return Real(f)->pMethods->xUnlock(Real(f), level);
}
int CheckReservedLock(sqlite3_file* f, int* out) {
  return Real(f)->pMethods->xCheckReservedLock(Real(f), out);
}
int FileControl(sqlite3_file* f, int op, void* arg) {
  return Real(f)->pMethods->xFileControl(Real(f), op, arg);
}
int SectorSize(sqlite3_file* f) {
  return Real(f)->pMethods->xSectorSize(Real(f));
}
int DeviceCharacteristics(sqlite3_file* f) {
  return Real(f)->pMethods->xDeviceCharacteristics(Real(f));
}
int ShmMap(sqlite3_file* f, int region, int size, int extend, void volatile** out) {
  return Real(f)->pMethods->xShmMap(Real(f), region, size, extend, out);
}
int ShmLock(sqlite3_file* f, int offset, int n, int flags) {
  return Real(f)->pMethods->xShmLock(Real(f), offset, n, flags);
}
void ShmBarrier(sqlite3_file* f) {
  Real(f)->pMethods->xShmBarrier(Real(f));
}
int ShmUnmap(sqlite3_file* f, int remove) {
  return Real(f)->pMethods->xShmUnmap(Real(f), remove);
}

int Open(sqlite3_vfs*, sqlite3_filename name, sqlite3_file* file, int flags, int* out_flags) {
  auto* shim = reinterpret_cast<ShimFile*>(file);
  shim->base.pMethods = nullptr;
  shim->real = reinterpret_cast<sqlite3_file*>(shim + 1);
  shim->undo = nullptr;
  int rc = g_real->xOpen(g_real, name, shim->real, flags, out_flags);
  if (!shim->real->pMethods) return rc;
  // Memory-mapped reads would bypass the undo log; version 2 keeps SQLite on xRead/xWrite.
  g_io.iVersion = 2;
  shim->base.pMethods = &g_io;
  if (name && (flags & (SQLITE_OPEN_MAIN_DB | SQLITE_OPEN_WAL | SQLITE_OPEN_MAIN_JOURNAL)))
    shim->undo = &(*g_unsynced)[name];
  return rc;
}

int Delete(sqlite3_vfs*, const char* name, int sync_dir) {
  g_unsynced->erase(name);
  return g_real->xDelete(g_real, name, sync_dir);
}

}  // namespace

void Install(Mode mode, long kill_at, bool lose_every_other) {
  g_mode = mode;
  g_countdown = kill_at;
  g_lose_every_other = lose_every_other;
  g_real = sqlite3_vfs_find(nullptr);
  g_vfs = *g_real;
  g_vfs.zName = "crash-shim";
  g_vfs.pNext = nullptr;
  // Room for the real file object behind ours, kept 8-byte aligned.
  g_vfs.szOsFile = static_cast<int>((sizeof(ShimFile) + 7) / 8 * 8) + g_real->szOsFile;
  g_vfs.xOpen = Open;
  g_vfs.xDelete = Delete;
  g_unsynced = new std::map<std::string, std::vector<Undo>>;  // lives until the child dies
  g_io = sqlite3_io_methods{};
  g_io.xClose = Close;
  g_io.xRead = Read;
  g_io.xWrite = Write;
  g_io.xTruncate = Truncate;
  g_io.xSync = Sync;
  g_io.xFileSize = FileSize;
  g_io.xLock = Lock;
  g_io.xUnlock = Unlock;
  g_io.xCheckReservedLock = CheckReservedLock;
  g_io.xFileControl = FileControl;
  g_io.xSectorSize = SectorSize;
  g_io.xDeviceCharacteristics = DeviceCharacteristics;
  g_io.xShmMap = ShmMap;
  g_io.xShmLock = ShmLock;
  g_io.xShmBarrier = ShmBarrier;
  g_io.xShmUnmap = ShmUnmap;
  sqlite3_vfs_register(&g_vfs, 1);
}

}  // namespace crash_vfs
