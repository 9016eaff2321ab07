/*
 * Runs small edits of one well-formed configuration text through ReadDeviceCatalogue and
 * ReadStartupConfig and compares the results. A test writes its text into a temporary folder,
 * reads it back and looks at what the reader stored. Catalogue results go into a record of the
 * fixture that outlives a single read, so a later read has to replace what an earlier one left.
 * Startup results go into process-wide settings (language id, supported languages, application
 * name), which the derived fixture sets before a test and puts back after it.
 */
#include "catalogue/device_catalogue.h"

#include <gtest/gtest.h>

#include <functional>

#include "base/app_paths.h"
#include "base/text.h"
#include "catalogue/fixture_files.h"
#include "catalogue/language.h"
#include "catalogue/startup_config.h"
#include "test_support/temp_dir.h"

namespace {

// The edits below search for exact pieces of this text, so a changed attribute or space here needs
// the same change there. Element order counts too: the readers look for language.info, device and
// software in that order. Glide has two modes and Scout one, so the positions in the two lists
// differ: Scout is models[1] but modes[2].
const std::string kSaneConfig = R"(<?xml version="1.0" encoding="UTF-8"?>
<config>
  <language.info default_lan="1033">
    <lan value="1033"/>
    <lan value="2052"/>
  </language.info>
  <device>
    <mouse name="Glide" device_type="7" device_attr="glide" image="glide.png">
      <mode value="0" desc="cable" vid="1209" pid="0001" dev_id="M001" hid_interface="02"/>
      <mode value="1" desc="receiver" vid="1209" pid="0002" dev_id="M001" hid_interface="02"/>
    </mouse>
    <mouse name="Scout" device_type="9" device_attr="scout" image="scout.png">
      <mode value="0" desc="cable" vid="1209" pid="000a" dev_id="M002" hid_interface="02"/>
    </mouse>
  </device>
  <software caption="Korvane Test" version="1.2.3">
    <website url="http://w"/>
    <feedback url="http://f"/>
    <qa url="http://q"/>
    <store url="http://s"/>
    <upgrade url="http://u/" public_key="ab"/>
    <copyright info="(c) test"/>
  </software>
</config>
)";

class CatalogueReading : public testing::Test {
 protected:
  // The skin folder is only a name here: the tests create neither it nor a picture, so image paths
  // are expected to be formed without the file being there.
  bool Read(const std::string& text) {
    return ReadDeviceCatalogue(WriteFixture(dir_.path() / "config.xml", text), dir_.path() / "skin",
                               catalogue_);
  }
  TempDir dir_;
  // Not cleared between reads, so entries left from an earlier text would show up as wrong counts.
  DeviceCatalogue catalogue_;
};

TEST_F(CatalogueReading, SaneFileGivesOneRecordPerModelAndPerMode) {
  ASSERT_TRUE(Read(kSaneConfig));
  ASSERT_EQ(catalogue_.models.size(), 2u);
  ASSERT_EQ(catalogue_.modes.size(), 3u);

  const DeviceModel& glide = catalogue_.models[0];
  EXPECT_EQ(glide.name, u"Glide");
  EXPECT_EQ(glide.device_type, 7);
  EXPECT_EQ(glide.device_attr, u"glide");
  EXPECT_EQ(glide.image_path, dir_.path() / "skin" / "device" / "glide.png");
  EXPECT_EQ(glide.vendor_id, 0u);  // the model list carries no mode fields
  EXPECT_EQ(glide.device_id, u"");

  const DeviceModel& receiver = catalogue_.modes[1];
  EXPECT_EQ(receiver.name, u"Glide");
  EXPECT_EQ(receiver.device_type, 7);
  EXPECT_EQ(receiver.mode, 1);
  // The ids are hexadecimal without a prefix: "1209" is 0x1209, which is 4617 in decimal.
  EXPECT_EQ(receiver.vendor_id, 0x1209u);
  EXPECT_EQ(receiver.product_id, 0x0002u);
  EXPECT_EQ(receiver.device_id, u"M001");
  EXPECT_EQ(receiver.description, u"receiver");
  EXPECT_EQ(receiver.hid_interface, u"02");
  EXPECT_EQ(receiver.reserved_text, u"");
  // The text supplies neither this number nor the next, so these are the values of a record nobody
  // filled in; note that one is 0 and the other -1.
  EXPECT_EQ(receiver.reserved_number, 0);
  EXPECT_EQ(receiver.reserved_number2, -1);
  EXPECT_EQ(catalogue_.modes[2].name, u"Scout");
  // "000a" proves the base: a decimal reading would stop at the letter and give 0 instead of 10.
  EXPECT_EQ(catalogue_.modes[2].product_id, 0x000Au);

  const SoftwareInfo& sw = catalogue_.software;
  EXPECT_TRUE(sw.present);
  EXPECT_EQ(sw.caption, u"Korvane Test");
  EXPECT_EQ(sw.version, u"1.2.3");
  EXPECT_EQ(sw.website_url, u"http://w");
  EXPECT_EQ(sw.feedback_url, u"http://f");
  EXPECT_EQ(sw.qa_url, u"http://q");
  EXPECT_EQ(sw.store_url, u"http://s");
  EXPECT_EQ(sw.upgrade_url, u"http://u/");
  EXPECT_EQ(sw.upgrade_public_key, u"ab");
  EXPECT_EQ(sw.copyright, u"(c) test");

  EXPECT_EQ(FindModelByType(catalogue_.models, 9)->device_attr, u"scout");
  // A type that no model has gives a null pointer, so callers must test the result before using
  // it.
  EXPECT_EQ(FindModelByType(catalogue_.models, 101), nullptr);
}

// The edits are applied in order, each to the result of the one before; check then sees the
// catalogue read from the final text.
struct BrokenConfigCase {
  const char* name;
  std::vector<Edit> edits;
  std::function<void(const DeviceCatalogue&)> check;
};

TEST_F(CatalogueReading, OneBrokenFieldPerCase) {
  // Hexadecimal ids count up to the first character that is no digit: "0x1209" stops at the x and
  // gives 0, "02G2" stops at the G and gives 2. A bad field changes only its own value and never
  // makes the read fail.
  const BrokenConfigCase cases[] = {
      {"vid_with_prefix_reads_0",
       {{R"(vid="1209" pid="0001")", R"(vid="0x1209" pid="0001")"}},
       [](const DeviceCatalogue& c) { EXPECT_EQ(c.modes[0].vendor_id, 0u); }},
      {"pid_stops_at_non_hex",
       {{R"(pid="0002")", R"(pid="02G2")"}},
       [](const DeviceCatalogue& c) { EXPECT_EQ(c.modes[1].product_id, 2u); }},
      {"device_type_not_a_number",
       {{R"(device_type="7")", R"(device_type="x7")"}},
       [](const DeviceCatalogue& c) {
         EXPECT_EQ(c.models[0].device_type, 0);
         // A mode repeats the type of the mouse around it, so the unreadable "x7" shows as 0 in
         // both lists.
         EXPECT_EQ(c.modes[0].device_type, 0);
       }},
      {"missing_attribute_is_empty",
       {{R"( dev_id="M002")", ""}},
       [](const DeviceCatalogue& c) { EXPECT_EQ(c.modes[2].device_id, u""); }},
      {"short_dev_id_kept_as_written",
       {{R"(dev_id="M002")", R"(dev_id="M02")"}},
       [](const DeviceCatalogue& c) { EXPECT_EQ(c.modes[2].device_id, u"M02"); }},
      {"mouse_without_modes",
       {{R"(<mode value="0" desc="cable" vid="1209" pid="000a" dev_id="M002" hid_interface="02"/>)", ""}},
       [](const DeviceCatalogue& c) {
         EXPECT_EQ(c.models.size(), 2u);
         // Scout stays a model without its only mode, which leaves the two modes of Glide out of
         // three.
         EXPECT_EQ(c.modes.size(), 2u);
       }},
      {"store_before_website_is_passed_by",
       {{R"(<website url="http://w"/>)", R"(<store url="http://early"/><website url="http://w"/>)"}},
       [](const DeviceCatalogue& c) {
         // The search runs forward only. Looking for website steps over the early store, and the
         // search for store continues from there.
         EXPECT_EQ(c.software.website_url, u"http://w");
         EXPECT_EQ(c.software.store_url, u"http://s");  // the later store, found after qa
       }},
      {"store_only_before_website_stays_empty",
       {{R"(<store url="http://s"/>)", ""}},
       [](const DeviceCatalogue& c) { EXPECT_EQ(c.software.store_url, u""); }},
      {"no_software_element",
       {{"<software ", "<program "}, {"</software>", "</program>"}},
       [](const DeviceCatalogue& c) {
         EXPECT_FALSE(c.software.present);
         // The models do not depend on the software element, so they are read all the same.
         EXPECT_EQ(c.models.size(), 2u);
       }},
      {"software_before_device_is_passed_by",
       {{"<device>", R"(<software caption="early" version="9"/><device>)"}},
       [](const DeviceCatalogue& c) {
         EXPECT_EQ(c.software.caption, u"Korvane Test");  // the later one; the early one is passed by
         EXPECT_EQ(c.models.size(), 2u);
       }},
      {"device_attr_that_leaves_the_folder_is_refused",
       {{R"(device_attr=")", R"(device_attr="../../etc/)"}},
       [](const DeviceCatalogue& c) {
         // The edit makes the attribute "../../etc/glide". The whole value is dropped rather than
         // trimmed to its last part, while the model itself stays in the list. The attribute later
         // becomes part of a file path.
         EXPECT_EQ(c.models[0].device_attr, u"");
         EXPECT_EQ(c.modes[0].device_attr, u"");
       }},
      {"image_names_with_separators_or_dots_form_no_path",
       {{R"(image=")", R"(image="..\)"}},
       [](const DeviceCatalogue& c) { EXPECT_TRUE(c.models[0].image_path.empty()); }},
      {"no_device_element",
       {{"<device>", "<hidden>"}, {"</device>", "</hidden>"}},
       [](const DeviceCatalogue& c) { EXPECT_TRUE(c.models.empty()); }},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    // Starting from the unedited text keeps the cases independent of each other.
    std::string text = kSaneConfig;
    for (const Edit& edit : c.edits) text = Broken(text, edit.first, edit.second);
    ASSERT_TRUE(Read(text));
    c.check(catalogue_);
  }
}

TEST_F(CatalogueReading, UnusableFileGivesNoModelsAndNoSoftware) {
  EXPECT_FALSE(ReadDeviceCatalogue(dir_.path() / "absent.xml", dir_.path(), catalogue_));
  EXPECT_TRUE(catalogue_.models.empty());

  // Fills the record first; otherwise the empty lists after the failed read would prove nothing.
  ASSERT_TRUE(Read(kSaneConfig));
  EXPECT_FALSE(Read(Broken(kSaneConfig, "</device>", "")));  // not well-formed: the whole file is ignored
  EXPECT_TRUE(catalogue_.models.empty());
  EXPECT_TRUE(catalogue_.modes.empty());
  EXPECT_FALSE(catalogue_.software.present);

  // The result says whether the file could be parsed, not whether it held any models, so callers
  // cannot take true to mean a filled catalogue.
  EXPECT_TRUE(Read("<other><device><mouse name=\"x\"/></device></other>"));  // well-formed, wrong root
  EXPECT_TRUE(catalogue_.models.empty());
}

class StartupConfig : public CatalogueReading {
 protected:
  void SetUp() override {
    // These starting values differ from those in kSaneConfig (1033, "Korvane Test", and a list
    // without 1049), so a setting that the reader leaves alone can be told from one it writes.
    SetCurrentLanguageId(2052);
    SetApplicationName("Korvane");
    SetSupportedLanguages({1049});
  }
  // Runs even when an ASSERT ends the test early, so later tests in the same process do not
  // inherit these settings.
  void TearDown() override {
    SetCurrentLanguageId(2052);
    SetApplicationName("Korvane");
    ClearSupportedLanguages();
  }
  bool ReadStartup(const std::string& text) {
    return ReadStartupConfig(WriteFixture(dir_.path() / "config.xml", text));
  }
};

TEST_F(StartupConfig, ReadsLanguagesAndApplicationName) {
  ASSERT_TRUE(ReadStartup(kSaneConfig));
  EXPECT_EQ(CurrentLanguageId(), 1033);
  // The list keeps the order of the lan elements.
  EXPECT_EQ(SupportedLanguages(), (std::vector<int>{1033, 2052}));
  EXPECT_EQ(ApplicationName(), "Korvane Test");
}

TEST_F(StartupConfig, MissingOrMalformedFileSupportsNoLanguageAndKeepsTheRest) {
  EXPECT_FALSE(ReadStartupConfig(dir_.path() / "absent.xml"));
  // An unreadable file still empties the list, so 1049 is gone, while language and name keep their
  // values.
  EXPECT_TRUE(SupportedLanguages().empty());
  EXPECT_EQ(CurrentLanguageId(), 2052);
  EXPECT_EQ(ApplicationName(), "Korvane");

  // The first half emptied the list; without an entry put back, the next check for an empty list
  // could not fail.
  SetSupportedLanguages({1049});
  // default_lan stands before the missing end tag, yet it is not applied: a file that is not
  // well-formed counts as a whole.
  EXPECT_FALSE(ReadStartup(Broken(kSaneConfig, "</language.info>", "")));
  EXPECT_TRUE(SupportedLanguages().empty());
  EXPECT_EQ(CurrentLanguageId(), 2052);
  EXPECT_EQ(ApplicationName(), "Korvane");
}

TEST_F(StartupConfig, OneBrokenFieldPerCase) {
  // A caption replaces the name only if it is usable: an empty one and "../x" both leave
  // "Korvane". The language has no such check: "en" reads as 0, and 0 becomes the current language
  // although the list does not hold it.
  struct Case {
    const char* name;
    std::vector<Edit> edits;
    int language;
    std::vector<int> supported;
    std::string app_name;
  } cases[] = {
      {"software_before_language_info_is_passed_by",
       {{"<language.info", R"(<software caption="Early"/><language.info)"}},
       1033,
       {1033, 2052},
       "Korvane Test"},
      {"no_software_keeps_the_name",
       {{"<software ", "<program "}, {"</software>", "</program>"}},
       1033,
       {1033, 2052},
       "Korvane"},
      {"empty_caption_keeps_the_name",
       {{R"(caption="Korvane Test")", R"(caption="")"}},
       1033,
       {1033, 2052},
       "Korvane"},
      {"caption_with_slash_keeps_the_name",
       {{R"(caption="Korvane Test")", R"(caption="../x")"}},
       1033,
       {1033, 2052},
       "Korvane"},
      {"default_lan_not_a_number_reads_0",
       {{R"(default_lan="1033")", R"(default_lan="en")"}},
       0,
       {1033, 2052},
       "Korvane Test"},
      {"no_language_info",
       {{"<language.info", "<languages"}, {"</language.info>", "</languages>"}},
       2052,
       {},
       "Korvane Test"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    // The settings outlive a pass of the loop. Without this reset, the cases that keep the name
    // would find "Korvane Test" from the first case. The supported list is left as it is, so the
    // last case also shows that a file without language.info empties it.
    SetCurrentLanguageId(2052);
    SetApplicationName("Korvane");
    std::string text = kSaneConfig;
    for (const Edit& edit : c.edits) text = Broken(text, edit.first, edit.second);
    ASSERT_TRUE(ReadStartup(text));
    EXPECT_EQ(CurrentLanguageId(), c.language);
    EXPECT_EQ(SupportedLanguages(), c.supported);
    EXPECT_EQ(ApplicationName(), c.app_name);
  }
}

}  // namespace
