// The data-access operations, one test per family, against a real file.
#include <sqlite3.h>

#include <gtest/gtest.h>

#include <functional>

#include "store_test_support.h"

namespace {

// Every test starts on a newly opened store, so the row ids it expects count up from 1, and it
// then builds its state step by step: later checks depend on the calls before them. Results are
// read back through the store's own getters and, where the stored form matters, with SQL run on
// the file itself by QueryValue, QueryFile and Count. The helpers Key, Light and Event fill
// records with values that mostly differ from field to field, so that two swapped columns show up
// as a wrong number. Outputs and lists are often filled beforehand, to tell whether a call
// overwrites them or leaves them alone.
class OpsTest : public StoreTest {
 protected:
  void SetUp() override {
    StoreTest::SetUp();
    // A fatal failure in SetUp makes GoogleTest skip the test body, so no test runs against a
    // store that did not open.
    ASSERT_TRUE(Open());
  }
  // The default condition "1" is true for every row, which gives the whole table. The count comes
  // back as text, so it is compared with strings such as "80".
  std::string Count(const std::string& table, const std::string& where = "1") {
    return QueryValue(DbPath(), "SELECT count(*) FROM " + table + " WHERE " + where);
  }
};

// The default settings of a new profile, in the order they are written.
const std::vector<std::vector<std::string>> kDefaults = {
    {"version", "1.0.1"},
    {"lightmode", "3"},
    {"sleep_light", "1"},
    {"move_wakeup", "1"},
    {"move_closelight", "1"},
    {"report_rate", "2"},
    {"report_rate_wireless", "1"},
    {"report_count", "4"},
    {"report_flag", "127"},
    {"button_respondtime", "8"},
    {"sensor_flag", "53"},
    {"liftoff_height", "1"},
    {"scroll_flag", "1"},
    {"e-sports_flag", "0"},
    {"leftbtn_lock", "1"},
    {"dpi_flag", "6"},
    {"dpi_index", "1"},
    {"dpi_count", "6"},
    {"dpi_group0_value", "800"},
    {"dpi_group1_value", "1600"},
    {"dpi_group2_value", "2400"},
    {"dpi_group3_value", "3200"},
    {"dpi_group4_value", "6400"},
    {"dpi_group5_value", "26000"},
    {"dpi_group6_value", "26000"},
    {"dpi_group7_value", "0"},
    {"dpi_group0_rgb", "255"},
    {"dpi_group1_rgb", "16711680"},
    {"dpi_group2_rgb", "65280"},
    {"dpi_group3_rgb", "65535"},
    {"dpi_group4_rgb", "16711935"},
    {"dpi_group5_rgb", "16776960"},
    {"dpi_group6_rgb", "16712191"},
    {"dpi_group7_rgb", "16777215"},
    {"dpi_group8_rgb", "2139135"},
    {"mouse_speed", "10"},
    {"mouse_sensitivity", "1"},
    {"wheel_scrollflag", "0"},
    {"wheel_scrolllines", "3"},
    {"doubleclick_time", "550"},
};

TEST_F(OpsTest, NewProfileGetsExactlyTheDefaultRows) {
  ASSERT_EQ(store_.AddProfile(ProfileInfo{}), 1);
  // The second profile shows that the defaults are written per profile: 2 profiles of 40 rows make
  // the 80 counted below.
  ASSERT_EQ(store_.AddProfile(ProfileInfo{}), 2);
  // Sorting by config_id gives the order in which the rows were written, so this compares the
  // order of kDefaults as well as its content.
  EXPECT_EQ(QueryFile(DbPath(), "SELECT key, value FROM t_configdata WHERE profile = 2 ORDER BY config_id"),
            kDefaults);
  EXPECT_EQ(Count("t_configdata"), "80");
  // A number stored as an integer would read as the same string in the comparison above; only
  // typeof tells the two apart.
  EXPECT_EQ(Count("t_configdata", "typeof(value) <> 'text'"), "0") << "numbers are stored as text";
}

// A profile made with the model's values holds what the defaults followed by SetConfigs would hold,
// each row written once.
TEST_F(OpsTest, NewProfileWithValuesTakesThemInPlaceOfTheDefaults) {
  const ConfigValueList values = {{u"dpi_index", u"3"},
                                  {u"report_rate", u"4"},
                                  {u"dpi_index", u"5"},  // the last one of a key counts
                                  {u"no_such_key", u"7"}};
  // Profile 1 gets the values while it is made. Profile 2 is made without values and must not
  // inherit them. Profile 3 gets the defaults first and SetConfigs afterwards, and is the
  // reference that profile 1 must match.
  ASSERT_EQ(store_.AddProfile(ProfileInfo{}, values), 1);
  ASSERT_EQ(store_.AddProfile(ProfileInfo{}), 2);
  ASSERT_EQ(store_.AddProfile(ProfileInfo{}), 3);
  // The result counts all four entries passed in, including the repeated key and the key that has
  // no row.
  EXPECT_EQ(store_.SetConfigs(3, values), 4);
  EXPECT_EQ(QueryFile(DbPath(), "SELECT key, value FROM t_configdata WHERE profile = 1 ORDER BY config_id"),
            QueryFile(DbPath(), "SELECT key, value FROM t_configdata WHERE profile = 3 ORDER BY config_id"));
  std::u16string value;
  ASSERT_TRUE(store_.GetConfig(1, u"dpi_index", value));
  EXPECT_EQ(value, u"5");
  ASSERT_TRUE(store_.GetConfig(2, u"dpi_index", value));
  EXPECT_EQ(value, u"1");
  // Still 40: the repeated dpi_index makes no second row and no_such_key adds none.
  EXPECT_EQ(Count("t_configdata", "profile = 1"), "40");
}

TEST_F(OpsTest, Settings) {
  ASSERT_EQ(store_.AddProfile(ProfileInfo{}), 1);
  struct Case {
    const char* name;
    int profile;
    std::u16string key;
    std::u16string value;
    // Whether the key has a row in that profile, and so whether GetConfig should find it.
    bool stored;
  };
  const Case cases[] = {
      {"existing key", 1, u"dpi_index", u"3", true},
      {"non-ASCII value", 1, u"version", u"\u00e9t\u00e9 \U0001F600", true},
      {"empty value", 1, u"report_rate", u"", true},
      {"key without a row", 1, u"no_such_key", u"5", false},
      {"profile without rows", 9, u"dpi_index", u"5", false},
  };
  // The cases share one store and run in order, so the version text written by the second case is
  // still there for the query after the loop.
  for (const Case& c : cases) {
    std::string rows_before = Count("t_configdata");
    EXPECT_TRUE(store_.SetConfig(c.profile, c.key, c.value)) << c.name << ": an update of no row succeeds";
    EXPECT_EQ(Count("t_configdata"), rows_before) << c.name << ": SetConfig never adds rows";
    // The junk must be gone in every case: a hit replaces it with the stored value, a miss with
    // the empty string.
    std::u16string value = u"junk";
    EXPECT_EQ(store_.GetConfig(c.profile, c.key, value), c.stored) << c.name;
    EXPECT_EQ(value, c.stored ? c.value : u"") << c.name;
  }
  // Only profile 1 exists, so the key alone picks one row. The two UTF-16 units of U+1F600 must
  // become the four bytes F0 9F 98 80, not two separately encoded halves.
  EXPECT_EQ(QueryValue(DbPath(), "SELECT value FROM t_configdata WHERE key = 'version'"),
            "\xC3\xA9t\xC3\xA9 \xF0\x9F\x98\x80")
      << "stored as UTF-8";
}

TEST_F(OpsTest, Profiles) {
  // Status and type are always stored as 0, whatever the record holds.
  EXPECT_EQ(store_.AddProfile(ProfileInfo{5, u"One", u"app.exe", 7, 1}), 1);
  // The id in the record is not used either: the first record carried 5 and got 1, this one
  // carries 0 and gets 2.
  EXPECT_EQ(store_.AddProfile(ProfileInfo{0, u"Two", u"", 0, 0}), 2);
  EXPECT_EQ(store_.AddProfile(ProfileInfo{0, u"", u"", 0, 0}), 3);
  EXPECT_EQ(QueryFile(DbPath(), "SELECT profile, name, status, app, type FROM t_profile_data"),
            (Rows{{"1", "One", "0", "app.exe", "0"}, {"2", "Two", "0", "", "0"}, {"3", "", "0", "", "0"}}));
  // 0 means that no profile is active; real ids start at 1.
  EXPECT_EQ(store_.GetActiveProfile(), 0);

  EXPECT_TRUE(store_.RenameProfile(2, u"Zwei"));
  EXPECT_TRUE(store_.RenameProfile(42, u"nobody")) << "an update of no row succeeds";
  std::u16string name = u"junk";
  EXPECT_TRUE(store_.GetProfileName(2, name));
  EXPECT_EQ(name, u"Zwei");
  // Unlike the record reads further down, a failed name read clears its output: "Zwei" from the
  // read before becomes empty.
  EXPECT_FALSE(store_.GetProfileName(42, name));
  EXPECT_EQ(name, u"");

  EXPECT_TRUE(store_.SetActiveProfile(2));
  // Activating 3 directly after 2 shows that the earlier active profile loses its status in the
  // same call.
  EXPECT_TRUE(store_.SetActiveProfile(3));
  EXPECT_EQ(store_.GetActiveProfile(), 3);
  EXPECT_EQ(Count("t_profile_data", "status = 1"), "1") << "at most one profile is active";
  // An id without a row still counts as success, but the previous active profile is cleared, so
  // none is left.
  EXPECT_TRUE(store_.SetActiveProfile(99));
  EXPECT_EQ(store_.GetActiveProfile(), 0);
  EXPECT_EQ(Count("t_profile_data", "status = 1"), "0");

  // The list is replaced, not appended to; records come in row-id order with every column mapped.
  store_.SetActiveProfile(1);
  ProfileList list;
  // Five entries go in and three profiles exist, so appending would give 8 and overwriting in
  // place would leave 5.
  for (int i = 0; i < 5; ++i) list.push_back(std::make_unique<ProfileInfo>());
  ASSERT_EQ(store_.ListProfiles(list), 3);
  ASSERT_EQ(list.size(), 3u);
  EXPECT_EQ(list[0]->profile, 1);
  EXPECT_EQ(list[0]->name, u"One");
  EXPECT_EQ(list[0]->app, u"app.exe");
  EXPECT_EQ(list[0]->status, 1);
  EXPECT_EQ(list[0]->type, 0);
  EXPECT_EQ(list[1]->name, u"Zwei");
  EXPECT_EQ(list[2]->profile, 3);
}

TEST_F(OpsTest, NullTextReadsAsEmpty) {
  // Written with plain SQL because the records hold std::u16string, which cannot express a NULL.
  ASSERT_EQ(store_.Exec("INSERT INTO t_profile_data(name, status, app, type) VALUES (NULL, 1, NULL, 0);"
                        "INSERT INTO t_configdata(profile, key, value) VALUES (1, 'k', NULL)"),
            SQLITE_OK);
  std::u16string text = u"junk";
  // The true result matters: a row whose text is NULL is a found row, unlike a missing one, though
  // both leave the string empty.
  EXPECT_TRUE(store_.GetProfileName(1, text));
  EXPECT_EQ(text, u"");
  text = u"junk";
  EXPECT_TRUE(store_.GetConfig(1, u"k", text));
  EXPECT_EQ(text, u"");
  ProfileList list;
  ASSERT_EQ(store_.ListProfiles(list), 1);
  EXPECT_EQ(list[0]->name, u"");
  EXPECT_EQ(list[0]->app, u"");
}

KeyAssignment Key(int profile, int key_code, int value, int value2, const std::u16string& desc = u"") {
  KeyAssignment k;
  k.profile = profile;
  k.key_code = key_code;
  // Derived from the button, so button 2 has layout value 42. This keeps it apart from key_code
  // when the columns are read back.
  k.layout_value = 40 + key_code;
  k.layout_desc = u"layout";
  k.macro_type = 3;
  k.macro_value = value;
  k.macro_value2 = value2;
  k.macro_value3 = 9;
  k.macro_desc = desc;
  return k;
}

TEST_F(OpsTest, ButtonAssignments) {
  EXPECT_EQ(store_.SetKeyAssignment(Key(1, 2, 5, 0, u"first")), 1);
  // A new id while the count below stays at 1: the old row is gone and a new one stands in its
  // place, so callers must not hold on to a key_id.
  EXPECT_EQ(store_.SetKeyAssignment(Key(1, 2, 6, 0, u"second")), 2) << "the same button again";
  // Only both values being 0 clears a button; here macro_value is 0 and macro_value2 is 7, so the
  // row is kept.
  EXPECT_EQ(store_.SetKeyAssignment(Key(1, 3, 0, 7)), 3) << "macro_value2 alone is an assignment";
  EXPECT_EQ(store_.SetKeyAssignment(Key(2, 2, 8, 8)), 4);
  EXPECT_EQ(Count("t_key_macro_data", "profile = 1 AND key_code = 2"), "1");

  KeyAssignment record;
  ASSERT_TRUE(store_.GetKeyAssignment(1, 2, record));
  EXPECT_EQ(record.key_id, 2);
  EXPECT_EQ(record.profile, 1);
  EXPECT_EQ(record.fn_layer, 0);
  EXPECT_EQ(record.key_code, 2);
  EXPECT_EQ(record.layout_value, 42);
  EXPECT_EQ(record.layout_desc, u"layout");
  EXPECT_EQ(record.macro_type, 3);
  EXPECT_EQ(record.macro_value, 6);
  EXPECT_EQ(record.macro_value2, 0);
  EXPECT_EQ(record.macro_value3, 9);
  EXPECT_EQ(record.macro_desc, u"second");

  EXPECT_TRUE(store_.SetKeyAssignmentDesc(1, 2, u"renamed"));
  ASSERT_TRUE(store_.GetKeyAssignment(1, 2, record));
  EXPECT_EQ(record.macro_desc, u"renamed");

  // Both values 0: the row goes and the button has its default function again.
  EXPECT_EQ(store_.SetKeyAssignment(Key(1, 2, 0, 0)), 0);
  KeyAssignment untouched = Key(7, 7, 7, 7);
  EXPECT_FALSE(store_.GetKeyAssignment(1, 2, untouched));
  EXPECT_EQ(untouched.profile, 7) << "a read without a row leaves the record alone";

  // Starts with three elements, so a size of 1 proves that the old content was dropped. Only
  // button 3 is left, since button 2 was cleared above.
  KeyAssignmentList list(3);
  EXPECT_EQ(store_.ListKeyAssignments(1, list), 1);
  ASSERT_EQ(list.size(), 1u);
  EXPECT_EQ(list[0]->key_code, 3);
  EXPECT_EQ(list[0]->macro_value2, 7);

  EXPECT_TRUE(store_.DeleteKeyAssignments(1));
  EXPECT_EQ(store_.ListKeyAssignments(1, list), 0);
  EXPECT_EQ(store_.ListKeyAssignments(2, list), 1) << "other profiles keep theirs";
}

TEST_F(OpsTest, ButtonAssignmentReadsOnlyLayerZero) {
  KeyAssignment layered = Key(1, 2, 5, 0);
  layered.fn_layer = 1;
  // The positive id proves that the layer 1 row was written, so the empty reads below come from
  // the layer and not from a failed insert.
  ASSERT_GT(store_.SetKeyAssignment(layered), 0);
  KeyAssignment record;
  EXPECT_FALSE(store_.GetKeyAssignment(1, 2, record));
  KeyAssignmentList list;
  EXPECT_EQ(store_.ListKeyAssignments(1, list), 0);
}

LightEffect Light(int profile, int mode, int base) {
  LightEffect l;
  l.profile = profile;
  l.name = u"effect " + IntToWide(mode);
  l.mode = mode;
  // The order here fixes the expected numbers: brightness is base, color_value1 is base + 5,
  // color_value7 is base + 11 and reserved is base + 13.
  int* values[] = {&l.brightness,   &l.speed,        &l.direction,    &l.colorful,     &l.colorindex,
                   &l.color_value1, &l.color_value2, &l.color_value3, &l.color_value4, &l.color_value5,
                   &l.color_value6, &l.color_value7, &l.config_func,  &l.reserved};
  // The bound is the length of the array above and has to change together with it.
  for (int i = 0; i < 14; ++i) *values[i] = base + i;
  l.status = 0;
  return l;
}

// Every field of two effects compared through the 19 positional columns.
std::vector<int> Numbers(const LightEffect& l) {
  // These are 18 of the 19 fields; the name is text and is compared separately by the tests.
  return {l.light_id,     l.profile,      l.mode,         l.brightness,   l.speed,        l.direction,
          l.colorful,     l.colorindex,   l.color_value1, l.color_value2, l.color_value3, l.color_value4,
          l.color_value5, l.color_value6, l.color_value7, l.config_func,  l.reserved,     l.status};
}

TEST_F(OpsTest, LightingEffects) {
  LightEffect first = Light(1, 4, 100);
  first.status = 1;
  // Replaces the 111 that Light gave it with a full 24-bit value, which must survive the round
  // trip.
  first.color_value7 = 0xFFFFFF;
  EXPECT_EQ(store_.AddLight(first), 1);
  EXPECT_EQ(store_.AddLight(Light(1, 5, 200)), 2);
  EXPECT_EQ(store_.AddLight(Light(2, 4, 300)), 3);
  EXPECT_EQ(store_.CountLights(1), 2);
  EXPECT_EQ(store_.CountLights(3), 0);

  LightEffect read;
  ASSERT_TRUE(store_.GetLight(1, 4, read));
  // The id is assigned on insert and the local record still lacks it, so it is filled in before
  // the whole records are compared.
  first.light_id = 1;
  EXPECT_EQ(Numbers(read), Numbers(first));
  EXPECT_EQ(read.name, u"effect 4");

  // An update changes the 14 values of that profile's mode only; name and status stay.
  LightEffect change = Light(1, 99, 500);
  change.name = u"ignored";
  change.status = 0;
  // The row is found by the mode argument and the profile in the record. The record's own mode,
  // 99, is neither searched for nor stored.
  EXPECT_TRUE(store_.UpdateLight(4, change));
  ASSERT_TRUE(store_.GetLight(1, 4, read));
  // All 14 values come from base 500, so color_value7 is now 511 and the earlier 0xFFFFFF is gone.
  LightEffect expected = Light(1, 4, 500);
  expected.light_id = 1;
  expected.status = 1;
  EXPECT_EQ(Numbers(read), Numbers(expected));
  EXPECT_EQ(read.name, u"effect 4");
  ASSERT_TRUE(store_.GetLight(2, 4, read));
  EXPECT_EQ(read.brightness, 300) << "the other profile's effect of the same mode is unchanged";

  EXPECT_TRUE(store_.SetActiveLight(2, 4));
  EXPECT_TRUE(store_.SetActiveLight(1, 5));
  EXPECT_EQ(store_.GetActiveLightMode(1), 5);
  EXPECT_EQ(store_.GetActiveLightMode(2), 4) << "activation is per profile";
  EXPECT_TRUE(store_.SetActiveLight(1, 77));
  EXPECT_EQ(store_.GetActiveLightMode(1), 0) << "a mode the profile lacks leaves none active";
  EXPECT_EQ(store_.GetActiveLightMode(2), 4);

  LightEffect untouched = Light(9, 9, 9);
  EXPECT_FALSE(store_.GetLight(1, 77, untouched));
  EXPECT_EQ(untouched.profile, 9);

  LightEffectList list(2);
  ASSERT_EQ(store_.ListLights(1, list), 2);
  EXPECT_EQ(list[0]->mode, 4);
  EXPECT_EQ(list[1]->mode, 5);
  // 200 + 13, the last of the 14 values, so a shift in the list's column mapping would show here.
  EXPECT_EQ(list[1]->reserved, 213);
  EXPECT_TRUE(store_.DeleteLights(1));
  EXPECT_EQ(store_.CountLights(1), 0);
  EXPECT_EQ(store_.CountLights(2), 1);
}

// The pages show and the profile files keep these lists in the order the rows were written, whatever
// index the file has for the query planner to pick (an older or a hand-made one in the user's file).
TEST_F(OpsTest, ListsComeInRowOrderWhateverTheFileIndexes) {
  // Button 5 goes in before 2, and below mode 5 before 4, so that row order and index order are
  // opposite.
  ASSERT_GT(store_.SetKeyAssignment(Key(1, 5, 5, 0)), 0);
  ASSERT_GT(store_.SetKeyAssignment(Key(1, 2, 2, 0)), 0);
  ASSERT_GT(store_.AddLight(Light(1, 5, 100)), 0);
  ASSERT_GT(store_.AddLight(Light(1, 4, 200)), 0);
  ASSERT_TRUE(store_.Close());
  // With profile and fn_layer fixed, walking this index yields key codes 2, 5. A list query that
  // relied on the planner's choice would return them that way round.
  QueryFile(DbPath(), "CREATE INDEX keyorder ON t_key_macro_data(profile, fn_layer, key_code)");
  QueryFile(DbPath(), "CREATE INDEX lightorder ON t_light_data(profile, mode)");
  ASSERT_TRUE(Open());

  KeyAssignmentList keys;
  ASSERT_EQ(store_.ListKeyAssignments(1, keys), 2);
  EXPECT_EQ(keys[0]->key_code, 5);
  EXPECT_EQ(keys[1]->key_code, 2);
  LightEffectList lights;
  ASSERT_EQ(store_.ListLights(1, lights), 2);
  EXPECT_EQ(lights[0]->mode, 5);
  EXPECT_EQ(lights[1]->mode, 4);
}

MacroEvent Event(int macro_id, int index, int value, const std::u16string& desc) {
  MacroEvent e;
  e.macro_id = macro_id;
  // Alternates 1, 2, 1, 2 for indexes 0 to 3, so neighbouring events differ in type.
  e.type = index % 2 + 1;
  e.record_index = index;
  e.value = value;
  e.delay_time = 10 * index;
  e.desc = desc;
  return e;
}

TEST_F(OpsTest, Macros) {
  EXPECT_EQ(store_.CreateMacro(u"Macro A"), 1);
  MacroInfo record;
  ASSERT_TRUE(store_.GetMacro(1, record));
  EXPECT_EQ(record.name, u"Macro A");
  EXPECT_EQ(record.play_type, 0);
  EXPECT_EQ(record.play_times, 1);
  EXPECT_EQ(record.delay_type, 1);
  EXPECT_EQ(record.delay_time, 0);

  EXPECT_EQ(store_.AddMacro(MacroInfo{0, u"B", 2, 3, 4, 5}), 2);
  EXPECT_TRUE(store_.RenameMacro(1, u"A2"));
  // The macro_id in the record selects the row; the other five fields are written to it.
  EXPECT_TRUE(store_.UpdateMacro(MacroInfo{2, u"B2", 6, 7, 8, 9}));
  MacroList list(4);
  ASSERT_EQ(store_.ListMacros(list), 2);
  EXPECT_EQ(list[0]->name, u"A2");
  EXPECT_EQ(list[1]->macro_id, 2);
  EXPECT_EQ(list[1]->name, u"B2");
  EXPECT_EQ(
      (std::vector<int>{list[1]->play_type, list[1]->play_times, list[1]->delay_type, list[1]->delay_time}),
      (std::vector<int>{6, 7, 8, 9}));
  MacroInfo untouched{5, u"keep", 1, 1, 1, 1};
  EXPECT_FALSE(store_.GetMacro(42, untouched));
  EXPECT_EQ(untouched.name, u"keep");
}

TEST_F(OpsTest, MacroEventsComeBackInRecordOrder) {
  ASSERT_EQ(store_.CreateMacro(u"M"), 1);
  ASSERT_EQ(store_.CreateMacro(u"Other"), 2);
  // This event has record_index 0 like one of macro 1's events, so the list below is right only if
  // it filters by macro.
  EXPECT_EQ(store_.AddMacroEvent(Event(2, 0, 65, u"other")), 1);
  // Written out of order, in one transaction.
  StatementTrace trace(store_.Handle());
  MacroEventList events;
  // In the order of writing the list would read 2, 0, 3, 1, so only sorting by record_index gives
  // 0, 1, 2, 3.
  for (int index : {2, 0, 3, 1})
    events.push_back(std::make_unique<MacroEvent>(Event(1, index, 30 + index, u"e" + IntToWide(index))));
  // The call takes the list over and its result is not looked at here; the trace and the list read
  // below show what happened.
  store_.AddMacroEvents(std::move(events));
  EXPECT_EQ(trace.Transactions(), (std::vector<std::string>{"BEGIN", "END"}));

  MacroEventList list(2);
  ASSERT_EQ(store_.ListMacroEvents(1, list), 4);
  for (int i = 0; i < 4; ++i) {
    EXPECT_EQ(list[i]->record_index, i);
    EXPECT_EQ(list[i]->macro_id, 1);
    EXPECT_EQ(list[i]->type, i % 2 + 1);
    EXPECT_EQ(list[i]->value, 30 + i) << "value is column 5, after desc";
    EXPECT_EQ(list[i]->delay_time, 10 * i);
    EXPECT_EQ(list[i]->desc, u"e" + IntToWide(i));
  }
  EXPECT_GT(list[0]->record_id, 0);

  EXPECT_TRUE(store_.DeleteMacro(1));
  EXPECT_EQ(store_.ListMacroEvents(1, list), 0) << "deleting a macro deletes its events";
  // Deleting macro 1 must leave the event of macro 2 in place.
  EXPECT_EQ(store_.ListMacroEvents(2, list), 1);
  MacroInfo record;
  EXPECT_FALSE(store_.GetMacro(1, record));
  EXPECT_TRUE(store_.DeleteMacroEvents(2));
  EXPECT_EQ(store_.ListMacroEvents(2, list), 0);
  EXPECT_TRUE(store_.GetMacro(2, record)) << "DeleteMacroEvents keeps the macro";
}

TEST_F(OpsTest, UnusedTablesStayEmpty) {
  store_.AddProfile(ProfileInfo{});
  store_.SetKeyAssignment(Key(1, 1, 1, 1));
  store_.AddLight(Light(1, 1, 1));
  store_.CreateMacro(u"m");
  EXPECT_EQ(Count("t_key_otherdata"), "0");
  EXPECT_EQ(Count("t_key_light_data"), "0");
}

TEST_F(OpsTest, PrepareCountsPerOperation) {
  // Returns how far the store's prepare counter moved while the operation ran.
  auto compiled = [&](const std::function<void()>& operation) {
    const uint64_t before = store_.PrepareCount();
    operation();
    return store_.PrepareCount() - before;
  };
  auto add_profile = [&] { EXPECT_GT(store_.AddProfile(ProfileInfo{}), 0); };
  auto activate = [&] { EXPECT_TRUE(store_.SetActiveProfile(1)); };
  // Kept statements: compiled on first use only, and again once the connection was replaced.
  EXPECT_EQ(compiled(add_profile), 2u) << "the profile row, and one insert for the 40 settings rows";
  EXPECT_EQ(compiled(add_profile), 0u);
  EXPECT_EQ(compiled(activate), 2u);
  EXPECT_EQ(compiled(activate), 0u);
  // A prepared statement belongs to its SQLite connection, so closing ends the kept ones and the
  // next activation compiles both again.
  ASSERT_TRUE(store_.Close());
  ASSERT_TRUE(Open());
  EXPECT_EQ(compiled(activate), 2u);
  // Without the cache every call compiles anew.
  store_.SetStatementCache(false);
  EXPECT_EQ(compiled(add_profile), 2u);
  EXPECT_EQ(compiled(add_profile), 2u);
  // Activation was compiled just before the cache was switched off, and still compiles both
  // statements on each call from here on.
  EXPECT_EQ(compiled(activate), 2u);
  EXPECT_EQ(compiled(activate), 2u);
  // add_profile ran four times, twice with the cache and twice without, at 40 settings each: both
  // ways write the same number of rows.
  EXPECT_EQ(QueryValue(DbPath(), "SELECT count(*) FROM t_configdata"), "160");
}

}  // namespace
