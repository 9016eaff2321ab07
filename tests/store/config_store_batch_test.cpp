// Operations that spare commits and compiles: the settings of a profile read in one query and written
// in one transaction, batches of operations, the lighting activation that writes only a change, and the
// statements kept compiled between calls.
#include <sqlite3.h>

#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <thread>

#include "store_test_support.h"

namespace {

class BatchTest : public StoreTest {
 protected:
  void SetUp() override {
    StoreTest::SetUp();
    ASSERT_TRUE(Open());
  }
  int Updates(const StatementTrace& trace) const {
    int n = 0;
    for (const std::string& s : trace.statements()) n += s.rfind("UPDATE", 0) == 0 ? 1 : 0;
    return n;
  }
};

TEST_F(BatchTest, ProfileSettingsReadInOneQueryAndWrittenInOneCommit) {
  ASSERT_EQ(store_.AddProfile(ProfileInfo{}), 1);
  ASSERT_EQ(store_.AddProfile(ProfileInfo{}), 2);
  {
    StatementTrace trace(store_.Handle());
    // A key without a row succeeds and stores nothing, as with SetConfig.
    EXPECT_EQ(store_.SetConfigs(1, {{u"dpi_index", u"3"}, {u"no_such_key", u"x"}, {u"report_rate", u"8"}}),
              3);
    EXPECT_EQ(trace.Transactions(), (std::vector<std::string>{"BEGIN", "END"}));
  }
  EXPECT_EQ(QueryValue(DbPath(), "SELECT value FROM t_configdata WHERE profile = 1 AND key = 'dpi_index'"),
            "3");
  EXPECT_EQ(QueryValue(DbPath(), "SELECT value FROM t_configdata WHERE profile = 2 AND key = 'dpi_index'"),
            "1");
  EXPECT_EQ(QueryValue(DbPath(), "SELECT count(*) FROM t_configdata WHERE key = 'no_such_key'"), "0");
  EXPECT_EQ(store_.SetConfigs(1, {}), 0);

  // A key stored twice reads as GetConfig reads it: the first row.
  ASSERT_EQ(store_.Exec("INSERT INTO t_configdata(profile, key, value) VALUES (1, 'report_rate', '99')"),
            SQLITE_OK);
  ConfigMap values{{u"stale", u"x"}};
  EXPECT_EQ(store_.GetConfigs(1, values), 40);
  EXPECT_EQ(values.count(u"stale"), 0u);
  std::u16string single;
  ASSERT_TRUE(store_.GetConfig(1, u"report_rate", single));
  EXPECT_EQ(values[u"report_rate"], single);
  EXPECT_EQ(values[u"report_rate"], u"8");
  EXPECT_EQ(values[u"dpi_index"], u"3");
  EXPECT_EQ(values[u"doubleclick_time"], u"550");
  EXPECT_EQ(store_.GetConfigs(7, values), 0);
  EXPECT_TRUE(values.empty());
}

TEST_F(BatchTest, NestedBatchesAndTheProfileInsideCommitOnceAtTheOutermostEnd) {
  StatementTrace trace(store_.Handle());
  {
    ConfigStore::Batch outer(store_);
    {
      ConfigStore::Batch inner(store_);
      ASSERT_EQ(store_.AddProfile(ProfileInfo{}), 1);
      EXPECT_TRUE(store_.SetConfig(1, u"dpi_index", u"4"));
    }
    ASSERT_EQ(store_.AddProfile(ProfileInfo{}), 2);
    EXPECT_EQ(store_.SetConfigs(2, {{u"dpi_index", u"5"}}), 1);
    EXPECT_TRUE(store_.SetActiveProfile(2));
    // Another connection sees none of it before the outermost batch ends.
    EXPECT_EQ(QueryValue(DbPath(), "SELECT count(*) FROM t_profile_data"), "0");
  }
  EXPECT_EQ(trace.Transactions(), (std::vector<std::string>{"BEGIN", "END"}));
  EXPECT_EQ(QueryValue(DbPath(), "SELECT count(*) FROM t_configdata"), "80");
  EXPECT_EQ(QueryValue(DbPath(), "SELECT group_concat(value) FROM t_configdata WHERE key = 'dpi_index'"),
            "4,5");
  EXPECT_EQ(store_.GetActiveProfile(), 2);
  // After the batch, single operations commit on their own again.
  EXPECT_TRUE(store_.SetConfig(1, u"dpi_index", u"6"));
  EXPECT_EQ(QueryValue(DbPath(), "SELECT value FROM t_configdata WHERE profile = 1 AND key = 'dpi_index'"),
            "6");
}

// An abandoned batch keeps nothing, also when a nested batch gave it up; the next batch commits again.
TEST_F(BatchTest, AnAbandonedBatchRollsBackWholeEvenFromInside) {
  ASSERT_EQ(store_.AddProfile(ProfileInfo{}), 1);
  for (bool from_inside : {false, true}) {
    SCOPED_TRACE(from_inside ? "nested" : "outermost");
    ConfigStore::Batch outer(store_);
    EXPECT_TRUE(store_.SetConfig(1, u"dpi_index", u"4"));
    {
      ConfigStore::Batch inner(store_);
      EXPECT_TRUE(store_.RenameProfile(1, u"half"));
      if (from_inside) inner.Abandon();
      EXPECT_TRUE(inner.Commit());  // the outermost decides
    }
    if (!from_inside) outer.Abandon();
    EXPECT_FALSE(outer.Commit());
  }
  EXPECT_EQ(QueryValue(DbPath(), "SELECT value FROM t_configdata WHERE profile = 1 AND key = 'dpi_index'"),
            "1");
  EXPECT_EQ(QueryValue(DbPath(), "SELECT count(*) FROM t_profile_data WHERE name = 'half'"), "0");
  ConfigStore::Batch next(store_);
  EXPECT_TRUE(store_.SetConfig(1, u"dpi_index", u"5"));
  EXPECT_TRUE(next.Commit());
  EXPECT_EQ(QueryValue(DbPath(), "SELECT value FROM t_configdata WHERE profile = 1 AND key = 'dpi_index'"),
            "5");
}

// A macro's events written inside a batch belong to the batch: they neither end its transaction early
// nor outlive it when it fails.
TEST_F(BatchTest, MacroEventsInsideABatchCommitWithTheBatchOrNotAtAll) {
  ASSERT_EQ(store_.AddProfile(ProfileInfo{}), 1);
  auto events_of = [](int macro_id, int count) {
    MacroEventList events;
    for (int i = 0; i < count; ++i) {
      auto event = std::make_unique<MacroEvent>();
      event->macro_id = macro_id;
      event->type = 2;
      event->record_index = i;
      event->value = 0x41 + i;
      events.push_back(std::move(event));
    }
    return events;
  };
  const std::string macro_rows =
      "SELECT (SELECT count(*) FROM t_macro_data) || '/' || "
      "(SELECT count(*) FROM t_macrorecord)";
  {
    StatementTrace trace(store_.Handle());
    {
      ConfigStore::Batch batch(store_);
      const int macro_id = store_.CreateMacro(u"kept");
      ASSERT_GT(macro_id, 0);
      store_.AddMacroEvents(events_of(macro_id, 3));
      EXPECT_TRUE(store_.SetConfig(1, u"dpi_index", u"4"));
      EXPECT_EQ(QueryValue(DbPath(), macro_rows), "0/0") << "committed before the batch ended";
    }
    EXPECT_EQ(trace.Transactions(), (std::vector<std::string>{"BEGIN", "END"}));
  }
  EXPECT_EQ(QueryValue(DbPath(), macro_rows), "1/3");
  EXPECT_EQ(QueryValue(DbPath(), "SELECT value FROM t_configdata WHERE key = 'dpi_index'"), "4");

  // The batch's commit is refused after the events went in: none of the batch stays.
  {
    ConfigStore::Batch batch(store_);
    const int macro_id = store_.CreateMacro(u"lost");
    ASSERT_GT(macro_id, 0);
    store_.AddMacroEvents(events_of(macro_id, 2));
    EXPECT_TRUE(store_.SetConfig(1, u"dpi_index", u"5"));
    sqlite3_commit_hook(
        store_.Handle(), [](void*) { return 1; }, nullptr);
  }
  sqlite3_commit_hook(store_.Handle(), nullptr, nullptr);
  EXPECT_EQ(QueryValue(DbPath(), macro_rows), "1/3");
  EXPECT_EQ(QueryValue(DbPath(), "SELECT value FROM t_configdata WHERE key = 'dpi_index'"), "4");
  // The connection is not left inside the failed transaction: alone, the events commit at once.
  store_.AddMacroEvents(events_of(1, 1));
  EXPECT_EQ(QueryValue(DbPath(), macro_rows), "1/4");
}

TEST_F(BatchTest, ABatchKeepsOtherThreadsOutUntilItEnds) {
  ASSERT_EQ(store_.AddProfile(ProfileInfo{}), 1);
  std::atomic<bool> other_done{false};
  std::thread other;
  {
    ConfigStore::Batch batch(store_);
    other = std::thread([&] {
      store_.SetConfig(1, u"dpi_index", u"2");
      other_done = true;
    });
    std::this_thread::sleep_for(std::chrono::milliseconds(50));
    EXPECT_FALSE(other_done.load());
  }
  other.join();
  EXPECT_TRUE(other_done.load());
  EXPECT_EQ(QueryValue(DbPath(), "SELECT value FROM t_configdata WHERE key = 'dpi_index'"), "2");
}

TEST_F(BatchTest, ABatchOnAClosedStoreRunsNothing) {
  ASSERT_TRUE(store_.Close());
  ConfigStore::Batch batch(store_);
  EXPECT_EQ(store_.SetConfigs(1, {{u"dpi_index", u"3"}}), 0);
  ConfigMap values{{u"stale", u"x"}};
  EXPECT_EQ(store_.GetConfigs(1, values), 0);
  EXPECT_TRUE(values.empty());
}

// The rows' marks and the profile's "lightmode" setting change together, and only when one of them is
// out of step.
TEST_F(BatchTest, ActivatingTheActiveLightAgainWritesNothing) {
  ASSERT_EQ(store_.AddProfile(ProfileInfo{}), 1);
  for (int mode : {1, 3, 4}) ASSERT_GT(store_.AddLight(LightEffect{0, 1, u"effect", mode}), 0);
  ASSERT_GT(store_.AddLight(LightEffect{0, 2, u"other", 3}), 0);
  auto statuses = [&](int profile) {
    return QueryValue(DbPath(),
                      "SELECT group_concat(status) FROM (SELECT status FROM t_light_data WHERE "
                      "profile = " +
                          std::to_string(profile) + " ORDER BY mode)");
  };
  struct Case {
    const char* name;
    const char* before;  // run first, outside the trace
    int mode;
    bool writes;
    const char* after;  // statuses of profile 1's modes 1, 3, 4
  };
  const Case cases[] = {
      {"first activation", "", 3, true, "0,1,0"},
      {"the same again", "", 3, false, "0,1,0"},
      {"another mode", "", 4, true, "0,0,1"},
      {"a second row marked active", "UPDATE t_light_data SET status = 1 WHERE profile = 1 AND mode = 1", 4,
       true, "0,0,1"},
      {"a NULL status", "UPDATE t_light_data SET status = NULL WHERE profile = 1 AND mode = 1", 4, true,
       "0,0,1"},
      {"the setting alone out of step", "UPDATE t_configdata SET value = '3' WHERE key = 'lightmode'", 4,
       true, "0,0,1"},
      {"a mode the profile lacks", "", 9, true, "0,0,0"},
      {"and again", "", 9, false, "0,0,0"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    if (*c.before) {
      ASSERT_EQ(store_.Exec(c.before), SQLITE_OK);
    }
    StatementTrace trace(store_.Handle());
    EXPECT_TRUE(store_.SetActiveLight(1, c.mode));
    EXPECT_EQ(Updates(trace) > 0, c.writes);
    EXPECT_EQ(statuses(1), c.after);
    EXPECT_EQ(QueryValue(DbPath(), "SELECT value FROM t_configdata WHERE profile = 1 AND key = 'lightmode'"),
              std::to_string(c.mode));
  }
  EXPECT_EQ(statuses(2), "0") << "another profile's effects are untouched";
}

TEST_F(BatchTest, KeptStatementsHoldNoSnapshotAndSeeOtherConnectionsWrites) {
  ASSERT_EQ(store_.AddProfile(ProfileInfo{}), 1);
  LightEffect light{0, 1, u"effect", 3};
  ASSERT_GT(store_.AddLight(light), 0);
  for (int round = 0; round < 2; ++round) {
    SCOPED_TRACE(round);
    const std::string value = std::to_string(1000 + round);
    // Each of these stops after its first row: a statement left unreset would keep the old snapshot.
    std::u16string read;
    EXPECT_TRUE(store_.GetConfig(1, u"dpi_index", read));
    ConfigMap values;
    EXPECT_EQ(store_.GetConfigs(1, values), 40);
    EXPECT_TRUE(store_.GetLight(1, 3, light));
    QueryFile(DbPath(), "UPDATE t_configdata SET value = '" + value + "' WHERE key = 'dpi_index'");
    QueryFile(DbPath(), "UPDATE t_light_data SET brightness = " + value);
    EXPECT_TRUE(store_.GetConfig(1, u"dpi_index", read));
    EXPECT_EQ(WideToUtf8(read), value);
    EXPECT_TRUE(store_.GetLight(1, 3, light));
    EXPECT_EQ(light.brightness, 1000 + round);
    // The other connection can fold the log back into the file: no reader of this one is in the way.
    EXPECT_EQ(QueryFile(DbPath(), "PRAGMA wal_checkpoint(TRUNCATE)").at(0).at(0), "0");
  }
}

}  // namespace
