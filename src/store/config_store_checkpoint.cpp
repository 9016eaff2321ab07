// Copying the log of changes into the database file away from the operations that make the changes.
#include <sqlite3.h>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include "base/log.h"
#include "store/config_store.h"

namespace {

// A log frame of a page of the size SQLite gives new files, with its header; the log's length in
// pages is judged by this (a file with larger pages is copied a little later than asked).
constexpr long long kLogFrameBytes = 4096 + 24;
constexpr long long kLogHeaderBytes = 32;

bool SyncFile(const std::string& path) {
  const int fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC);
  if (fd < 0) return false;
  const bool synced = ::fdatasync(fd) == 0;
  ::close(fd);
  return synced;
}

}  // namespace

bool ConfigStore::SameCheckpointFile(const std::string& path) {
  std::lock_guard<std::mutex> path_lock(checkpoint_path_mutex_);
  return IsOpen() && path == checkpoint_path_ && path == Path();
}

void ConfigStore::SetCheckpointPolicy(const CheckpointPolicy& policy) {
  idle_checkpoint_pages_.store(policy.idle_pages);
  fallback_checkpoint_pages_.store(policy.fallback_pages);
  idle_checkpoint_.SetQuietPeriod(std::chrono::milliseconds(policy.quiet_ms));
  CriticalSectionGuard guard(&lock_);
  if (IsOpen() && !first_header_unsynced_) UseFallbackCheckpoint();
}

void ConfigStore::UseFallbackCheckpoint() {
  if (IsOpen()) sqlite3_wal_autocheckpoint(Handle(), fallback_checkpoint_pages_.load());
}

bool ConfigStore::CheckpointIfDue() {
  std::string path;
  {
    std::lock_guard<std::mutex> path_lock(checkpoint_path_mutex_);
    path = checkpoint_path_;
  }
  if (path.empty()) return false;
  struct stat log {};
  if (::stat((path + "-wal").c_str(), &log) != 0 || log.st_size == 0 ||
      log.st_size < kLogHeaderBytes + idle_checkpoint_pages_.load() * kLogFrameBytes)
    return false;

  // A connection of its own, without lock_: the copy and its two waits for the disk run while the
  // store's operations go on (a commit only appends to the log, which the copy does not hinder).
  sqlite3* db = nullptr;
  int rc = sqlite3_open_v2(path.c_str(), &db, SQLITE_OPEN_READWRITE, nullptr);
  // A fresh connection learns that the file keeps a log only when it first reads.
  if (rc == SQLITE_OK) rc = sqlite3_exec(db, "PRAGMA schema_version", nullptr, nullptr, nullptr);
  int log_pages = -1;
  int copied = -1;
  if (rc == SQLITE_OK)
    rc = sqlite3_wal_checkpoint_v2(db, nullptr, SQLITE_CHECKPOINT_PASSIVE, &log_pages, &copied);
  if (rc != SQLITE_OK) {
    Log(kLogWarn, "Settings database %s: copying the log into the file failed: %s (SQLite code %d)",
        path.c_str(), db ? sqlite3_errmsg(db) : sqlite3_errstr(rc), rc);
    sqlite3_close(db);
    return false;
  }
  // Part of it still needed by a reader of another program: the next quiet period tries again.
  const bool whole = log_pages >= 0 && copied == log_pages;
  bool emptied = false;
  if (whole && lock_.try_lock()) {
    std::lock_guard<CriticalSection> guard(lock_, std::adopt_lock);
    // Emptied while the store's connection is between operations. Nothing is left to copy, so this
    // waits for nothing (unless another program committed in the moment since).
    emptied = SameCheckpointFile(path) && !InTransaction() &&
              sqlite3_wal_checkpoint_v2(db, nullptr, SQLITE_CHECKPOINT_TRUNCATE, &log_pages, &copied) ==
                  SQLITE_OK &&
              log_pages == 0;
  }
  sqlite3_close(db);
  // The next commit would otherwise start the log anew and wait for the disk to have its header first,
  // so that no frame of the copied generation can pass for a new one. A log that is empty on the disk
  // has none, so once the emptying is synced (here, off the store's lock) the connection may skip that
  // wait (see SkipFirstHeaderSync), provided nobody has written into the log meanwhile.
  if (emptied && SyncFile(path + "-wal") && lock_.try_lock()) {
    std::lock_guard<CriticalSection> guard(lock_, std::adopt_lock);
    if (SameCheckpointFile(path) && !first_header_unsynced_) SkipFirstHeaderSync();
  }
  return whole;
}
