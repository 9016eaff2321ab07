// Profile files: the written layout, the round trip into another profile, the import's edge cases, and
// hostile files, of which nothing out of range reaches the store and a failure keeps nothing at all.
#include "exchange/profile_file.h"

#include <unistd.h>

#include <gtest/gtest.h>

#include "files_fixture.h"
#include "test_support/case_name.h"

namespace {

const ProfileFileLimits kLimits{true, 100, 26000, {}};

std::string Sql(int profile, const char* table, const char* columns, const char* order) {
  return std::string("SELECT ") + columns + " FROM " + table + " WHERE profile = " + std::to_string(profile) +
         " ORDER BY " + order;
}
constexpr char kKeyColumns[] =
    "fn_layer,key_code,macro_type,macro_value,macro_value2,macro_value3,macro_desc";
constexpr char kLightColumns[] =
    "name,mode,brightness,speed,direction,colorful,colorindex,color_value1,color_value2,color_value3,"
    "color_value4,color_value5,color_value6,color_value7,config_func,reserved,status";
// The settings a profile file carries.
constexpr char kFileSettings[] =
    "('dpi_flag','dpi_index','dpi_count','dpi_group0_value','dpi_group1_value','dpi_group2_value',"
    "'dpi_group3_value','dpi_group4_value','dpi_group5_value','dpi_group0_rgb','dpi_group1_rgb',"
    "'dpi_group2_rgb','dpi_group3_rgb','dpi_group4_rgb','dpi_group5_rgb','button_respondtime','report_rate',"
    "'report_rate_wireless','sensor_flag','liftoff_height','scroll_flag','e-sports_flag','sleep_light',"
    "'move_wakeup','move_closelight')";

class ProfileFileTest : public FilesTest {
 protected:
  Rows Keys(int profile) { return Query(Sql(profile, "t_key_macro_data", kKeyColumns, "key_code")); }
  Rows Lights(int profile) { return Query(Sql(profile, "t_light_data", kLightColumns, "mode")); }
  Rows Settings(int profile) {
    return Query("SELECT key, value FROM t_configdata WHERE profile = " + std::to_string(profile) +
                 " AND key IN " + kFileSettings + " ORDER BY key");
  }
  std::u16string Name(int profile) {
    std::u16string name;
    store_.GetProfileName(profile, name);
    return name;
  }
  void Assign(int profile, int key_code, int type, int value, int value2, const std::u16string& desc) {
    KeyAssignment key;
    key.profile = profile;
    key.key_code = key_code;
    key.macro_type = type;
    key.macro_value = value;
    key.macro_value2 = value2;
    key.macro_desc = desc;
    ASSERT_GT(store_.SetKeyAssignment(key), 0);
  }
  // Profile 1 with an assignment of every type, changed lighting and DPI stages.
  void FillProfileOne() {
    const struct {
      int key_code, type, value, value2;
    } keys[] = {{1, 1, 2, 0}, {2, 2, 4, 3},  {3, 3, 5, 0},  {4, 4, 7, 0}, {5, 5, 1, 0},
                {6, 6, 2, 0}, {7, 7, 20, 9}, {8, 8, 11, 0}, {9, 9, 1, 0}};
    for (const auto& k : keys)
      Assign(1, k.key_code, k.type, k.value, k.value2, u"Fn \"ü\" <" + IntToWide(k.type) + u">");
    LightEffect light;
    ASSERT_TRUE(store_.GetLight(1, 2, light));
    light.brightness = 1;
    light.speed = 3;
    light.color_value2 = 0x00FF00;
    ASSERT_TRUE(store_.UpdateLight(2, light));
    ASSERT_TRUE(store_.SetActiveLight(1, 2));
    ASSERT_EQ(store_.SetConfigs(1, {{u"dpi_count", u"4"},
                                    {u"dpi_index", u"2"},
                                    {u"dpi_group1_value", u"1800"},
                                    {u"dpi_group3_rgb", u"123456"},
                                    {u"report_rate", u"1"},
                                    {u"report_rate_wireless", u"1"},
                                    {u"sleep_light", u"120"},
                                    {u"button_respondtime", u"12"}}),
              8);
  }
};

TEST_F(ProfileFileTest, ExportThenImportIntoAnotherProfileGivesTheSameRows) {
  FillProfileOne();
  Assign(2, 12, 1, 3, 0, u"stale");  // replaced by the import, not kept beside it
  const auto path = File("Tournament.xml");
  ASSERT_EQ(ExportProfile(store_, 1, u"Profile 1", kLimits, path), FileStatus::kOk);
  const ImportResult result = ImportProfile(store_, 2, kLimits, path);
  EXPECT_EQ(result.status, FileStatus::kOk);
  EXPECT_EQ(result.skipped, 0);
  EXPECT_EQ(Keys(2), Keys(1));
  EXPECT_EQ(Lights(2), Lights(1));
  EXPECT_EQ(Settings(2), Settings(1));
  EXPECT_EQ(store_.GetActiveLightMode(2), 2);
  EXPECT_EQ(Name(2), u"Tournament");
}

TEST_F(ProfileFileTest, TheFileIsLaidOutAsWrittenFilesAreInUtf8) {
  Assign(1, 2, 2, 4, 3, u"Ctrl+ä");
  const auto path = File("p.xml");
  ASSERT_EQ(ExportProfile(store_, 1, u"Profil ä", kLimits, path), FileStatus::kOk);
  const std::string bytes = Read(path);
  const std::string head =
      "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\r\n<profile>\r\n<profileinfo name=\"Profil \xC3\xA4\">\r\n"
      "<keyitems>\r\n<item key_code=\"2\" macro_type=\"2\" macro_value=\"4\" macro_value2=\"3\" "
      "macro_value3=\"0\" macro_desc=\"Ctrl+\xC3\xA4\"/>\r\n</keyitems>\r\n<Lightitems lightmode=\"1\">\r\n"
      "<item light_mode=\"1\" brightness=\"4\" speed=\"2\" direction=\"0\" colorful=\"1\" colorindex=\"0\" "
      "color_value1=\"255\" color_value2=\"65280\" color_value3=\"16711680\" color_value4=\"16776960\" "
      "color_value5=\"65535\" color_value6=\"16711935\" color_value7=\"16777215\"/>\r\n";
  EXPECT_EQ(bytes.substr(0, head.size()), head);
  for (const char* part :
       {"<Mouse_DPI dpi_flag=\"6\" dpi_index=\"1\" dpi_count=\"6\">\r\n<DPI1 value=\"800\" "
        "color=\"255\"/>\r\n",
        "<DPI6 value=\"26000\" color=\"16776960\"/>\r\n</Mouse_DPI>\r\n<Mouse>\r\n<button_respondtime "
        "value=\"8\"/>\r\n"
        "<report_rate value=\"2\"/>\r\n<sensor_flag value=\"53\"/>\r\n<liftoff_height value=\"1\"/>\r\n"
        "<scroll_flag value=\"1\"/>\r\n<e-sports_flag value=\"0\"/>\r\n<sleep_light value=\"1\"/>\r\n"
        "<move_wakeup value=\"1\"/>\r\n<move_closelight "
        "value=\"1\"/>\r\n</Mouse>\r\n</profileinfo>\r\n</profile>"})
    EXPECT_NE(bytes.find(part), std::string::npos) << part;
  // Without lights the element is not written at all.
  ProfileFileLimits no_lights = kLimits;
  no_lights.lighting = false;
  EXPECT_EQ(ProfileFileText(store_, 1, u"x", no_lights).find(u"Lightitems"), std::u16string::npos);
}

TEST_F(ProfileFileTest, AProfileThatIsNotCurrentIsDescribedAlone) {
  FillProfileOne();
  ASSERT_TRUE(store_.SetActiveProfile(1));
  const std::u16string text = ProfileFileText(store_, 2, u"Profile 2", kLimits);
  EXPECT_NE(text.find(u"<Lightitems lightmode=\"1\">"), std::u16string::npos);
  EXPECT_NE(text.find(u"<DPI2 value=\"1600\""), std::u16string::npos);
  EXPECT_NE(text.find(u"<report_rate value=\"2\"/>"), std::u16string::npos);
  EXPECT_EQ(text.find(u"key_code="), std::u16string::npos);
}

TEST_F(ProfileFileTest, AnExportThatCannotBeSavedSaysSoAndKeepsWhatWasThere) {
  const auto file = Write("keep.xml", "old");
  EXPECT_EQ(ExportProfile(store_, 1, u"Profile 1", kLimits, file / "p.xml"), FileStatus::kNotSaved);
  EXPECT_EQ(ExportProfile(store_, 1, u"Profile 1", kLimits, dir_.path() / "missing" / "p.xml"),
            FileStatus::kNotSaved);
  std::filesystem::create_directory(File("folder.xml"));
  EXPECT_EQ(ExportProfile(store_, 1, u"Profile 1", kLimits, File("folder.xml")), FileStatus::kNotSaved);
  EXPECT_TRUE(std::filesystem::is_directory(File("folder.xml")));
  if (::geteuid() == 0) return;  // root writes into a read-only folder
  std::filesystem::permissions(dir_.path(),
                               std::filesystem::perms::owner_read | std::filesystem::perms::owner_exec);
  const FileStatus status = ExportProfile(store_, 1, u"Profile 1", kLimits, file);
  std::filesystem::permissions(dir_.path(), std::filesystem::perms::owner_all);
  EXPECT_EQ(status, FileStatus::kNotSaved);
  EXPECT_EQ(Read(file), "old");
}

// The edge cases of an import, each from a small file.
struct EdgeCase {
  const char* name;
  const char* file_name;
  const char* body;  // inside <profileinfo>
  const char* expected_name;
  int light_mode_brightness;  // brightness of profile 2's mode 1 afterwards
};

class ProfileImportEdgeTest : public ProfileFileTest, public ::testing::WithParamInterface<EdgeCase> {};

TEST_P(ProfileImportEdgeTest, Imports) {
  const EdgeCase& c = GetParam();
  // Profile 2 keeps only modes 0 and 1, so a file's other modes are ones it lacks.
  ASSERT_TRUE(store_.DeleteLights(2));
  AddDefaultLightRecords(store_, 2, {true, false, false, false, false, true});
  const Rows lights_before = Lights(2);
  const auto path = Write(c.file_name, std::string("<?xml version=\"1.0\"?>\r\n<profile><profileinfo>") +
                                           c.body + "</profileinfo></profile>");
  EXPECT_EQ(ImportProfile(store_, 2, kLimits, path).status, FileStatus::kOk);
  EXPECT_EQ(WideToUtf8(Name(2)), c.expected_name);
  LightEffect light;
  ASSERT_TRUE(store_.GetLight(2, 1, light));
  EXPECT_EQ(light.brightness, c.light_mode_brightness);
  if (std::string(c.body).find("Lightitems") == std::string::npos) {
    EXPECT_EQ(Lights(2), lights_before);
  }
  EXPECT_FALSE(store_.GetLight(2, 3, light)) << "an import never creates a mode the profile lacks";
}

INSTANTIATE_TEST_SUITE_P(
    Cases, ProfileImportEdgeTest,
    ::testing::Values(EdgeCase{"FileNameWithoutExtensionNamesTheProfile", "Office.xml", "", "Office", 4},
                      EdgeCase{"OnlyTheLastExtensionGoes", "my.best.xml", "", "my.best", 4},
                      EdgeCase{"WithoutLightitemsTheLightingStays", "a.xml", "<keyitems/>", "a", 4},
                      EdgeCase{"AModeTheProfileLacksIsSkipped", "b.xml",
                               "<Lightitems lightmode=\"1\"><item light_mode=\"3\" brightness=\"1\"/>"
                               "<item light_mode=\"1\" brightness=\"2\"/></Lightitems>",
                               "b", 2}),
    CaseName());

// A sane file broken one value at a time: the value (or its item) is left out and counted, and nothing
// out of range reaches the store.
constexpr char kSane[] =
    "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\r\n<profile><profileinfo name=\"x\"><keyitems>"
    "<item key_code=\"3\" macro_type=\"1\" macro_value=\"2\" macro_value2=\"0\" macro_value3=\"0\" "
    "macro_desc=\"d\"/>"
    "</keyitems><Lightitems lightmode=\"2\"><item light_mode=\"2\" brightness=\"3\" speed=\"1\" "
    "direction=\"0\" "
    "colorful=\"1\" colorindex=\"0\" color_value1=\"1\" color_value2=\"2\" color_value3=\"3\" "
    "color_value4=\"4\" "
    "color_value5=\"5\" color_value6=\"6\" color_value7=\"7\"/></Lightitems>"
    "<Mouse_DPI dpi_flag=\"4\" dpi_index=\"1\" dpi_count=\"4\"><DPI1 value=\"400\" "
    "color=\"255\"/></Mouse_DPI>"
    "<Mouse><report_rate value=\"4\"/><sleep_light value=\"30\"/></Mouse></profileinfo></profile>";

struct HostileValue {
  const char* name;
  const char* from;
  const char* to;
};

class ProfileHostileValueTest : public ProfileFileTest, public ::testing::WithParamInterface<HostileValue> {};

TEST_P(ProfileHostileValueTest, IsSkippedAndCounted) {
  const HostileValue& c = GetParam();
  std::string bytes = kSane;
  const size_t at = bytes.find(c.from);
  ASSERT_NE(at, std::string::npos) << c.from;
  bytes.replace(at, std::string(c.from).size(), c.to);
  const ImportResult result = ImportProfile(store_, 2, kLimits, Write("h.xml", bytes));
  EXPECT_EQ(result.status, FileStatus::kOk);
  EXPECT_EQ(result.skipped, 1);
  // What the sane file stores, checked against ranges: the broken value is not among it.
  for (const auto& row : Keys(2)) {
    EXPECT_EQ(row[1], "3");
    EXPECT_EQ(row[2], "1");
    EXPECT_EQ(row[3], "2");
  }
  for (const auto& row :
       Query("SELECT brightness, speed, color_value1 FROM t_light_data WHERE profile = 2")) {
    EXPECT_LE(std::stoi(row[0]), 4);
    EXPECT_LE(std::stoi(row[1]), 15);
    EXPECT_LE(std::stoll(row[2]), 0xFFFFFF);
  }
  for (const auto& [key, allowed] :
       std::initializer_list<std::pair<std::string, std::string>>{{"dpi_flag", "4"},
                                                                  {"dpi_index", "1"},
                                                                  {"dpi_count", "4"},
                                                                  {"dpi_group0_value", "400"},
                                                                  {"dpi_group0_rgb", "255"},
                                                                  {"report_rate", "4"},
                                                                  {"sleep_light", "30"}}) {
    const std::string value =
        QueryValue(DbPath(), "SELECT value FROM t_configdata WHERE profile = 2 AND key = '" + key + "'");
    const std::string before =
        QueryValue(DbPath(), "SELECT value FROM t_configdata WHERE profile = 1 AND key = '" + key + "'");
    EXPECT_TRUE(value == allowed || value == before) << key << "=" << value;
  }
}

INSTANTIATE_TEST_SUITE_P(
    Cases, ProfileHostileValueTest,
    ::testing::Values(
        HostileValue{"KeyCodeBeyondTheButtons", "key_code=\"3\"", "key_code=\"21\""},
        HostileValue{"NegativeKeyCode", "key_code=\"3\"", "key_code=\"-1\""},
        HostileValue{"UnknownAssignmentType", "macro_type=\"1\"", "macro_type=\"10\""},
        HostileValue{"MouseFunctionOutsideTheTable", "macro_value=\"2\"", "macro_value=\"99\""},
        HostileValue{"NotANumber", "macro_value=\"2\"", "macro_value=\"2x\""},
        HostileValue{"DescriptionNotUtf8", "macro_desc=\"d\"", "macro_desc=\"Ctrl \xC3( C\""},
        HostileValue{"NumberBeyondInt", "macro_value=\"2\"", "macro_value=\"99999999999\""},
        HostileValue{"LightModeBeyondTheModes", "light_mode=\"2\"", "light_mode=\"6\""},
        HostileValue{"BrightnessAboveFour", "brightness=\"3\"", "brightness=\"5\""},
        HostileValue{"SpeedBeyondFourBits", "speed=\"1\"", "speed=\"16\""},
        HostileValue{"ColourBeyond24Bits", "color_value1=\"1\"", "color_value1=\"16777216\""},
        HostileValue{"ActiveModeBeyondTheModes", "lightmode=\"2\"", "lightmode=\"9\""},
        HostileValue{"StageCountAboveSix", "dpi_count=\"4\"", "dpi_count=\"7\""},
        HostileValue{"StageIndexPastTheCount", "dpi_index=\"1\"", "dpi_index=\"4\""},
        HostileValue{"DpiAboveTheSensor", "value=\"400\"", "value=\"30000\""},
        HostileValue{"DpiBelowTheSensor", "value=\"400\"", "value=\"50\""},
        HostileValue{"StageColourNegative", "color=\"255\"", "color=\"-1\""},
        HostileValue{"ReportRateNotAChoice", "report_rate value=\"4\"", "report_rate value=\"3\""},
        HostileValue{"SleepTimeNotAChoice", "sleep_light value=\"30\"", "sleep_light value=\"31\""},
        HostileValue{"AKeyThatIsNoPerformanceSetting", "<sleep_light value=\"30\"/>",
                     "<sleep_light value=\"30\"/><version value=\"9\"/>"}),
    CaseName());

// Files that are no usable profile file change nothing and say why.
struct HostileFile {
  const char* name;
  std::string bytes;
  FileStatus status;
};

class ProfileHostileFileTest : public ProfileFileTest, public ::testing::WithParamInterface<HostileFile> {};

TEST_P(ProfileHostileFileTest, ChangesNothing) {
  const HostileFile& c = GetParam();
  Assign(2, 4, 1, 2, 0, u"kept");
  const Rows keys = Keys(2), lights = Lights(2), settings = Settings(2);
  EXPECT_EQ(ImportProfile(store_, 2, kLimits, Write("bad.xml", c.bytes)).status, c.status);
  EXPECT_EQ(Keys(2), keys);
  EXPECT_EQ(Lights(2), lights);
  EXPECT_EQ(Settings(2), settings);
  EXPECT_EQ(Name(2), u"Profile 2");
}

std::string Nested(int depth) {
  std::string open, close;
  for (int i = 0; i < depth; ++i) {
    open += "<profileinfo>";
    close += "</profileinfo>";
  }
  return "<profile>" + open + close + "</profile>";
}

INSTANTIATE_TEST_SUITE_P(
    Cases, ProfileHostileFileTest,
    ::testing::Values(HostileFile{"Empty", "", FileStatus::kMalformed},
                      HostileFile{"NoRootAtAll", "<?xml version=\"1.0\"?>", FileStatus::kMalformed},
                      HostileFile{"WrongRoot", "<macro><macroinfo/></macro>", FileStatus::kWrongRoot},
                      HostileFile{"Truncated", std::string(kSane).substr(0, 200), FileStatus::kMalformed},
                      HostileFile{"DeeplyNested", Nested(5000), FileStatus::kMalformed},
                      HostileFile{"NotXml", std::string("\x00\xFF\xFE garbage", 12), FileStatus::kMalformed}),
    CaseName());

// The profile takes the file's name, which is bytes: one that is not UTF-8 keeps the profile's name.
TEST_F(ProfileFileTest, AFileNameThatIsNotUtf8KeepsTheProfilesName) {
  const ImportResult result = ImportProfile(store_, 2, kLimits, Write("Ctrl \xC3( C.xml", kSane));
  EXPECT_EQ(result.status, FileStatus::kOk);
  EXPECT_EQ(result.skipped, 1);
  EXPECT_EQ(Name(2), u"Profile 2");
  EXPECT_EQ(Keys(2).size(), 1u) << "the rest of the file is taken";
}

// A stage value in range goes onto the model's steps (the caller's), as one typed on the page would.
TEST_F(ProfileFileTest, StageValuesTakeTheModelsSteps) {
  ProfileFileLimits stepped = kLimits;
  stepped.dpi_steps = [](int dpi) { return dpi / 300 * 300; };
  const ImportResult result = ImportProfile(store_, 2, stepped, Write("s.xml", kSane));
  EXPECT_EQ(result.status, FileStatus::kOk);
  EXPECT_EQ(result.skipped, 0);
  EXPECT_EQ(Query("SELECT value FROM t_configdata WHERE profile = 2 AND key = 'dpi_group0_value'"),
            (Rows{{"300"}}));
}

TEST_F(ProfileFileTest, AMissingFileIsUnreadable) {
  EXPECT_EQ(ImportProfile(store_, 2, kLimits, File("absent.xml")).status, FileStatus::kUnreadable);
  EXPECT_EQ(Name(2), u"Profile 2");
}

TEST_F(ProfileFileTest, AHundredThousandItemsStoreOneAssignmentPerButton) {
  std::string bytes = "<profile><profileinfo><keyitems>";
  for (int i = 0; i < 100000; ++i)
    bytes += "<item key_code=\"" + std::to_string(i % 40) + "\" macro_type=\"1\" macro_value=\"" +
             std::to_string(1 + i % 10) + "\"/>";
  bytes += "</keyitems></profileinfo></profile>";
  const ImportResult result = ImportProfile(store_, 2, kLimits, Write("big.xml", bytes));
  EXPECT_EQ(result.status, FileStatus::kOk);
  EXPECT_EQ(result.skipped, 47500);  // key codes 21 to 39
  EXPECT_EQ(QueryValue(DbPath(), "SELECT count(*) FROM t_key_macro_data WHERE profile = 2"), "21");
}

// A store failure half-way (the fourth button's row is refused) keeps nothing of the file: the profile
// keeps its name, its buttons and its settings.
TEST_F(ProfileFileTest, AFailureHalfWayKeepsNothing) {
  FillProfileOne();
  Assign(2, 12, 1, 3, 0, u"mine");
  const auto path = File("half.xml");
  ASSERT_EQ(ExportProfile(store_, 1, u"Profile 1", kLimits, path), FileStatus::kOk);
  const Rows keys = Keys(2), lights = Lights(2), settings = Settings(2);
  Query(
      "CREATE TRIGGER refuse BEFORE INSERT ON t_key_macro_data WHEN NEW.key_code = 4 "
      "BEGIN SELECT RAISE(ABORT, 'refused'); END");
  EXPECT_EQ(ImportProfile(store_, 2, kLimits, path).status, FileStatus::kNotStored);
  EXPECT_EQ(Keys(2), keys);
  EXPECT_EQ(Lights(2), lights);
  EXPECT_EQ(Settings(2), settings);
  EXPECT_EQ(Name(2), u"Profile 2");
}

}  // namespace
