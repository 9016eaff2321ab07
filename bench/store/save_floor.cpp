/*
 * Times the separate costs of a commit in SQLite's WAL mode on this machine, plus a whole commit
 * through bare sqlite3. Each function prepares its file or statement untimed, then passes one
 * small operation to PerCall, which supplies a running call number that the operations use to vary
 * their slot, lock or value. A result of 0 means the file or database could not be opened, not
 * that the operation was free.
 */
#include "save_floor.h"

#include <fcntl.h>
#include <sqlite3.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <functional>
#include <string>
#include <vector>

#include "store/config_store_p.h"

namespace save_floor {
namespace {

constexpr int kCalls = 2000;

// Median over 5 runs of kCalls calls, per call.
double PerCall(const std::function<void(int)>& call) {
  std::vector<double> runs;
  for (int run = 0; run < 5; ++run) {
    const auto start = std::chrono::steady_clock::now();
    // The number runs on from run to run: run 3 passes 6000 to 7999.
    for (int i = 0; i < kCalls; ++i) call(run * kCalls + i);
    runs.push_back(std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count() / kCalls);
  }
  std::sort(runs.begin(), runs.end());
  return runs[runs.size() / 2];
}

}  // namespace

double FrameWrite(const std::filesystem::path& folder) {
  const std::string path = (folder / "floor-log").string();
  const int fd = ::open(path.c_str(), O_RDWR | O_CREAT | O_TRUNC | O_CLOEXEC, 0600);
  if (fd < 0) return 0;
  char header[24] = {};
  std::vector<char> page(4096, 'x');
  // Frames go round a log of 1000, as a log that is copied every 1000 pages is written over.
  auto write_frame = [&](int i) {
    // The first 32 bytes stand for the log's own header, then slots of 4120 bytes follow: call
    // 1001 writes slot 1, at 32 + 4120 = 4152.
    const off_t at = 32 + static_cast<off_t>(i % 1000) * (24 + 4096);
    header[0] = static_cast<char>(i);
    if (::pwrite(fd, header, sizeof header, at) != sizeof header ||
        ::pwrite(fd, page.data(), page.size(), at + 24) != static_cast<ssize_t>(page.size()))
      std::perror("pwrite");
  };
  for (int i = 0; i < 1000; ++i) write_frame(i);  // the file's pages exist, as a used log's do
  const double time = PerCall(write_frame);
  ::close(fd);
  ::unlink(path.c_str());
  return time;
}

double LockPair(const std::filesystem::path& folder) {
  const std::string path = (folder / "floor-shm").string();
  const int fd = ::open(path.c_str(), O_RDWR | O_CREAT | O_TRUNC | O_CLOEXEC, 0600);
  if (fd < 0) return 0;
  const double time = PerCall([fd](int i) {
    struct flock lock {};
    // Even calls take a write lock and odd ones a read lock, so call 10 write-locks byte 122 and
    // call 11 read-locks byte 123. The file stays empty, as locks may lie past its end.
    lock.l_type = (i & 1) ? F_RDLCK : F_WRLCK;
    lock.l_whence = SEEK_SET;
    lock.l_start = 120 + i % 8;  // where SQLite's index locks lie
    lock.l_len = 1;
    if (::fcntl(fd, F_SETLK, &lock) != 0) std::perror("fcntl");
    lock.l_type = F_UNLCK;
    ::fcntl(fd, F_SETLK, &lock);
  });
  ::close(fd);
  ::unlink(path.c_str());
  return time;
}

double AccessCheck(const std::string& path) {
  return PerCall([&path](int) {
    if (::access(path.c_str(), W_OK) != 0) std::perror("access");
  });
}

double BareSave(const std::filesystem::path& folder, bool in_memory, int autocheckpoint) {
  const std::string path = in_memory ? ":memory:" : (folder / "bare.db").string();
  // A second call in the same folder would otherwise start on the rows the first one left in
  // bare.db.
  std::filesystem::remove(path);
  std::filesystem::remove(path + "-wal");
  sqlite3* db = nullptr;
  if (sqlite3_open_v2(path.c_str(), &db, SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE, nullptr) != SQLITE_OK)
    return 0;
  // Must come before BEGIN, as SQLite cannot switch to WAL inside a transaction. An in-memory
  // database keeps its own journal mode.
  sqlite3_exec(db, "PRAGMA journal_mode = WAL; PRAGMA synchronous = NORMAL;", nullptr, nullptr, nullptr);
  int count = 0;
  const char* const* schema = store_internal::SchemaStatements(&count);
  sqlite3_exec(db, "BEGIN", nullptr, nullptr, nullptr);
  for (int i = 0; i < count; ++i) sqlite3_exec(db, schema[i], nullptr, nullptr, nullptr);
  const store_internal::LookupIndex* indexes = store_internal::LookupIndexes(&count);
  for (int i = 0; i < count; ++i) sqlite3_exec(db, indexes[i].sql, nullptr, nullptr, nullptr);
  sqlite3_stmt* insert = nullptr;
  sqlite3_prepare_v2(db, "INSERT INTO t_configdata(profile, key, value) VALUES (?, ?, ?)", -1, &insert,
                     nullptr);
  const store_internal::DefaultSetting* defaults = store_internal::DefaultSettings(&count);
  for (int p = 1; p <= 4; ++p) {
    for (int i = 0; i < count; ++i) {
      sqlite3_bind_int(insert, 1, p);
      sqlite3_bind_text(insert, 2, defaults[i].key, -1, SQLITE_STATIC);
      sqlite3_bind_text(insert, 3, defaults[i].value, -1, SQLITE_STATIC);
      sqlite3_step(insert);
      sqlite3_reset(insert);
    }
  }
  sqlite3_finalize(insert);
  sqlite3_exec(db, "END", nullptr, nullptr, nullptr);
  // When not 0, the commit that brings the log to this many pages also copies it, within the timed
  // step.
  sqlite3_wal_autocheckpoint(db, autocheckpoint);
  sqlite3_stmt* update = nullptr;
  sqlite3_prepare_v2(db, "UPDATE t_configdata SET value = ? WHERE profile = ? and key = ?", -1, &update,
                     nullptr);
  const double time = PerCall([update](int i) {
    char value[16];
    const int length = std::snprintf(value, sizeof value, "%d", 800 + i % 100);
    sqlite3_bind_text(update, 1, value, length, SQLITE_STATIC);
    sqlite3_bind_int(update, 2, 1);
    // SQLITE_STATIC makes no copy, and value is gone once the call returns, so each call must bind
    // again before it steps.
    sqlite3_bind_text(update, 3, "dpi_group2_value", -1, SQLITE_STATIC);
    sqlite3_step(update);
    sqlite3_reset(update);
  });
  // sqlite3_close refuses to close a connection that still has unfinalized statements.
  sqlite3_finalize(update);
  sqlite3_close(db);
  return time;
}

}  // namespace save_floor
