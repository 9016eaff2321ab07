// The log of changes is copied into the database file once the store has been quiet, and at close;
// a save itself never waits for that copy, and the log stays bounded when no quiet moment comes.
#include <sys/stat.h>

#include <chrono>
#include <filesystem>
#include <string>
#include <thread>

#include <gtest/gtest.h>

#include "base/files.h"
#include "base/log.h"
#include "store_test_support.h"

namespace {

constexpr long long kFrameBytes = 4096 + 24;

class CheckpointTest : public StoreTest {
 protected:
  void OpenWith(const ConfigStore::CheckpointPolicy& policy) {
    store_.SetCheckpointPolicy(policy);
    ASSERT_TRUE(Open());
    ASSERT_EQ(store_.AddProfile(ProfileInfo{0, u"P", u"", 0, 0}), 1);
  }
  bool Save(int round) { return store_.SetConfig(1, u"dpi_index", IntToWide(round)); }
  long long LogBytes() const {
    struct stat log {};
    return ::stat((DbPath() + "-wal").c_str(), &log) == 0 ? log.st_size : -1;
  }
  std::string FileBytes() const {
    std::string bytes;
    ReadFileBytes(DbPath(), bytes);
    return bytes;
  }
  // The value as the database file alone holds it, without the log.
  std::string ValueInFileAlone() {
    const std::string copy = (dir_.path() / "alone.db").string();
    std::filesystem::copy_file(DbPath(), copy, std::filesystem::copy_options::overwrite_existing);
    return QueryValue(copy, "SELECT value FROM t_configdata WHERE profile = 1 AND key = 'dpi_index'");
  }
  std::string Synchronous() { return StoreValue(store_, "PRAGMA synchronous"); }
  static constexpr int kNever = 3'600'000;
};

TEST_F(CheckpointTest, QuietStoreHasItsLogCopiedAndEmptiedAndGoesOnSaving) {
  OpenWith({.quiet_ms = 20, .idle_pages = 0, .fallback_pages = 4000});
  for (int i = 0; i < 30; ++i) ASSERT_TRUE(Save(i));
  const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(10);
  while (LogBytes() != 0 && std::chrono::steady_clock::now() < deadline)
    std::this_thread::sleep_for(std::chrono::milliseconds(5));
  ASSERT_EQ(LogBytes(), 0) << "copied and emptied once the saves paused";
  EXPECT_EQ(ValueInFileAlone(), "29");

  // The store's connection was told that the log is empty: the next save starts it again without
  // waiting for the disk, and the one after that is an ordinary commit again. The copier tells it
  // after the emptied log reached the disk, a moment after the log's size is 0; each look takes the
  // store's lock, which the copier only tries for, so the looks are spaced.
  std::string synchronous = Synchronous();
  while (synchronous != "0" && std::chrono::steady_clock::now() < deadline) {
    std::this_thread::sleep_for(std::chrono::milliseconds(20));
    synchronous = Synchronous();
  }
  EXPECT_EQ(synchronous, "0");
  store_.SetCheckpointPolicy({.quiet_ms = kNever, .idle_pages = 0, .fallback_pages = 4000});
  ASSERT_TRUE(Save(100));
  EXPECT_EQ(Synchronous(), "1");
  ASSERT_TRUE(Save(101));
  std::u16string value;
  ASSERT_TRUE(store_.GetConfig(1, u"dpi_index", value));
  EXPECT_EQ(value, u"101");
  EXPECT_EQ(QueryValue(DbPath(), "SELECT value FROM t_configdata WHERE profile = 1 AND key = 'dpi_index'"),
            "101");
  EXPECT_EQ(QueryValue(DbPath(), "PRAGMA integrity_check"), "ok");
}

TEST_F(CheckpointTest, SavesNeverCopyTheLogThemselvesAndCloseDoes) {
  OpenWith({.quiet_ms = kNever, .idle_pages = 0, .fallback_pages = 4000});
  ASSERT_TRUE(Save(0));
  const std::string before = FileBytes();
  // More commits than SQLite's own automatic copy would allow (one every 1000 pages).
  for (int i = 1; i <= 1500; ++i) ASSERT_TRUE(Save(i));
  EXPECT_EQ(FileBytes(), before) << "a save wrote into the database file";
  EXPECT_GE(LogBytes(), 1500 * kFrameBytes);

  ASSERT_TRUE(store_.Close());
  EXPECT_FALSE(std::filesystem::exists(DbPath() + "-wal")) << "the close copies the log and removes it";
  EXPECT_EQ(ValueInFileAlone(), "1500");
}

TEST_F(CheckpointTest, LogStaysBoundedWhenNoQuietMomentComes) {
  OpenWith({.quiet_ms = kNever, .idle_pages = 0, .fallback_pages = 50});
  for (int i = 0; i < 500; ++i) ASSERT_TRUE(Save(i));
  EXPECT_LE(LogBytes(), 32 + 52 * kFrameBytes);
  EXPECT_EQ(QueryValue(DbPath(), "SELECT value FROM t_configdata WHERE profile = 1 AND key = 'dpi_index'"),
            "499");
}

TEST_F(CheckpointTest, CopiesOnlyOnceTheLogHoldsEnoughPages) {
  OpenWith({.quiet_ms = kNever, .idle_pages = 100, .fallback_pages = 4000});
  for (int i = 0; i < 20; ++i) ASSERT_TRUE(Save(i));
  const long long short_log = LogBytes();
  EXPECT_FALSE(store_.CheckpointIfDue());
  EXPECT_EQ(LogBytes(), short_log);
  for (int i = 20; i < 120; ++i) ASSERT_TRUE(Save(i));
  EXPECT_TRUE(store_.CheckpointIfDue());
  EXPECT_EQ(LogBytes(), 0);
  EXPECT_EQ(ValueInFileAlone(), "119");
}

TEST_F(CheckpointTest, FailedCopyIsLoggedAndLosesNothing) {
  const std::filesystem::path log = dir_.path() / "k.log";
  ASSERT_TRUE(LogOpenFile(log));
  OpenWith({.quiet_ms = kNever, .idle_pages = 0, .fallback_pages = 4000});
  for (int i = 0; i < 10; ++i) ASSERT_TRUE(Save(i));
  // The file taken away for a moment: the copy's own connection cannot open it.
  const std::string away = DbPath() + ".away";
  std::filesystem::rename(DbPath(), away);
  EXPECT_FALSE(store_.CheckpointIfDue());
  std::filesystem::rename(away, DbPath());
  LogClose();
  std::string text;
  ReadFileBytes(log, text);
  EXPECT_NE(text.find("Settings database " + DbPath() + ": copying the log into the file failed"),
            std::string::npos)
      << text;

  ASSERT_TRUE(Save(10));
  EXPECT_TRUE(store_.CheckpointIfDue());
  EXPECT_EQ(ValueInFileAlone(), "10");
  EXPECT_EQ(QueryValue(DbPath(), "PRAGMA integrity_check"), "ok");
}

// Copies running all the time beside saves: every save lands, the file stays sound.
TEST_F(CheckpointTest, SavesDuringCopiesAllLand) {
  OpenWith({.quiet_ms = 0, .idle_pages = 0, .fallback_pages = 4000});
  for (int i = 0; i < 2000; ++i) {
    ASSERT_TRUE(Save(i));
    if (i % 200 == 0) std::this_thread::sleep_for(std::chrono::milliseconds(2));
  }
  std::u16string value;
  ASSERT_TRUE(store_.GetConfig(1, u"dpi_index", value));
  EXPECT_EQ(value, u"1999");
  ASSERT_TRUE(store_.Close());
  EXPECT_EQ(ValueInFileAlone(), "1999");
  EXPECT_EQ(QueryValue(DbPath(), "PRAGMA integrity_check"), "ok");
}

}  // namespace
