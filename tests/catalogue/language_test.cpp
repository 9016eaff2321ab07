#include "catalogue/language.h"

#include <gtest/gtest.h>

#include "base/app_paths.h"
#include "base/text.h"
#include "catalogue/lan_files.h"
#include "test_support/temp_dir.h"

namespace {

// Runs first in the binary, before any test changes the process-wide language.
TEST(Language, StartsAsSimplifiedChinese) {
  EXPECT_EQ(CurrentLanguageId(), 2052);
}

class LanguageTexts : public testing::Test {
 protected:
  void SetUp() override {
    SetLanguageFolder(dir_.path() / "language");
    ClearSupportedLanguages();
  }
  void TearDown() override {
    SetLanguageFolder({});
    SetCurrentLanguageId(kLanguageChineseSimplified);
    ClearSupportedLanguages();
  }
  std::filesystem::path folder() const { return dir_.path() / "language"; }
  TempDir dir_;
};

TEST_F(LanguageTexts, ReadsTheCurrentLanguageFileAndAMissingKeyIsEmpty) {
  WriteLanFile(folder(), 1031, {{71, u"Start"}});
  WriteLanFile(folder(), 1033, {{71, u"Home"}, {72, u"Buttons"}});
  SetCurrentLanguageId(1031);
  EXPECT_EQ(GetLanText(71), u"Start");
  EXPECT_EQ(GetLanText(72), u"");  // the file exists: no English fallback for one key
}

TEST_F(LanguageTexts, PathIsBuiltAnewForEveryLookup) {
  WriteLanFile(folder(), 1033, {{71, u"Home"}});
  WriteLanFile(folder(), 2052, {{71, u"首页"}});
  SetCurrentLanguageId(1033);
  EXPECT_EQ(GetLanText(71), u"Home");
  SetCurrentLanguageId(2052);
  EXPECT_EQ(GetLanText(71), u"首页");
  WriteLanFile(folder(), 2052, {{71, u"主页"}});  // no cache: an edited file is read at the next lookup
  EXPECT_EQ(GetLanText(71), u"主页");
}

TEST_F(LanguageTexts, LanguageWithoutAFileFallsBackToEnglish) {
  WriteLanFile(folder(), 1033, {{1, u"Korvane"}});
  SetCurrentLanguageId(1066);
  EXPECT_EQ(GetLanText(1), u"Korvane");
  EXPECT_EQ(GetLanTextIn(1066, 1), u"");
  std::filesystem::remove(folder() / "1033.lan");
  EXPECT_EQ(GetLanText(1), u"");
}

TEST_F(LanguageTexts, ChoicesFollowTheFixedOrderFilteredBySupportedLanguages) {
  SetSupportedLanguages({1034, 9999, 1033, 2052, 1033});
  EXPECT_EQ(SupportedLanguages(), (std::vector<int>{1034, 9999, 1033, 2052}));
  const auto choices = LanguageChoices();
  ASSERT_EQ(choices.size(), 3u);
  EXPECT_EQ(choices[0].language_id, 2052);
  EXPECT_EQ(choices[0].label, u"简体中文");
  EXPECT_EQ(choices[1].language_id, 1033);
  EXPECT_EQ(choices[1].label, u"English");
  EXPECT_EQ(choices[2].language_id, 1034);
  EXPECT_EQ(choices[2].label, u"Español");

  SetCurrentLanguageId(1033);
  EXPECT_EQ(CurrentLanguageChoiceIndex(choices), 1);
  SetCurrentLanguageId(1031);
  EXPECT_EQ(CurrentLanguageChoiceIndex(choices), -1);
}

TEST_F(LanguageTexts, DefaultFolderLiesNextToTheExecutable) {
  SetLanguageFolder({});
  EXPECT_EQ(LanguageFilePath(1033), GetModuleFolder() / "language" / "1033.lan");
}

}  // namespace
