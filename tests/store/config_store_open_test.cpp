// Locating, creating, reopening and closing a model's file; a closed store.
#include <sqlite3.h>

#include <functional>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "base/files.h"
#include "store_test_support.h"

namespace {

using OpenTest = StoreTest;

// The checks go by DbPath() instead of store_, so they report what the file holds and not what the
// store believes it created.
TEST_F(OpenTest, NewFileHasTheSchemaAndNoRows) {
  ASSERT_TRUE(Open());
  EXPECT_TRUE(store_.IsOpened());
  EXPECT_EQ(store_.Path(), DbPath());
  EXPECT_EQ(QueryValue(DbPath(), "PRAGMA journal_mode"), "wal");
  // The filter drops SQLite's own tables; AUTOINCREMENT alone brings in sqlite_sequence, which
  // would otherwise appear in the result. In a newly built file the rowid order of sqlite_master
  // is the order of creation, so the expected list fixes that order too.
  Rows tables = QueryFile(DbPath(),
                          "SELECT name FROM sqlite_master WHERE type = 'table' AND name NOT LIKE 'sqlite_%' "
                          "ORDER BY rowid");
  Rows expected_tables = {{"t_configdata"}, {"t_profile_data"}, {"t_key_macro_data"}, {"t_key_otherdata"},
                          {"t_macro_data"}, {"t_macrorecord"},  {"t_light_data"},     {"t_key_light_data"}};
  EXPECT_EQ(tables, expected_tables);
  // Name and table are joined into one value, as in "keyindex:t_key_macro_data", so an index built
  // on the wrong table fails as well as a missing one. t_macrorecord has two entries, and the last
  // two indexes are expected after the seven others.
  Rows indexes = QueryFile(DbPath(),
                           "SELECT name || ':' || tbl_name FROM sqlite_master WHERE type = 'index' AND "
                           "name NOT LIKE 'sqlite_%' ORDER BY rowid");
  Rows expected_indexes = {{"profileindex:t_profile_data"},    {"keyindex:t_key_macro_data"},
                           {"otheridindex:t_key_otherdata"},   {"macroidindex:t_macro_data"},
                           {"macrorecordindex:t_macrorecord"}, {"lightindex:t_light_data"},
                           {"keylightindex:t_key_light_data"}, {"configkeyindex:t_configdata"},
                           {"macroeventindex:t_macrorecord"}};
  EXPECT_EQ(indexes, expected_indexes);
  // Loops over the tables found in the file, so an unexpected one is checked for rows too. The
  // name is concatenated because SQLite cannot bind a table name as a parameter.
  for (const auto& row : tables)
    EXPECT_EQ(QueryValue(DbPath(), "SELECT count(*) FROM " + row[0]), "0") << row[0];
}

// The layout stored files have, written out here rather than taken from the store's own list: the
// positional reads depend on the order, and files made by earlier versions on every name and type.
TEST_F(OpenTest, EveryTableHasItsColumnsInOrderWithTheirTypes) {
  struct TableLayout {
    const char* table;
    std::vector<std::string> columns;  // "name TYPE"; the first is the row id
  };
  // A change to the schema has to be repeated here by hand: names, declared types and positions
  // are all compared with these lists.
  const TableLayout layouts[] = {
      {.table = "t_configdata",
       .columns = {"config_id INTEGER", "profile INTEGER", "key TEXT", "value TEXT"}},
      {.table = "t_profile_data",
       .columns = {"profile INTEGER", "name TEXT", "status INTEGER", "app TEXT", "type INTEGER"}},
      {.table = "t_key_macro_data",
       .columns = {"key_id INTEGER", "profile INTEGER", "fn_layer INTEGER", "key_code INTEGER",
                   "layout_value INTEGER", "layout_desc TEXT", "macro_type INTEGER", "macro_value INTEGER",
                   "macro_value2 INTEGER", "macro_value3 INTEGER", "macro_desc TEXT"}},
      {.table = "t_key_otherdata",
       .columns = {"macro_value INTEGER", "macro_desc TEXT", "param TEXT", "type INTEGER"}},
      {.table = "t_macro_data",
       .columns = {"macro_id INTEGER", "name TEXT", "play_type INTEGER", "play_times INTEGER",
                   "delay_type INTEGER", "delay_time INTEGER"}},
      {.table = "t_macrorecord",
       .columns = {"record_id INTEGER", "macro_id INTEGER", "type INTEGER", "record_index INTEGER",
                   "desc TEXT", "value INTEGER", "delay_time INTEGER"}},
      {.table = "t_light_data",
       .columns = {"light_id INTEGER", "profile INTEGER", "name TEXT", "mode INTEGER", "brightness INTEGER",
                   "speed INTEGER", "direction INTEGER", "colorful INTEGER", "colorindex INTEGER",
                   "color_value1 INTEGER", "color_value2 INTEGER", "color_value3 INTEGER",
                   "color_value4 INTEGER", "color_value5 INTEGER", "color_value6 INTEGER",
                   "color_value7 INTEGER", "config_func INTEGER", "reserved INTEGER", "status INTEGER"}},
      {.table = "t_key_light_data",
       .columns = {"keylight_id INTEGER", "profile INTEGER", "light_id INTEGER", "key_code INTEGER",
                   "key_rgb INTEGER"}},
  };
  ASSERT_TRUE(Open());
  for (const TableLayout& layout : layouts) {
    SCOPED_TRACE(layout.table);
    const std::string table = layout.table;
    std::vector<std::string> columns;
    // "notnull" is quoted because NOTNULL is an SQLite keyword. Ordering by cid gives the declared
    // column order, which the comparison after the loop relies on.
    for (const auto& row : QueryFile(DbPath(),
                                     "SELECT name || ' ' || type, pk, \"notnull\", dflt_value FROM "
                                     "pragma_table_info('" +
                                         table + "') ORDER BY cid")) {
      // The push comes before the key check on purpose: during the first row columns.size() is 1,
      // so pk must be "1", and from the second row on it must be "0".
      columns.push_back(row[0]);
      // Only the row id is a key; no column has a constraint or a default.
      EXPECT_EQ(row[1], columns.size() == 1 ? "1" : "0") << row[0];
      EXPECT_EQ(row[2], "0") << row[0];
      EXPECT_EQ(row[3], "<null>") << row[0];
    }
    // Comparing whole vectors catches a missing, extra, renamed, retyped or moved column in one
    // step.
    EXPECT_EQ(columns, layout.columns);
    // Row ids are never handed out twice, even after the last row was deleted.
    const std::string first = layout.columns.front().substr(0, layout.columns.front().find(' '));
    EXPECT_NE(
        QueryValue(DbPath(), "SELECT sql FROM sqlite_master WHERE type = 'table' AND name = '" + table + "'")
            .find(first + " INTEGER PRIMARY KEY AUTOINCREMENT"),
        std::string::npos);
  }
}

// The first commit into an empty log goes without the log header's syncs; from then on the connection
// is back at synchronous = NORMAL with the fallback automatic checkpoints, which must sync.
TEST_F(OpenTest, TheFirstCommitEndsTheUnsyncedStart) {
  const auto setting = [this](const char* pragma) { return StoreValue(store_, pragma); };
  // The second pass needs the first: it reopens the file made there and writes to profile 1, which
  // that pass added. The close at the end of the pass lets the next one start with an empty log
  // again.
  for (int start = 0; start < 2; ++start) {
    SCOPED_TRACE(start == 0 ? "new file" : "existing file");
    ASSERT_TRUE(Open());
    // SQLite reports the level as a number: 0 is OFF, 1 is NORMAL. It must still be 0 here,
    // because nothing has been committed through this connection since it was opened.
    EXPECT_EQ(setting("PRAGMA synchronous"), "0");
    if (start == 0) {
      ASSERT_EQ(store_.AddProfile(ProfileInfo{}), 1);
    } else {
      ASSERT_TRUE(store_.SetConfig(1, u"dpi_index", u"3"));
    }
    EXPECT_EQ(setting("PRAGMA synchronous"), "1");
    // The expected page count is taken from a default-constructed policy, so changing that default
    // needs no change here.
    EXPECT_EQ(setting("PRAGMA wal_autocheckpoint"),
              std::to_string(ConfigStore::CheckpointPolicy{}.fallback_pages));
    ASSERT_TRUE(store_.Close());
  }
  // Run after both passes have closed the store, so it covers a file that went through two
  // unsynced first commits.
  EXPECT_EQ(QueryValue(DbPath(), "PRAGMA integrity_check"), "ok");
}

TEST_F(OpenTest, ReopeningWhileOpenKeepsTheConnection) {
  ASSERT_TRUE(Open());
  sqlite3* handle = store_.Handle();
  EXPECT_TRUE(Open());
  // The same handle shows that the second Open() succeeded by keeping the connection, not by
  // closing and opening it again.
  EXPECT_EQ(store_.Handle(), handle);
  // After a close the same file is opened again, with its data.
  ASSERT_EQ(store_.AddProfile(ProfileInfo{0, u"P", u"", 0, 0}), 1);
  ASSERT_TRUE(store_.Close());
  EXPECT_FALSE(store_.IsOpened());
  ASSERT_TRUE(Open());
  std::u16string name;
  EXPECT_TRUE(store_.GetProfileName(1, name));
  EXPECT_EQ(name, u"P");
}

// Switches Alpha, Beta, Alpha, Beta with no Close() between. If the second call had kept Alpha's
// connection, the profile would have landed there and Alpha's list would hold 1 entry instead of
// 0.
TEST_F(OpenTest, OpeningAnotherModelLeavesTheOpenFile) {
  // Without a close in between (another thread's load): the rows go into the model's own file.
  ASSERT_TRUE(store_.OpenForModel(Folder(), u"Alpha"));
  ASSERT_TRUE(store_.OpenForModel(Folder(), u"Beta"));
  ASSERT_EQ(store_.AddProfile(ProfileInfo{0, u"B", u"", 0, 0}), 1);
  ASSERT_TRUE(store_.OpenForModel(Folder(), u"Alpha"));
  ProfileList profiles;
  EXPECT_EQ(store_.ListProfiles(profiles), 0);
  ASSERT_TRUE(store_.OpenForModel(Folder(), u"Beta"));
  std::u16string name;
  EXPECT_TRUE(store_.GetProfileName(1, name));
  EXPECT_EQ(name, u"B");
}

TEST_F(OpenTest, EachModelHasItsOwnFile) {
  ASSERT_TRUE(store_.OpenForModel(Folder(), u"Alpha X"));
  store_.AddProfile(ProfileInfo{});
  ASSERT_TRUE(store_.Close());
  // The trailing slash is deliberate: the folder must lead to the same db directory with or
  // without it, which the file listing below confirms.
  ASSERT_TRUE(store_.OpenForModel(Folder() + u"/", u"Beta"));
  EXPECT_EQ(store_.GetActiveProfile(), 0);
  ProfileList profiles;
  EXPECT_EQ(store_.ListProfiles(profiles), 0);
  // The open file's marker says it is in use; nothing of the building is left, and the clean close
  // takes the marker away.
  std::vector<std::string> files = DbFolderFiles();
  // Fatal on a mismatch, because files[4] is read next. The five are Alpha's database, and Beta's
  // database, -shm, -wal and marker.
  ASSERT_EQ(files.size(), 5u);
  // rfind with position 0 is a prefix test; whatever follows "open-" is left unchecked. The marker
  // is expected last, which fits byte order: '-' sorts before '.', so "-shm" and "-wal" precede
  // ".open-".
  EXPECT_EQ(files[4].rfind("Beta_data1.db.open-", 0), 0u) << files[4];
  files.pop_back();
  EXPECT_EQ(files, (std::vector<std::string>{"Alpha X_data1.db", "Beta_data1.db", "Beta_data1.db-shm",
                                             "Beta_data1.db-wal"}));
  ASSERT_TRUE(store_.Close());
  EXPECT_EQ(DbFolderFiles(), (std::vector<std::string>{"Alpha X_data1.db", "Beta_data1.db"}));
}

// One store is used for the whole table, so a refused opening must also leave it closed for the
// next case.
TEST_F(OpenTest, RefusesWhatCannotBecomeAFile) {
  struct Case {
    const char* name;
    std::u16string folder;
    std::u16string model;
  };
  // The first case shows that a missing db folder is not created. A backslash is an ordinary file
  // name character on POSIX systems, so that name has to be refused by the store itself; the file
  // system would accept it.
  const Case cases[] = {
      {"missing db folder", Folder() + u"/elsewhere", u"M"},
      {"empty model name", Folder(), u""},
      {"model name is a parent reference", Folder(), u".."},
      {"model name leaves the folder", Folder(), u"../M"},
      {"model name with a folder", Folder(), u"a/M"},
      {"model name with a backslash", Folder(), u"a\\M"},
  };
  for (const Case& c : cases) {
    EXPECT_FALSE(store_.OpenForModel(c.folder, c.model)) << c.name;
    EXPECT_FALSE(store_.IsOpened()) << c.name;
    EXPECT_FALSE(store_.IsOpen()) << c.name;
  }
  EXPECT_TRUE(DbFolderFiles().empty());
  // Looks one level above db/, where a name such as "../M" would have put its file. The {} is the
  // end iterator, so the distance is the number of entries.
  EXPECT_EQ(std::distance(std::filesystem::directory_iterator(dir_.path()), {}), 1) << "only db/ exists";
}

// Every operation on a store that is not open fails by the result conventions and touches no file.
TEST_F(OpenTest, ClosedStoreFailsEveryOperationWithoutTouchingFiles) {
  ASSERT_TRUE(Open());
  ASSERT_EQ(store_.AddProfile(ProfileInfo{0, u"Kept", u"", 0, 0}), 1);
  ASSERT_TRUE(store_.Close());
  // Read after the close, so that the bytes compared at the end already include what closing
  // wrote.
  std::string before;
  ASSERT_TRUE(ReadFileBytes(DbPath(), before));
  std::vector<std::string> files_before = DbFolderFiles();

  ConfigStore never_opened;
  // Two closed states are covered: a store that was open before and one that never was. The
  // conventions are false for yes/no results and 0 for ids and counts, with LastInsertRowId() the
  // exception at -1.
  for (ConfigStore* store : {&store_, &never_opened}) {
    ConfigStore& s = *store;
    // Output arguments start out filled, so the check that they are empty proves the failing call
    // cleared them.
    std::u16string text = u"junk";
    ProfileInfo profile{7, u"x", u"y", 1, 1};
    KeyAssignment key;
    key.macro_value = 1;
    LightEffect light;
    MacroInfo macro;
    MacroEvent event;
    EXPECT_FALSE(s.GetConfig(1, u"version", text));
    EXPECT_EQ(text, u"");
    EXPECT_FALSE(s.SetConfig(1, u"version", u"2"));
    EXPECT_EQ(s.AddProfile(profile), 0);
    EXPECT_FALSE(s.RenameProfile(1, u"n"));
    // Filled again because GetConfig has just emptied it; otherwise the next check would pass even
    // if GetProfileName left its argument alone.
    text = u"junk";
    EXPECT_FALSE(s.GetProfileName(1, text));
    EXPECT_EQ(text, u"");
    EXPECT_FALSE(s.SetActiveProfile(1));
    EXPECT_EQ(s.GetActiveProfile(), 0);
    EXPECT_EQ(s.SetKeyAssignment(key), 0);
    EXPECT_FALSE(s.GetKeyAssignment(1, 1, key));
    EXPECT_FALSE(s.SetKeyAssignmentDesc(1, 1, u"d"));
    EXPECT_FALSE(s.DeleteKeyAssignments(1));
    EXPECT_EQ(s.CountLights(1), 0);
    EXPECT_EQ(s.AddLight(light), 0);
    EXPECT_FALSE(s.UpdateLight(1, light));
    EXPECT_FALSE(s.SetActiveLight(1, 1));
    EXPECT_EQ(s.GetActiveLightMode(1), 0);
    EXPECT_FALSE(s.GetLight(1, 1, light));
    EXPECT_FALSE(s.DeleteLights(1));
    EXPECT_EQ(s.CreateMacro(u"m"), 0);
    EXPECT_EQ(s.AddMacro(macro), 0);
    EXPECT_FALSE(s.RenameMacro(1, u"m"));
    EXPECT_FALSE(s.DeleteMacro(1));
    EXPECT_FALSE(s.GetMacro(1, macro));
    EXPECT_FALSE(s.UpdateMacro(macro));
    EXPECT_EQ(s.AddMacroEvent(event), 0);
    MacroEventList events;
    events.push_back(std::make_unique<MacroEvent>());
    // The list is moved in and the call's outcome is not checked here; the file comparison at the
    // end is what covers it, as it does for InsertDefaultConfig.
    s.AddMacroEvents(std::move(events));
    EXPECT_FALSE(s.DeleteMacroEvents(1));
    EXPECT_EQ(s.LastInsertRowId(), -1);
    s.InsertDefaultConfig(1);

    ProfileList profiles;
    // Each list gets one element before the call, so a result of 0 with an empty list means old
    // content was dropped and not just that nothing was added.
    profiles.push_back(std::make_unique<ProfileInfo>());
    EXPECT_EQ(s.ListProfiles(profiles), 0);
    EXPECT_TRUE(profiles.empty());
    KeyAssignmentList keys(1);
    EXPECT_EQ(s.ListKeyAssignments(1, keys), 0);
    EXPECT_TRUE(keys.empty());
    LightEffectList lights(1);
    EXPECT_EQ(s.ListLights(1, lights), 0);
    EXPECT_TRUE(lights.empty());
    MacroList macros(1);
    EXPECT_EQ(s.ListMacros(macros), 0);
    EXPECT_TRUE(macros.empty());
    MacroEventList event_list(1);
    EXPECT_EQ(s.ListMacroEvents(1, event_list), 0);
    EXPECT_TRUE(event_list.empty());
  }
  std::string after;
  ASSERT_TRUE(ReadFileBytes(DbPath(), after));
  EXPECT_EQ(after, before);
  // Equal bytes alone would miss a new file beside the database, such as a journal or an open
  // marker; the folder listing catches that.
  EXPECT_EQ(DbFolderFiles(), files_before);
}

TEST_F(OpenTest, ProcessWideInstanceIsOneObject) {
  EXPECT_EQ(&ConfigStore::Instance(), &ConfigStore::Instance());
  // Obtaining the instance must not open a file. This holds only while nothing else in the same
  // test process has opened the shared instance and left it open.
  EXPECT_FALSE(ConfigStore::Instance().IsOpened());
}

}  // namespace
