#include "catalogue/language.h"

#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <cstdlib>
#include <thread>
#include <vector>

#include "base/app_paths.h"
#include "base/files.h"
#include "base/log.h"
#include "base/text.h"
#include "catalogue/lan_files.h"
#include "catalogue/language_cache_p.h"
#include "catalogue/text_ids.h"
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
  // Writes a file and dates it age ago, so the kept copy is trusted until the file's stamp changes.
  void WriteSettledLanFile(int language_id, const std::map<int, std::u16string>& texts,
                           std::chrono::minutes age) {
    WriteLanFile(folder(), language_id, texts);
    std::filesystem::last_write_time(folder() / (std::to_string(language_id) + ".lan"),
                                     std::filesystem::file_time_type::clock::now() - age);
  }
  TempDir dir_;
};

std::u16string BuiltIn(int id) {
  return catalogue_internal::BuiltInEnglishTable().Get(IntToWide(id));
}

// A text the language lacks is the English one, from the English file or, lacking there too, the
// program's own: a label is never blank. An id no English text has stays empty.
TEST_F(LanguageTexts, ReadsTheCurrentLanguageFileAndFallsBackTextByText) {
  WriteLanFile(folder(), 1031, {{71, u"Start"}, {90, u""}});
  WriteLanFile(folder(), 1033, {{71, u"Home"}, {72, u"Knöpfe"}});
  SetCurrentLanguageId(1031);
  EXPECT_EQ(GetLanText(71), u"Start");
  EXPECT_EQ(GetLanText(72), u"Knöpfe");
  EXPECT_EQ(GetLanText(90), u"") << "a text the file leaves empty on purpose stays empty";
  ASSERT_FALSE(BuiltIn(73).empty());
  EXPECT_EQ(GetLanText(73), BuiltIn(73));
  EXPECT_EQ(GetLanText(999999), u"");
}

// Random bytes, a cut-off file and an empty one blanked every label without a word: each text falls
// back on its own, and the file is logged once however many texts are looked up.
TEST_F(LanguageTexts, ADamagedFileShowsEnglishAndIsLoggedOnce) {
  const char* data = std::getenv("KORVANE_DATA_DIR");
  if (data == nullptr || *data == '\0') GTEST_SKIP() << "KORVANE_DATA_DIR is not set";
  std::string real;
  ASSERT_TRUE(ReadFileBytes(std::filesystem::path(data) / "language" / "2052.lan", real));
  std::string random(4096, '\0');
  for (size_t i = 0; i < random.size(); ++i) random[i] = static_cast<char>((i * 2654435761u) >> 13);
  const std::pair<const char*, std::string> cases[] = {
      {"random", random}, {"truncated", real.substr(0, real.size() / 3)}, {"empty", ""}};
  const std::filesystem::path log = dir_.path() / "k.log";
  for (const auto& [name, bytes] : cases) {
    SCOPED_TRACE(name);
    ASSERT_TRUE(CreateDirectoryTree(folder()));
    ASSERT_TRUE(WriteFileAtomic(folder() / "1031.lan", bytes));
    std::filesystem::remove(log);
    ASSERT_TRUE(LogOpenFile(log));
    SetCurrentLanguageId(1031);
    for (int pass = 0; pass < 2; ++pass) {
      for (int id : UiTextIds()) EXPECT_FALSE(GetLanText(id).empty()) << "text " << id;
    }
    LogClose();
    std::string logged;
    ReadFileBytes(log, logged);
    size_t lines = 0;
    for (size_t at = logged.find("1031.lan is damaged"); at != std::string::npos;
         at = logged.find("1031.lan is damaged", at + 1))
      ++lines;
    EXPECT_EQ(lines, 1u) << logged;
    catalogue_internal::ClearLanguageCache();
    catalogue_internal::ClearToldLanguageFiles();
  }
}

TEST_F(LanguageTexts, PathIsBuiltAnewForEveryLookup) {
  WriteLanFile(folder(), 1033, {{71, u"Home"}});
  WriteLanFile(folder(), 2052, {{71, u"首页"}});
  SetCurrentLanguageId(1033);
  EXPECT_EQ(GetLanText(71), u"Home");
  SetCurrentLanguageId(2052);
  EXPECT_EQ(GetLanText(71), u"首页");
  WriteLanFile(folder(), 2052, {{71, u"主页"}});  // same size, same tick: still read at the next lookup
  EXPECT_EQ(GetLanText(71), u"主页");
}

TEST_F(LanguageTexts, LanguageWithoutAFileFallsBackToEnglish) {
  WriteLanFile(folder(), 1033, {{1, u"Korvane"}});
  SetCurrentLanguageId(1066);
  EXPECT_EQ(GetLanText(1), u"Korvane");
  EXPECT_EQ(GetLanTextIn(1066, 1), u"");
  std::filesystem::remove(folder() / "1033.lan");
  EXPECT_EQ(GetLanText(1), BuiltIn(1));
}

// The kept copy of an old file is used until the file's stamp changes; a switch of language, an edit
// (same size, only the time differs), a replacement and a removal are each seen at the next lookup.
TEST_F(LanguageTexts, KeptFilesFollowEditsAndLanguageSwitches) {
  using std::chrono::minutes;
  WriteSettledLanFile(1033, {{71, u"Home"}}, minutes(90));
  WriteSettledLanFile(1031, {{71, u"Start"}}, minutes(90));
  SetCurrentLanguageId(1033);
  EXPECT_EQ(GetLanText(71), u"Home");
  SetCurrentLanguageId(1031);
  EXPECT_EQ(GetLanText(71), u"Start");
  SetCurrentLanguageId(1033);
  EXPECT_EQ(GetLanText(71), u"Home");

  WriteSettledLanFile(1033, {{71, u"Hall"}}, minutes(60));  // edited in place, same size
  EXPECT_EQ(GetLanText(71), u"Hall");
  EXPECT_EQ(GetLanTextIn(1033, 71), u"Hall");

  WriteLanFile(dir_.path(), 9, {{71, u"Entrance"}});
  std::filesystem::rename(dir_.path() / "9.lan", folder() / "1033.lan");
  EXPECT_EQ(GetLanText(71), u"Entrance");

  std::filesystem::remove(folder() / "1031.lan");
  SetCurrentLanguageId(1031);
  EXPECT_EQ(GetLanText(71), u"Entrance");  // the removed language falls back to English at once
  EXPECT_EQ(GetLanTextIn(1031, 71), u"");
}

// The window's construction looks up a few hundred texts: within a batch each file is looked at once,
// so an edit (or a language without a file) is taken as the batch's first lookup found it.
TEST_F(LanguageTexts, ABatchLooksAtEachFileOnceAndAnEditIsSeenAfterIt) {
  using std::chrono::minutes;
  WriteSettledLanFile(1033, {{71, u"Home"}}, minutes(90));
  SetCurrentLanguageId(1033);
  {
    LanguageTextBatch batch;
    EXPECT_EQ(GetLanText(71), u"Home");
    WriteSettledLanFile(1033, {{71, u"Hall"}}, minutes(60));
    EXPECT_EQ(GetLanText(71), u"Home");
    SetCurrentLanguageId(1031);  // no file: English, for every text of the batch
    EXPECT_EQ(GetLanText(71), u"Home");
    WriteSettledLanFile(1031, {{71, u"Start"}}, minutes(60));
    EXPECT_EQ(GetLanText(71), u"Home");
    { LanguageTextBatch nested; }
    EXPECT_EQ(GetLanText(71), u"Home") << "the outer batch is still open";
  }
  EXPECT_EQ(GetLanText(71), u"Start");
  SetCurrentLanguageId(1033);
  EXPECT_EQ(GetLanText(71), u"Hall");
  std::filesystem::remove(folder() / "1033.lan");
  EXPECT_EQ(GetLanText(71), BuiltIn(71)) << "outside a batch every lookup looks at the file";
  EXPECT_NE(BuiltIn(71), u"Hall");
}

// A file dated in the future never looks settled, and an 8 MB one was read again for every text (device
// enumeration came seconds late). Now it is read again at most once per interval.
TEST_F(LanguageTexts, AFileThatNeverSettlesIsNotReadForEveryText) {
  const auto future = std::filesystem::file_time_type::clock::now() + std::chrono::hours(24);
  const std::filesystem::path file = folder() / "1033.lan";
  WriteLanFile(folder(), 1033, {{71, u"Home"}});
  std::filesystem::last_write_time(file, future);
  SetCurrentLanguageId(1033);
  EXPECT_EQ(GetLanText(71), u"Home");
  WriteLanFile(folder(), 1033, {{71, u"Hall"}});  // in place, same size, same time
  std::filesystem::last_write_time(file, future);
  EXPECT_EQ(GetLanText(71), u"Home") << "the kept table answers within the interval";
  std::this_thread::sleep_for(catalogue_internal::kRecheckInterval + std::chrono::milliseconds(100));
  EXPECT_EQ(GetLanText(71), u"Hall") << "and the file is looked at again after it";
}

// The UI thread switches languages and edits a file while the worker looks texts up.
TEST_F(LanguageTexts, LookupsFromSeveralThreadsWhileTheLanguageChanges) {
  WriteSettledLanFile(1033, {{1, u"one"}}, std::chrono::minutes(10));
  WriteSettledLanFile(1031, {{1, u"eins"}}, std::chrono::minutes(10));
  std::atomic<bool> bad{false};
  std::vector<std::thread> readers;
  for (int t = 0; t < 3; ++t) {
    readers.emplace_back([&bad] {
      for (int i = 0; i < 300; ++i) {
        std::u16string text = GetLanText(1);
        if (text != u"one" && text != u"eins" && text != u"uno") bad = true;
      }
    });
  }
  for (int i = 0; i < 50; ++i) {
    SetCurrentLanguageId(i % 2 ? 1031 : 1033);
    if (i == 25) {  // replaced whole, as an installer does, so no reader sees a half-written file
      WriteLanFile(dir_.path(), 9, {{1, u"uno"}});
      std::filesystem::rename(dir_.path() / "9.lan", folder() / "1033.lan");
    }
  }
  for (auto& reader : readers) reader.join();
  EXPECT_FALSE(bad);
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
