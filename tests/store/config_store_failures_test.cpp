// A store that cannot write: every failure is logged with the file and SQLite's reason, and the user is
// told once (until a write succeeds again), never silently losing the change.
#include <fcntl.h>
#include <sqlite3.h>
#include <sys/mount.h>
#include <sys/stat.h>

#include <fstream>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "base/files.h"
#include "base/log.h"
#include "store_test_support.h"
#include "test_support/unprivileged.h"

namespace {

struct Told {
  std::string path;
  std::string error;
};

class StoreFailureTest : public StoreTest {
 protected:
  void SetUp() override {
    StoreTest::SetUp();
    log_ = dir_.path() / "k.log";
  }
  void TearDown() override { LogClose(); }

  // Opens the store with a profile, and with the log and the handler recording from now on.
  void OpenWithProfile() {
    ASSERT_TRUE(Open());
    ASSERT_EQ(store_.AddProfile(ProfileInfo{0, u"P", u"", 0, 0}), 1);
    Watch();
  }
  void Watch() {
    ASSERT_TRUE(LogOpenFile(log_));
    store_.SetWriteFailureHandler([this](const std::string& path, const std::string& error) {
      told_.push_back({path, error});
    });
  }
  bool Change(const char16_t* value) { return store_.SetConfig(1, u"report_rate", value); }
  std::string Log() const {
    std::string text;
    ReadFileBytes(log_, text);
    return text;
  }

  std::filesystem::path log_;
  std::vector<Told> told_;
};

TEST_F(StoreFailureTest, LockedFileIsToldOnceAndAgainAfterAWriteSucceeded) {
  OpenWithProfile();
  sqlite3* other = nullptr;
  ASSERT_EQ(sqlite3_open(DbPath().c_str(), &other), SQLITE_OK);
  ASSERT_EQ(sqlite3_exec(other, "BEGIN EXCLUSIVE", nullptr, nullptr, nullptr), SQLITE_OK);

  EXPECT_FALSE(Change(u"4"));
  EXPECT_FALSE(Change(u"8"));
  ASSERT_EQ(told_.size(), 1u) << "once, not for every change";
  EXPECT_EQ(told_[0].path, DbPath());
  EXPECT_EQ(told_[0].error, "database is locked");
  EXPECT_NE(Log().find("Settings database " + DbPath() + ": UPDATE"), std::string::npos) << Log();
  EXPECT_NE(Log().find("failed: database is locked (SQLite code 5)"), std::string::npos) << Log();

  sqlite3_exec(other, "ROLLBACK", nullptr, nullptr, nullptr);
  EXPECT_TRUE(Change(u"4"));
  sqlite3_exec(other, "BEGIN EXCLUSIVE", nullptr, nullptr, nullptr);
  EXPECT_FALSE(Change(u"8"));
  EXPECT_EQ(told_.size(), 2u) << "a new failure after a success is told again";
  sqlite3_close(other);
}

// The file made read-only while the program runs: the connection, opened for writing, would otherwise
// keep writing through its open file, or (once reopened) refuse without a word.
TEST_F(StoreFailureTest, FileMadeReadOnlyWhileOpenIsToldAndWritableAgainIsFollowed) {
  OpenWithProfile();
  const bool ran = RunUnprivileged({dir_.path()}, [&] {
    ASSERT_EQ(chmod(DbPath().c_str(), 0444), 0);
    EXPECT_FALSE(Change(u"4"));
    EXPECT_FALSE(Change(u"8"));
    ASSERT_EQ(told_.size(), 1u);
    EXPECT_EQ(told_[0].path, DbPath());
    EXPECT_EQ(told_[0].error, "attempt to write a readonly database");
    EXPECT_NE(Log().find("failed: attempt to write a readonly database (SQLite code 8)"), std::string::npos)
        << Log();
    std::u16string value;
    EXPECT_TRUE(store_.GetConfig(1, u"report_rate", value)) << "reading goes on";

    ASSERT_EQ(chmod(DbPath().c_str(), 0644), 0);
    EXPECT_TRUE(Change(u"16"));
    EXPECT_TRUE(store_.GetConfig(1, u"report_rate", value));
    EXPECT_EQ(value, u"16");
  });
  if (!ran) GTEST_SKIP() << "no unprivileged user to run as";
}

TEST_F(StoreFailureTest, ReadOnlyFolderWithoutAFileIsTold) {
  Watch();
  const bool ran = RunUnprivileged({dir_.path()}, [&] {
    ASSERT_EQ(chmod((dir_.path() / "db").c_str(), 0555), 0);
    EXPECT_FALSE(Open());
    ASSERT_EQ(told_.size(), 1u);
    EXPECT_EQ(told_[0].path, DbPath());
    EXPECT_NE(Log().find("Settings database " + DbPath() + ": opening failed: unable to open database file"),
              std::string::npos)
        << Log();
    chmod((dir_.path() / "db").c_str(), 0755);
  });
  if (!ran) GTEST_SKIP() << "no unprivileged user to run as";
}

// Recorded macros are keystrokes: the database and its journal files are the user's alone.
TEST_F(StoreFailureTest, TheDatabaseIsPrivate) {
  const mode_t old_mask = ::umask(022);
  OpenWithProfile();
  ::umask(old_mask);
  for (const char* suffix : {"", "-wal", "-shm"}) {
    struct stat info {};
    ASSERT_EQ(::stat((DbPath() + suffix).c_str(), &info), 0) << suffix;
    EXPECT_EQ(info.st_mode & 0777, 0600u) << suffix;
  }
  // Another user cannot read it (the folder it sits in is the test's own, opened up for this).
  ASSERT_EQ(::chmod(dir_.path().c_str(), 0755), 0);
  ASSERT_EQ(::chmod((dir_.path() / "db").c_str(), 0755), 0);
  uid_t uid = 0;
  gid_t gid = 0;
  if (geteuid() != 0 || !UnprivilegedIds(&uid, &gid)) GTEST_SKIP() << "no second user to try it as";
  const pid_t child = fork();
  if (child == 0) {
    if (setgroups(0, nullptr) != 0 || setgid(gid) != 0 || setuid(uid) != 0) _exit(77);
    const int fd = ::open(DbPath().c_str(), O_RDONLY);
    _exit(fd < 0 && errno == EACCES ? 0 : 1);
  }
  int status = 0;
  waitpid(child, &status, 0);
  EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0) << "another user could open the database";
}

// The window's store, when its file cannot be had (a folder open to others here; a full disk in use):
// the session still holds what it reads from the mouse, the user is told once, nothing reaches a disk.
TEST_F(StoreFailureTest, TheMemoryFallbackHoldsTheRunsSettingsAndTellsOnce) {
  const std::filesystem::path shared = dir_.path() / "shared";
  ASSERT_TRUE(CreateDirectoryTree(shared / "db"));
  ASSERT_EQ(::chmod(shared.c_str(), 0777), 0);
  Watch();
  ConfigStore store;
  store.SetWriteFailureHandler([this](const std::string& path, const std::string& error) {
    told_.push_back({path, error});
  });
  EXPECT_FALSE(store.OpenForModel(Utf8ToWide(shared.string()), u"M")) << "off by default (korvanectl)";
  EXPECT_FALSE(store.InMemory());
  store.SetMemoryFallback(true);
  ASSERT_TRUE(store.OpenForModel(Utf8ToWide(shared.string()), u"M"));
  EXPECT_TRUE(store.InMemory());
  ASSERT_EQ(store.AddProfile(ProfileInfo{0, u"P", u"", 0, 0}), 1);
  EXPECT_TRUE(store.SetConfig(1, u"report_rate", u"4"));
  std::u16string value;
  ASSERT_TRUE(store.GetConfig(1, u"report_rate", value));
  EXPECT_EQ(value, u"4");
  ASSERT_EQ(told_.size(), 1u);
  EXPECT_EQ(told_[0].path, (shared / "db" / "M_data1.db").string());
  EXPECT_NE(told_[0].error.find("open to others"), std::string::npos) << told_[0].error;
  EXPECT_TRUE(std::filesystem::is_empty(shared / "db")) << "nothing written in the refused folder";
  EXPECT_TRUE(store.Close());
  EXPECT_FALSE(store.InMemory());
}

TEST_F(StoreFailureTest, FullDiskIsTold) {
  const std::filesystem::path small = dir_.path() / "small";
  std::filesystem::create_directories(small);
  if (mount("tmpfs", small.c_str(), "tmpfs", 0, "size=256k,mode=0700") != 0)
    GTEST_SKIP() << "cannot mount a small tmpfs here";
  {
    ConfigStore store;
    std::filesystem::create_directories(small / "db");
    ASSERT_TRUE(store.OpenForModel(Utf8ToWide(small.string()), u"M"));
    ASSERT_EQ(store.AddProfile(ProfileInfo{0, u"P", u"", 0, 0}), 1);
    ASSERT_TRUE(LogOpenFile(log_));
    std::vector<std::string> errors;
    store.SetWriteFailureHandler(
        [&](const std::string&, const std::string& error) { errors.push_back(error); });
    bool refused = false;
    const std::u16string big(4000, u'x');
    for (int i = 0; i < 200 && !refused; ++i) refused = store.CreateMacro(big) == 0;
    EXPECT_TRUE(refused) << "the disk never filled";
    EXPECT_EQ(store.LastFailure(), "database or disk is full");
    ASSERT_EQ(errors.size(), 1u);
    EXPECT_EQ(errors[0], "database or disk is full");
    EXPECT_NE(Log().find("failed: database or disk is full (SQLite code 13)"), std::string::npos) << Log();
    store.Close();
  }
  umount(small.c_str());
}

}  // namespace
