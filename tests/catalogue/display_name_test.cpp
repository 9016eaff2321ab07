/*
 * Runs stored names through FunctionDisplayName, TranslateFunctionName, TranslateMacroName and
 * TranslateProfileName and compares the results with tables of expected strings. The fixture first
 * writes six small language files into a temporary folder and points the lookups at it, so the
 * expected texts are under the test's control. The current language is shared by the whole
 * process, so each test sets it before translating and TearDown puts it back. Both sides of a
 * comparison are converted to UTF-8 so that a mismatch prints as text.
 */
#include "catalogue/display_name.h"

#include <gtest/gtest.h>

#include "base/text.h"
#include "catalogue/lan_files.h"
#include "catalogue/language.h"
#include "test_support/temp_dir.h"

namespace {

// Every function text is "T<id>" so a wrong id shows in the failure; the name words are real ones.
class DisplayNames : public testing::Test {
 protected:
  // The numbered texts are the same in each language; only the three words passed in differ, so
  // only they reveal which language a result came from.
  static void WriteLanguage(const std::filesystem::path& folder, int id, std::u16string custom,
                            std::u16string copy, std::u16string profile) {
    std::map<int, std::u16string> texts;
    for (int text_id :
         {106, 107, 108, 109, 110, 112, 113, 114, 115, 117, 118, 119, 120, 121, 122, 123, 124, 127,
          128, 129, 130, 131, 132, 133, 134, 32,  36,  139, 151, 152, 153, 154, 155, 161, 180}) {
      texts[text_id] = u"T" + IntToWide(text_id);
    }
    // The macro and profile tables below expect these words. Text 31 also serves as a plain
    // function text: type 8 value 9 expects "Copy" where its neighbours expect "T" texts.
    texts[351] = custom;
    texts[31] = copy;
    texts[61] = profile;
    WriteLanFile(folder, id, texts);
  }
  void SetUp() override {
    const auto folder = dir_.path() / "language";
    WriteLanguage(folder, 1033, u"Custom", u"Copy", u"Profile");
    WriteLanguage(folder, 2052, u"自定义", u"复制", u"配置");
    WriteLanguage(folder, 1028, u"自定義", u"複製", u"設定檔");
    WriteLanguage(folder, 1041, u"カスタム", u"コピー", u"プロファイル");
    WriteLanguage(folder, 1049, u"Пользоват", u"Копировать", u"Профиль");
    WriteLanguage(folder, 1036, u"Personnalisé", u"Copie", u"Profil");
    SetLanguageFolder(folder);
  }
  void TearDown() override {
    // Without this reset, later tests in the process would inherit this test's folder and the
    // language of its last row.
    SetLanguageFolder({});
    SetCurrentLanguageId(kLanguageChineseSimplified);
  }
  TempDir dir_;
};

struct FunctionCase {
  int type, value;
  std::u16string description, expected;
};

// Pairs with no text of their own give the stored description back, as type 1 value 11 does. Ids
// do not follow values in order: type 1 values 2 and 3 give 108 and 107. Types 7 and 9 give one
// text for both values tried. A type 4 description goes through word translation, so "自定义 2"
// becomes "Custom 2".
TEST_F(DisplayNames, FunctionDisplayNameTable) {
  SetCurrentLanguageId(1033);
  const FunctionCase cases[] = {
      {1, 1, u"d", u"T106"},         {1, 2, u"d", u"T108"},
      {1, 3, u"d", u"T107"},         {1, 4, u"d", u"T180"},
      {1, 10, u"d", u"T115"},        {1, 11, u"stored", u"stored"},
      {1, 0, u"stored", u"stored"},  {3, 1, u"d", u"T120"},
      {3, 3, u"d", u"T124"},         {3, 6, u"d", u"T117"},
      {3, 9, u"stored", u"stored"},  {6, 1, u"d", u"T151"},
      {6, 2, u"stored", u"stored"},  {6, 6, u"d", u"T155"},
      {7, 0, u"d", u"T161"},         {7, 250, u"d", u"T161"},
      {8, 1, u"d", u"T127"},         {8, 9, u"d", u"Copy"},
      {8, 10, u"d", u"T32"},         {8, 11, u"d", u"T36"},
      {8, 12, u"stored", u"stored"}, {9, 1, u"d", u"T139"},
      {9, 0, u"d", u"T139"},         {2, 4, u"Shift + A", u"Shift + A"},
      {5, 1, u"DPI +", u"DPI +"},    {4, 7, u"自定义 2", u"Custom 2"},
      {0, 1, u"stored", u"stored"},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(WideToUtf8(FunctionDisplayName(c.type, c.value, c.description)), WideToUtf8(c.expected))
        << "type " << c.type << " value " << c.value;
  }
}

// language is the one current during the call, not the one the name is written in.
struct FormCase {
  int language;
  std::u16string name, expected;
};

// The text after a leading word is kept as it stands ("カスタム1" gives "自定義1"), while a trailing word
// is set off by exactly one blank ("X複製" gives "X Копировать"). For 1041 the expected suffix is 複製
// although the fixture stores コピー as text 31, so that word does not come from the language file.
TEST_F(DisplayNames, FunctionNameFormTable) {
  const FormCase cases[] = {
      {1033, u"自定义 2", u"Custom 2"},
      {2052, u"Custom 3", u"自定义 3"},
      {1028, u"カスタム1", u"自定義1"},
      {1049, u"Custom 4", u"Пользоват 4"},
      {2052, u"自定义 5", u"自定义 5"},  // the current language's own word stays
      {1033, u"Macro1 复制", u"Macro1 Copy"},
      {2052, u"Macro1   Copy", u"Macro1 复制"},      // blanks before the word are dropped
      {1041, u"Custom 1 Copy", u"カスタム 1 複製"},  // prefix and suffix in one name
      {1049, u"X複製", u"X Копировать"},
      {1028, u"A複製", u"A 複製"},           // the Japanese word is the same characters
      {1033, u"Macro Copy", u"Macro Copy"},  // own suffix untouched
      {1033, u"Macro Копировать", u"Macro Copy"},
      {1036, u"Custom 2", u"Custom 2"},  // not one of the five languages: unchanged
      {1036, u"Macro 复制", u"Macro 复制"},
      {1033, u"My macro", u"My macro"},
  };
  for (const auto& c : cases) {
    SetCurrentLanguageId(c.language);
    EXPECT_EQ(WideToUtf8(TranslateFunctionName(c.name)), WideToUtf8(c.expected))
        << WideToUtf8(c.name) << " in " << c.language;
  }
}

// Blanks and tabs before the trailing word shrink to one blank, and a name that is just the
// leading word is translated too. Matching is case-sensitive: "customs" is not turned into
// "Customs".
TEST_F(DisplayNames, MacroListFormTable) {
  const FormCase cases[] = {
      {1036, u"Custom 3", u"Personnalisé 3"},  // every language, unlike the function-name form
      {2052, u"Custom 3", u"自定义 3"},
      {1033, u"自定义 3", u"Custom 3"},
      {2052, u"Custom", u"自定义"},
      {2052, u"Macro1 Copy", u"Macro1 复制"},
      {1033, u"Macro1 复制", u"Macro1 Copy"},
      {1033, u"Macro1 Copy", u"Macro1 Copy"},
      {1036, u"Macro1  \tCopy", u"Macro1 Copie"},
      {2052, u"Custom 1 Copy", u"自定义 1 复制"},
      {1033, u"CopyCat Copy", u"CopyCat Copy"},  // the trailing word is cut, not the first "Copy"
      {1033, u"自定義 2", u"自定義 2"},          // only the English and Simplified Chinese words count
      {1033, u"customs", u"customs"},
      {1033, u"My macro", u"My macro"},
  };
  for (const auto& c : cases) {
    SetCurrentLanguageId(c.language);
    EXPECT_EQ(WideToUtf8(TranslateMacroName(c.name)), WideToUtf8(c.expected))
        << WideToUtf8(c.name) << " in " << c.language;
  }
}

// Each result is the next call's input, so any drift, such as an extra blank or a second suffix,
// would show by the third round.
TEST_F(DisplayNames, MacroNameSurvivesChangingLanguageBackAndForth) {
  std::u16string name = u"Macro1 Copy";
  for (int round = 0; round < 3; ++round) {
    SetCurrentLanguageId(2052);
    name = TranslateMacroName(name);
    EXPECT_EQ(WideToUtf8(name), "Macro1 复制");
    SetCurrentLanguageId(1033);
    name = TranslateMacroName(name);
    EXPECT_EQ(WideToUtf8(name), "Macro1 Copy");
  }
}

// Here the number is always rejoined with one blank, so both "Profile2" and "Profile   4" come out
// with a single one.
TEST_F(DisplayNames, ProfileNameFormTable) {
  const FormCase cases[] = {
      {1033, u"Profile 2", u"Profile 2"}, {2052, u"Profile 2", u"配置 2"},
      {1036, u"Profile 2", u"Profil 2"},  {1033, u"配置 3", u"Profile 3"},
      {2052, u"Profile   4", u"配置 4"},  {1033, u"Profile2", u"Profile 2"},
      {1033, u"profile 2", u"profile 2"}, {2052, u"My settings", u"My settings"},
  };
  for (const auto& c : cases) {
    SetCurrentLanguageId(c.language);
    EXPECT_EQ(WideToUtf8(TranslateProfileName(c.name)), WideToUtf8(c.expected))
        << WideToUtf8(c.name) << " in " << c.language;
  }
}

}  // namespace
