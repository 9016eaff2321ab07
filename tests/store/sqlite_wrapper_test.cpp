// SQLiteDB, SQLiteStatement and SQLiteAutoTransaction on a real file.
#include <sqlite3.h>

#include <gtest/gtest.h>

#include "store/sqlite_auto_transaction.h"
#include "store/sqlite_db.h"
#include "store/sqlite_statement.h"
#include "store_test_support.h"

namespace {

// Each test starts with a closed connection and an empty folder of its own, so a.db and b.db never
// carry rows over from another test.
class SQLiteWrapperTest : public ::testing::Test {
 protected:
  std::string PathOf(const char* name) const { return (dir_.path() / name).string(); }
  // The row ids that later checks expect (1, then 2) rest on this table being new each time.
  void OpenWithTable() {
    ASSERT_TRUE(db_.Open(PathOf("a.db").c_str(), SQLiteDB::kOpenCreate));
    ASSERT_EQ(db_.Exec("CREATE TABLE t(id INTEGER PRIMARY KEY AUTOINCREMENT, v TEXT)"), SQLITE_OK);
  }
  // Declared before db_ and so destroyed after it: the connection goes first, then the folder with
  // the database file.
  TempDir dir_;
  SQLiteDB db_;
};

// Nothing is open or prepared in the first half. Calls that need a connection or statement report
// misuse, while Close and Finalize succeed because there is nothing to release.
TEST_F(SQLiteWrapperTest, EmptyObjectsRefuseEveryCall) {
  SQLiteStatement statement;
  EXPECT_FALSE(db_.IsOpen());
  EXPECT_EQ(db_.Exec("SELECT 1"), SQLITE_MISUSE);
  EXPECT_EQ(db_.Prepare(statement, "SELECT 1"), SQLITE_MISUSE);
  // -1 marks the missing connection; SQLite itself gives 0 on an open connection that has not
  // inserted yet.
  EXPECT_EQ(db_.LastInsertRowId(), -1);
  EXPECT_TRUE(db_.Close());
  EXPECT_EQ(statement.BindInt(1, 5), SQLITE_MISUSE);
  EXPECT_EQ(statement.BindText(1, "x", 1), SQLITE_MISUSE);
  EXPECT_EQ(statement.Step(), SQLITE_MISUSE);
  EXPECT_EQ(statement.ColumnInt(0), 0);
  EXPECT_EQ(statement.ColumnText(0), nullptr);
  EXPECT_EQ(statement.Finalize(), SQLITE_OK);

  // With a connection open, the null SQL text is the only reason left for a refusal.
  ASSERT_TRUE(db_.Open(PathOf("a.db").c_str(), SQLiteDB::kOpenCreate));
  EXPECT_EQ(db_.Exec(nullptr), SQLITE_MISUSE);
  EXPECT_EQ(db_.Prepare(statement, nullptr), SQLITE_MISUSE);
}

TEST_F(SQLiteWrapperTest, OpenFailsCleanly) {
  EXPECT_FALSE(db_.Open(nullptr, SQLiteDB::kOpenCreate));
  // The existing-only mode must not leave an empty database behind, which the exists() check below
  // confirms.
  EXPECT_FALSE(db_.Open(PathOf("missing.db").c_str(), SQLiteDB::kOpenExisting));
  EXPECT_FALSE(db_.IsOpen());
  EXPECT_FALSE(std::filesystem::exists(PathOf("missing.db")));
  // SQLite creates a missing file but not missing folders, so this fails even in create mode.
  EXPECT_FALSE(db_.Open(PathOf("no/such/folder.db").c_str(), SQLiteDB::kOpenCreate));
  EXPECT_FALSE(db_.IsOpen());
}

TEST_F(SQLiteWrapperTest, WriteAheadLogNormalAndBusyTimeout) {
  ASSERT_TRUE(db_.Open(PathOf("a.db").c_str(), SQLiteDB::kOpenCreate));
  db_.UseWriteAheadLog();
  SQLiteStatement statement;
  for (auto [pragma, expected] :
       {std::pair{"PRAGMA journal_mode", "wal"}, std::pair{"PRAGMA synchronous", "1"},
        std::pair{"PRAGMA busy_timeout", "1000"}}) {
    ASSERT_EQ(db_.Prepare(statement, pragma), SQLITE_OK) << pragma;
    ASSERT_EQ(statement.Step(), SQLITE_ROW) << pragma;
    EXPECT_STREQ(statement.ColumnText(0), expected) << pragma;
  }
  statement.Finalize();
  db_.Close();
  // The journal mode is a property of the file, seen by any later reader.
  EXPECT_EQ(QueryValue(PathOf("a.db"), "PRAGMA journal_mode"), "wal");
}

TEST_F(SQLiteWrapperTest, OpenAgainReplacesTheConnection) {
  OpenWithTable();
  // Kept for the failure message only. It is not compared with the new handle, since a new
  // connection may be allocated at the same address.
  sqlite3* first = db_.Handle();
  ASSERT_TRUE(db_.Open(PathOf("b.db").c_str(), SQLiteDB::kOpenCreate));
  EXPECT_NE(db_.Handle(), nullptr);
  // b.db is new and has no table t, so the error shows that statements now reach the second file.
  EXPECT_EQ(db_.Exec("SELECT * FROM t"), SQLITE_ERROR) << "still on a.db (" << first << ")";
}

TEST_F(SQLiteWrapperTest, CloseIsRefusedWhileAStatementLives) {
  OpenWithTable();
  SQLiteStatement statement;
  ASSERT_EQ(db_.Prepare(statement, "SELECT * FROM t"), SQLITE_OK);
  // A refused Close must keep the handle, or the second Close after Finalize would have nothing
  // left to close.
  EXPECT_FALSE(db_.Close());
  EXPECT_TRUE(db_.IsOpen());
  statement.Finalize();
  EXPECT_FALSE(statement.IsPrepared());
  EXPECT_TRUE(db_.Close());
  EXPECT_FALSE(db_.IsOpen());
}

TEST_F(SQLiteWrapperTest, BindsAndReadsTextIntAndNull) {
  OpenWithTable();
  SQLiteStatement statement;
  ASSERT_EQ(db_.Prepare(statement, "INSERT INTO t(v) VALUES (?)"), SQLITE_OK);
  // Length 0 with a non-null pointer is the case under test: SQLite binds NULL for a null pointer,
  // but '' here.
  ASSERT_EQ(statement.BindText(1, "", 0), SQLITE_OK);
  ASSERT_EQ(statement.Step(), SQLITE_DONE);
  EXPECT_EQ(db_.LastInsertRowId(), 1);
  // Preparing again finalises the previous statement; a length of -1 reads up to the terminator.
  ASSERT_EQ(db_.Prepare(statement, "INSERT INTO t(v) VALUES (NULL)", -1), SQLITE_OK);
  ASSERT_EQ(statement.Step(), SQLITE_DONE);
  EXPECT_EQ(db_.LastInsertRowId(), 2);

  // typeof tells '' and NULL apart inside SQLite, independently of how ColumnText reports them.
  ASSERT_EQ(db_.Prepare(statement, "SELECT id, typeof(v), v FROM t ORDER BY id"), SQLITE_OK);
  ASSERT_EQ(statement.Step(), SQLITE_ROW);
  EXPECT_EQ(statement.ColumnInt(0), 1);
  EXPECT_STREQ(statement.ColumnText(1), "text") << "an empty string binds '' and not NULL";
  EXPECT_STREQ(statement.ColumnText(2), "");
  ASSERT_EQ(statement.Step(), SQLITE_ROW);
  EXPECT_STREQ(statement.ColumnText(1), "null");
  EXPECT_EQ(statement.ColumnText(2), nullptr);
  EXPECT_EQ(statement.Step(), SQLITE_DONE);
  // One for each Prepare call above; the CREATE TABLE that went through Exec is not counted.
  EXPECT_EQ(db_.PrepareCount(), 3u);
}

// Which transaction statements each use of SQLiteAutoTransaction issues, and that the rows written
// inside are committed (visible on another connection) once the scope is left.
TEST_F(SQLiteWrapperTest, AutoTransactionAlwaysEndsWithEnd) {
  OpenWithTable();
  // A local, so it detaches from the connection before the fixture closes db_.
  StatementTrace trace(db_.Handle());
  using Steps = std::vector<std::string>;
  struct Case {
    const char* name;
    // A plain function pointer is enough because the lambdas capture nothing.
    void (*use)(SQLiteDB& db);
    Steps expected;
  };
  const Case cases[] = {
      {"scope left without commit",
       [](SQLiteDB& db) {
         SQLiteAutoTransaction transaction(&db);
         db.Exec("INSERT INTO t(v) VALUES ('a')");
       },
       {"BEGIN", "END"}},
      {"commit then scope end ends once",
       [](SQLiteDB& db) {
         SQLiteAutoTransaction transaction(&db);
         db.Exec("INSERT INTO t(v) VALUES ('b')");
         EXPECT_TRUE(transaction.Commit());
         EXPECT_FALSE(transaction.IsActive());
       },
       {"BEGIN", "END"}},
      {"second begin on an active transaction issues nothing",
       [](SQLiteDB& db) {
         SQLiteAutoTransaction transaction(&db);
         // SQLite rejects a BEGIN inside a transaction, so the object must refuse without sending
         // one; the expected list would show it.
         EXPECT_FALSE(transaction.Begin());
         db.Exec("INSERT INTO t(v) VALUES ('c')");
       },
       {"BEGIN", "END"}},
      {"begin after commit starts a new one",
       [](SQLiteDB& db) {
         SQLiteAutoTransaction transaction(&db);
         transaction.Commit();
         EXPECT_TRUE(transaction.Begin());
         db.Exec("INSERT INTO t(v) VALUES ('d')");
       },
       {"BEGIN", "END", "BEGIN", "END"}},
      {"null database does nothing",
       [](SQLiteDB&) {
         SQLiteAutoTransaction transaction(nullptr);
         EXPECT_FALSE(transaction.IsActive());
         EXPECT_FALSE(transaction.Begin());
         EXPECT_FALSE(transaction.Commit());
       },
       {}},
  };
  // The trace keeps growing over the cases. After the first two it holds four entries, so the
  // third case is compared from index 4 on.
  size_t seen = 0;
  for (const Case& c : cases) {
    // The transaction object is destroyed inside this call, so its END is already traced when the
    // list is read.
    c.use(db_);
    std::vector<std::string> all = trace.Transactions();
    Steps issued(all.begin() + static_cast<long>(seen), all.end());
    seen = all.size();
    EXPECT_EQ(issued, c.expected) << c.name;
  }
  // Read over a second connection, which sees committed rows only. The null case inserts nothing,
  // hence four letters.
  EXPECT_EQ(QueryValue(PathOf("a.db"), "SELECT group_concat(v, '') FROM t"), "abcd");
  EXPECT_EQ(db_.Exec("BEGIN"), SQLITE_OK) << "no transaction was left open";
  db_.Exec("END");
}

// IsActive follows the calls made, not what SQLite accepted: construction sets it, the failed
// Commit clears it, and the failed Begin after that sets it again.
TEST_F(SQLiteWrapperTest, AutoTransactionOnAClosedConnection) {
  SQLiteAutoTransaction transaction(&db_);
  EXPECT_TRUE(transaction.IsActive());
  EXPECT_FALSE(transaction.Begin());
  EXPECT_FALSE(transaction.Commit());
  EXPECT_FALSE(transaction.IsActive());
  EXPECT_FALSE(transaction.Begin());
  EXPECT_TRUE(transaction.IsActive());
}

}  // namespace
