// Existing files that are not what the store wrote: damaged ones are kept aside and replaced, usable
// ones are kept, a locked one is left alone.
#include <sqlite3.h>

#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <fstream>
#include <functional>
#include <random>

#include <gtest/gtest.h>

#include "base/files.h"
#include "store/held_file.h"
#include "store_test_support.h"
#include "test_support/case_name.h"
#include "test_support/unprivileged.h"

namespace {

// Writes a file the store made, with four profiles, so that it spans several pages.
void MakeRealFile(const std::u16string& folder) {
  ConfigStore store;
  ASSERT_TRUE(store.OpenForModel(folder, u"M"));
  for (int i = 0; i < 4; ++i) ASSERT_GT(store.AddProfile(ProfileInfo{0, u"Profile", u"", 0, 0}), 0);
  ASSERT_TRUE(store.Close());
}

void RunInChild(const std::function<bool()>& body) {
  const pid_t child = fork();
  if (child == 0) _exit(body() ? 0 : 1);
  int status = 0;
  ASSERT_EQ(waitpid(child, &status, 0), child);
  ASSERT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0);
}

// A program that had the file open and ended without closing it (a crash): a child process that opens
// the store and exits at once. Damage inside the pages is looked for only after such an end.
void EndWithoutClosing(const std::u16string& folder) {
  RunInChild([&] {
    static ConfigStore store;  // never destroyed: _exit skips the close
    return store.OpenForModel(folder, u"M");
  });
}

void RunRaw(const std::string& path, const char* sql) {
  sqlite3* db = nullptr;
  ASSERT_EQ(sqlite3_open(path.c_str(), &db), SQLITE_OK);
  ASSERT_EQ(sqlite3_exec(db, sql, nullptr, nullptr, nullptr), SQLITE_OK) << sqlite3_errmsg(db);
  sqlite3_close(db);
}

std::string RandomBytes(size_t size, unsigned seed) {
  std::mt19937 random(seed);
  std::string bytes(size, '\0');
  for (char& c : bytes) c = static_cast<char>(random());
  return bytes;
}

enum class Outcome { kKeptInPlace, kMovedAsCorrupt, kMovedAsIncompatible };

struct DamagedCase {
  const char* name;
  // Leaves a file at path (folder is the data folder).
  void (*make)(const std::u16string& folder, const std::string& path);
  Outcome outcome;
};

// Failure messages name the row instead of dumping its bytes.
void PrintTo(const DamagedCase& c, std::ostream* os) {
  *os << c.name;
}

const DamagedCase kCases[] = {
    {"empty file is an empty database",
     [](const std::u16string&, const std::string& path) { ASSERT_TRUE(WriteFileAtomic(path, "")); },
     Outcome::kKeptInPlace},
    {"random bytes",
     [](const std::u16string&, const std::string& path) { WriteFileAtomic(path, RandomBytes(8192, 1)); },
     Outcome::kMovedAsCorrupt},
    {"text file",
     [](const std::u16string&, const std::string& path) { WriteFileAtomic(path, "not a database\n"); },
     Outcome::kMovedAsCorrupt},
    {"truncated to half",
     [](const std::u16string& folder, const std::string& path) {
       MakeRealFile(folder);
       std::filesystem::resize_file(path, std::filesystem::file_size(path) / 2);
     },
     Outcome::kMovedAsCorrupt},
    {"truncated inside the header",
     [](const std::u16string& folder, const std::string& path) {
       MakeRealFile(folder);
       std::filesystem::resize_file(path, 60);
     },
     Outcome::kMovedAsCorrupt},
    {"garbage over a table page after a crash",
     [](const std::u16string& folder, const std::string& path) {
       MakeRealFile(folder);
       EndWithoutClosing(folder);
       std::string bytes;
       ASSERT_TRUE(ReadFileBytes(path, bytes));
       ASSERT_GT(bytes.size(), 4096u * 3);
       bytes.replace(4096 * 2, 4096, RandomBytes(4096, 2));
       WriteFileAtomic(path, bytes);
     },
     Outcome::kMovedAsCorrupt},
    // The journal switch used to rewrite the header of such a file before it was looked at.
    {"garbage in a file with a rollback journal after a crash",
     [](const std::u16string& folder, const std::string& path) {
       MakeRealFile(folder);
       EndWithoutClosing(folder);
       RunRaw(path, "PRAGMA journal_mode = DELETE");
       std::string bytes;
       ASSERT_TRUE(ReadFileBytes(path, bytes));
       bytes.replace(4096 * 2, 4096, RandomBytes(4096, 3));
       WriteFileAtomic(path, bytes);
     },
     Outcome::kMovedAsCorrupt},
    {"valid file with other tables only gets ours added",
     [](const std::u16string&, const std::string& path) {
       RunRaw(path, "CREATE TABLE notes(n TEXT); INSERT INTO notes VALUES ('keep me')");
     },
     Outcome::kKeptInPlace},
    {"valid file missing some of our tables",
     [](const std::u16string&, const std::string& path) {
       RunRaw(path,
              "CREATE TABLE t_profile_data(profile INTEGER PRIMARY KEY AUTOINCREMENT, name TEXT, "
              "status INTEGER, app TEXT, type INTEGER)");
     },
     Outcome::kKeptInPlace},
    {"our table name with other columns",
     [](const std::u16string&, const std::string& path) {
       RunRaw(path,
              "CREATE TABLE t_configdata(id INTEGER PRIMARY KEY, setting TEXT); "
              "INSERT INTO t_configdata VALUES (1, 'foreign')");
     },
     Outcome::kMovedAsIncompatible},
};

class DamagedFileTest : public StoreTest, public ::testing::WithParamInterface<DamagedCase> {};

TEST_P(DamagedFileTest, ServesDefaultsAndKeepsTheOriginal) {
  const DamagedCase& c = GetParam();
  c.make(Folder(), DbPath());
  if (HasFatalFailure()) return;
  std::string original;
  ASSERT_TRUE(ReadFileBytes(DbPath(), original));

  ASSERT_TRUE(Open());
  ASSERT_EQ(store_.AddProfile(ProfileInfo{0, u"New", u"", 0, 0}), 1);
  std::u16string value;
  EXPECT_TRUE(store_.GetConfig(1, u"dpi_group1_rgb", value));
  EXPECT_EQ(value, u"16711680");
  EXPECT_EQ(QueryValue(DbPath(), "PRAGMA integrity_check"), "ok");
  ASSERT_TRUE(store_.Close());

  std::vector<std::string> aside;
  for (const std::string& name : DbFolderFiles())
    if (name != "M_data1.db") aside.push_back(name);
  switch (c.outcome) {
    case Outcome::kKeptInPlace:
      EXPECT_TRUE(aside.empty()) << aside.size() << " files beside the database";
      break;
    case Outcome::kMovedAsCorrupt:
    case Outcome::kMovedAsIncompatible: {
      ASSERT_EQ(aside.size(), 1u);
      const char* prefix =
          c.outcome == Outcome::kMovedAsCorrupt ? "M_data1.db.corrupt-" : "M_data1.db.incompatible-";
      EXPECT_EQ(aside[0].rfind(prefix, 0), 0u) << aside[0];
      std::string kept_path = (dir_.path() / "db" / aside[0]).string();
      if (c.outcome == Outcome::kMovedAsCorrupt) {
        std::string kept;
        ASSERT_TRUE(ReadFileBytes(kept_path, kept));
        EXPECT_TRUE(kept == original) << "the damaged file is kept unchanged (" << kept.size() << " bytes)";
      } else {
        EXPECT_EQ(QueryValue(kept_path, "SELECT setting FROM t_configdata"), "foreign");
      }
      break;
    }
  }
}

INSTANTIATE_TEST_SUITE_P(Files, DamagedFileTest, ::testing::ValuesIn(kCases), CaseName());

// The window and the command-line tool may have the file open together. One ending without closing
// leaves its marker even when the other closes cleanly last, so the next open still looks at every
// page; a store that is open elsewhere is no reason to.
TEST_F(StoreTest, AnUncleanEndIsNoticedWhateverTheOthersDid) {
  MakeRealFile(Folder());
  ConfigStore other;
  ASSERT_TRUE(other.OpenForModel(Folder(), u"M"));
  EXPECT_FALSE(InUseMarker::LeftBehind(DbPath())) << "an open store is not a crash";
  // The child takes only the marker, as its store's open does: SQLite connections must not be used in a
  // child forked while the parent has the file open.
  RunInChild([&] {
    static InUseMarker marker;
    return marker.Take(DbPath());
  });
  EXPECT_TRUE(InUseMarker::LeftBehind(DbPath()));
  ASSERT_TRUE(other.Close());
  EXPECT_TRUE(InUseMarker::LeftBehind(DbPath()));

  std::string bytes;
  ASSERT_TRUE(ReadFileBytes(DbPath(), bytes));
  bytes.replace(4096 * 2, 4096, RandomBytes(4096, 4));
  ASSERT_TRUE(WriteFileAtomic(DbPath(), bytes));
  ASSERT_TRUE(Open());
  EXPECT_EQ(QueryValue(DbPath(), "PRAGMA integrity_check"), "ok");
  EXPECT_FALSE(InUseMarker::LeftBehind(DbPath()));
  ASSERT_TRUE(store_.Close());
  std::vector<std::string> files = DbFolderFiles();
  ASSERT_EQ(files.size(), 2u) << "the new file and the damaged one, no marker";
  EXPECT_EQ(files[1].rfind("M_data1.db.corrupt-", 0), 0u) << files[1];
}

// A first start killed while it built the new file leaves that file beside the database; the next
// start removes it, and nothing else: not one another program is building right now, not a link, not
// a name of another shape or of another database.
TEST_F(StoreTest, ABuildCutShortLeavesNoFileBehind) {
  const std::filesystem::path folder = dir_.path() / "db";
  // What the killed build left: its lock went with it.
  std::ofstream(folder / "M_data1.db.new-x7Qa2Z") << "SQLite format 3";
  std::string building;
  const int held = store_internal::CreateHeldFile(DbPath(), ".new-", &building);
  ASSERT_GE(held, 0);
  const std::filesystem::path outside = dir_.path() / "outside.db";
  { std::ofstream(outside) << "someone else's"; }
  std::filesystem::create_symlink(outside, folder / "M_data1.db.new-Link42");
  for (const char* name : {"M_data1.db.new-Abc12", "M_data1.db.new-Abc123.keep", "M_data2.db.new-Abc123"})
    std::ofstream(folder / name) << "kept";

  ASSERT_TRUE(Open());
  ASSERT_TRUE(store_.Close());
  std::vector<std::string> kept = {"M_data1.db",
                                   "M_data1.db.new-Abc12",
                                   "M_data1.db.new-Abc123.keep",
                                   "M_data1.db.new-Link42",
                                   std::filesystem::path(building).filename().string(),
                                   "M_data2.db.new-Abc123"};
  std::sort(kept.begin(), kept.end());
  EXPECT_EQ(DbFolderFiles(), kept);
  EXPECT_TRUE(std::filesystem::exists(outside));
  ::close(held);
}

TEST_F(StoreTest, ForeignRowsSurviveTheAddedTables) {
  RunRaw(DbPath(), "CREATE TABLE notes(n TEXT); INSERT INTO notes VALUES ('keep me')");
  ASSERT_TRUE(Open());
  ASSERT_TRUE(store_.Close());
  EXPECT_EQ(QueryValue(DbPath(), "SELECT n FROM notes"), "keep me");
  EXPECT_EQ(QueryValue(DbPath(), "SELECT count(*) FROM sqlite_master WHERE name NOT LIKE 'sqlite_%'"), "18");
}

// A file written before the lookup indexes existed, which may even hold a key twice: it gets them when
// opened (a UNIQUE one would not build), and reads and writes find the same rows as a full scan did.
TEST_F(StoreTest, AFileOfAnEarlierVersionGetsTheLookupIndexes) {
  MakeRealFile(Folder());
  const char* const kDropIndexes = "DROP INDEX configkeyindex; DROP INDEX macroeventindex;";
  const std::string kLookupIndexCount =
      "SELECT count(*) FROM sqlite_master WHERE name IN ('configkeyindex', 'macroeventindex')";
  RunRaw(DbPath(), kDropIndexes);
  RunRaw(DbPath(), "INSERT INTO t_configdata(profile, key, value) VALUES (1, 'report_rate', 'later')");
  ASSERT_EQ(QueryValue(DbPath(), kLookupIndexCount), "0");

  ASSERT_TRUE(Open());
  EXPECT_EQ(QueryValue(DbPath(), kLookupIndexCount), "2");
  std::u16string value;
  ASSERT_TRUE(store_.GetConfig(1, u"report_rate", value));
  EXPECT_EQ(value, u"2") << "the first row of a key wins, as before";
  ASSERT_TRUE(store_.SetConfig(1, u"report_rate", u"7"));
  EXPECT_EQ(QueryFile(DbPath(), "SELECT value FROM t_configdata WHERE profile = 1 AND key = 'report_rate'"),
            (Rows{{"7"}, {"7"}}));
  ASSERT_TRUE(store_.Close());
  EXPECT_EQ(QueryValue(DbPath(), "PRAGMA integrity_check"), "ok");

  // One that cannot be written now is used as it is, and nobody is told of a failed write.
  RunRaw(DbPath(), kDropIndexes);
  int told = 0;
  store_.SetWriteFailureHandler([&](const std::string&, const std::string&) { ++told; });
  const bool ran = RunUnprivileged({dir_.path()}, [&] {
    ASSERT_EQ(chmod(DbPath().c_str(), 0444), 0);
    ASSERT_TRUE(Open());
    std::u16string read_only_value;
    EXPECT_TRUE(store_.GetConfig(1, u"report_rate", read_only_value));
    EXPECT_EQ(read_only_value, u"7");
    EXPECT_TRUE(store_.Close());
    EXPECT_EQ(told, 0);
    chmod(DbPath().c_str(), 0644);
  });
  if (!ran) GTEST_SKIP() << "no unprivileged user to run as";
  EXPECT_EQ(QueryValue(DbPath(), kLookupIndexCount), "0");
}

// The lookups a connect and a save repeat read through an index, not the whole settings table.
TEST_F(StoreTest, RepeatedLookupsUseAnIndex) {
  MakeRealFile(Folder());
  const char* const kLookups[] = {
      "SELECT value FROM t_configdata WHERE profile = 1 and key = 'x'",
      "UPDATE t_configdata SET value = 'v' WHERE profile = 1 and key = 'x'",
      "SELECT * FROM t_macrorecord WHERE macro_id = 1 ORDER BY record_index ASC",
  };
  for (const char* sql : kLookups) {
    Rows plan = QueryFile(DbPath(), std::string("EXPLAIN QUERY PLAN ") + sql);
    std::string text;
    for (const auto& row : plan) text += row.back() + "; ";
    EXPECT_NE(text.find("USING INDEX"), std::string::npos) << sql << ": " << text;
    EXPECT_EQ(text.find("TEMP B-TREE"), std::string::npos) << sql << ": " << text;
  }
}

// Another process (here: another connection) holding an exclusive lock: the store stays closed, the
// file is neither moved nor changed, and it opens once the lock is gone.
TEST_F(StoreTest, LockedFileIsLeftAloneAndOpensLater) {
  MakeRealFile(Folder());
  sqlite3* holder = nullptr;
  ASSERT_EQ(sqlite3_open(DbPath().c_str(), &holder), SQLITE_OK);
  ASSERT_EQ(
      sqlite3_exec(holder, "PRAGMA locking_mode = EXCLUSIVE; BEGIN EXCLUSIVE;", nullptr, nullptr, nullptr),
      SQLITE_OK);
  std::vector<std::string> files_before = DbFolderFiles();

  EXPECT_FALSE(Open());
  EXPECT_FALSE(store_.IsOpened());
  EXPECT_FALSE(store_.IsOpen());
  EXPECT_EQ(DbFolderFiles(), files_before);

  sqlite3_exec(holder, "END", nullptr, nullptr, nullptr);
  sqlite3_close(holder);
  ASSERT_TRUE(Open());
  ProfileList profiles;
  EXPECT_EQ(store_.ListProfiles(profiles), 4);
}

}  // namespace
