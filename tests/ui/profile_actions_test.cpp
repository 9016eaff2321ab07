// What the profile popup's choices do, told as the user sees it: a switch, an import that lands and is
// sent, and files that cannot be used, values left out and failed exports each in a notice.
#include "features/profile_actions.h"

#include <gtest/gtest.h>

#include "base/files.h"
#include "base/text.h"
#include "catalogue/language.h"
#include "catalogue/text_ids.h"
#include "protocol/lighting_defaults.h"
#include "session/device_settings_io.h"
#include "session/device_task.h"
#include "test_support/temp_dir.h"
#include "ui/recording_host.h"

namespace {

constexpr int kWriteAll = static_cast<int>(DeviceTask::WriteAllSettings);

class ProfileActionsTest : public testing::Test {
 protected:
  void SetUp() override {
    SetLanguageFolder(std::filesystem::path(KORVANE_DATA_DIR) / "language");
    SetCurrentLanguageId(kLanguageEnglish);
    std::filesystem::create_directories(dir_.path() / "db");
    ASSERT_TRUE(host_.store.OpenForModel(Utf8ToWide(dir_.path().string()), u"M"));
    for (const char16_t* name : {u"Profile 1", u"Profile 2", u"Work"}) {
      ProfileInfo info;
      info.name = name;
      ASSERT_GT(host_.store.AddProfile(info), 0);
    }
    ASSERT_TRUE(host_.store.SetActiveProfile(1));
  }
  std::filesystem::path Write(const char* name, const std::string& bytes) {
    EXPECT_TRUE(WriteFileAtomic(dir_.path() / name, bytes));
    return dir_.path() / name;
  }

  TempDir dir_;
  RecordingHost host_;
  std::vector<std::u16string> shown_;
  ProfileActions actions_{host_, [this](const std::u16string& name) { shown_.push_back(name); },
                          [] { return ProfileFileLimits{}; }};
};

TEST_F(ProfileActionsTest, ASwitchMakesTheProfileCurrentShowsItsNameAndSendsIt) {
  actions_.OnProfileMessage(0, 3);
  EXPECT_EQ(host_.state.current_profile.load(), 3);
  EXPECT_EQ(host_.store.GetActiveProfile(), 3);
  EXPECT_EQ(shown_, (std::vector<std::u16string>{u"Work"}));
  EXPECT_EQ(host_.tasks, (std::vector<int>{kWriteAll}));
  actions_.OnProfileMessage(0, 9);  // a profile the store does not have
  EXPECT_EQ(host_.state.current_profile.load(), 3);
  EXPECT_EQ(host_.tasks.size(), 1u);
}

TEST_F(ProfileActionsTest, AnImportIsToldWhenItCannotBeUsedOrLeftValuesOut) {
  struct Case {
    const char* name;
    std::string bytes;
    std::pair<int, int> box;  // title, message (0: a text made at run time)
    bool sent;
  };
  const Case cases[] = {
      {"malformed", "<profile><profileinfo>", {text_id::kImport, text_id::kFileMalformed}, false},
      {"wrong root", "<macro/>", {text_id::kImport, text_id::kFileMalformed}, false},
      {"out of range",
       "<profile><profileinfo><keyitems><item key_code=\"99\" macro_type=\"1\" macro_value=\"1\"/>"
       "</keyitems></profileinfo></profile>",
       {text_id::kImport, 0},
       true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    host_.boxes.clear();
    host_.tasks.clear();
    host_.chosen_file = Write("Imported.xml", c.bytes);
    actions_.OnProfileMessage(1, 2);  // into the current profile, 1
    ASSERT_EQ(host_.boxes.size(), 1u);
    EXPECT_EQ(host_.boxes[0], c.box);
    EXPECT_EQ(host_.tasks.empty(), !c.sent);
  }
  EXPECT_EQ(host_.texts, (std::vector<std::u16string>{u"Values out of range were left out: 1"}));
  std::u16string name;
  ASSERT_TRUE(host_.store.GetProfileName(1, name));
  EXPECT_EQ(name, u"Imported");

  host_.boxes.clear();
  host_.chosen_file = dir_.path() / "missing.xml";
  actions_.OnProfileMessage(1, 1);
  EXPECT_EQ(host_.boxes, (std::vector<std::pair<int, int>>{{text_id::kImport, text_id::kFileUnreadable}}));
}

TEST_F(ProfileActionsTest, AnExportSaysNothingWhenSavedAndTellsAFailure) {
  host_.chosen_file = dir_.path() / "work.xml";
  actions_.OnProfileMessage(2, 3);
  EXPECT_TRUE(host_.boxes.empty());
  std::string bytes;
  ASSERT_TRUE(ReadFileBytes(host_.chosen_file, bytes));
  EXPECT_NE(bytes.find("<profileinfo name=\"Work\">"), std::string::npos);

  host_.chosen_file = dir_.path() / "no such folder" / "p.xml";
  actions_.OnProfileMessage(2, 3);
  EXPECT_EQ(host_.boxes, (std::vector<std::pair<int, int>>{{text_id::kExport, text_id::kFileNotSaved}}));
  host_.boxes.clear();
  host_.chosen_file.clear();  // the user cancelled the dialog
  actions_.OnProfileMessage(2, 3);
  EXPECT_TRUE(host_.boxes.empty());
}

// A profile that was never current has no lighting rows yet: its file carries the lights it gets when
// opened, and the profile that takes the file gets those, not its lights turned off.
TEST_F(ProfileActionsTest, AProfileNeverOpenedExportsItsDefaultLightsAndAnImportTakesThem) {
  const std::array<bool, 6> zones{true, true, true, true, true, true};
  {
    std::lock_guard lock(host_.state.model_mutex);
    host_.state.description.light_zones = zones;
  }
  ASSERT_EQ(host_.store.CountLights(3), 0);
  host_.chosen_file = dir_.path() / "never opened.xml";
  actions_.OnProfileMessage(2, 3);
  EXPECT_TRUE(host_.boxes.empty());
  std::string bytes;
  ASSERT_TRUE(ReadFileBytes(host_.chosen_file, bytes));
  EXPECT_NE(bytes.find("<Lightitems lightmode=\"1\">"), std::string::npos) << bytes;

  // The current profile, 1, had other lights: dark, another effect active.
  AddDefaultLightRecords(host_.store, 1, zones);
  LightEffect dark;
  ASSERT_TRUE(host_.store.GetLight(1, 1, dark));
  dark.brightness = 0;
  ASSERT_TRUE(host_.store.UpdateLight(1, dark));
  ASSERT_TRUE(host_.store.SetActiveLight(1, 3));
  actions_.OnProfileMessage(1, 0);
  EXPECT_TRUE(host_.boxes.empty());
  EXPECT_EQ(host_.store.GetActiveLightMode(1), kDefaultActiveLightMode);
  LightEffectList taken, exported;
  ASSERT_EQ(host_.store.ListLights(1, taken), host_.store.ListLights(3, exported));
  for (size_t i = 0; i < taken.size(); ++i) {
    SCOPED_TRACE(taken[i]->mode);
    EXPECT_EQ(taken[i]->mode, exported[i]->mode);
    EXPECT_EQ(taken[i]->brightness, exported[i]->brightness);
    EXPECT_EQ(taken[i]->speed, exported[i]->speed);
    EXPECT_EQ(taken[i]->color_value1, exported[i]->color_value1);
  }
}

}  // namespace
