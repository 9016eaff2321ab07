// The words for the update tasks' facts: which notice tells which failure under which title, and which
// text names each step of a firmware update. The lines, the offers and the buttons are seen on the
// window itself (tests/ui).
#include "features/update_state.h"

#include <gtest/gtest.h>

#include <filesystem>

#include "catalogue/language.h"
#include "catalogue/text_ids.h"

namespace {

// Both sides of each comparison below are looked up at run time, so every test needs a language
// folder and a chosen language before its body runs.
class UpdateStateTest : public testing::Test {
 protected:
  void SetUp() override {
    SetLanguageFolder(std::filesystem::path(KORVANE_DATA_DIR) / "language");
    SetCurrentLanguageId(kLanguageEnglish);
  }
  // The folder is set through a free function and outlives the fixture object, so it is emptied
  // after each test. The language id is not put back.
  void TearDown() override { SetLanguageFolder({}); }
};

TEST_F(UpdateStateTest, EachFailureIsToldUnderItsKindsTitle) {
  struct Case {
    UpdateKind kind;
    UpdateFailure failure;
    int title;
    int message;
  };
  // Download and refusal occur for both kinds and keep their message, so the title alone tells
  // them apart. The missing key is listed for software and the failed flash for firmware.
  const Case cases[] = {
      {UpdateKind::kSoftware, UpdateFailure::kDownload, text_id::kSoftwareUpdate, text_id::kDownloadFailed},
      {UpdateKind::kSoftware, UpdateFailure::kNoKey, text_id::kSoftwareUpdate, text_id::kNoUpdateKey},
      {UpdateKind::kSoftware, UpdateFailure::kRefused, text_id::kSoftwareUpdate, text_id::kPackageRefused},
      {UpdateKind::kFirmware, UpdateFailure::kDownload, text_id::kMouseFirmware, text_id::kDownloadFailed},
      {UpdateKind::kFirmware, UpdateFailure::kRefused, text_id::kMouseFirmware, text_id::kPackageRefused},
      {UpdateKind::kFirmware, UpdateFailure::kFlash, text_id::kMouseFirmware, text_id::kFlashFailed},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << "kind " << static_cast<int>(c.kind) << ", failure "
                                    << static_cast<int>(c.failure));
    const UpdatePrompt notice = UpdateFailurePrompt(c.kind, c.failure);
    // This stops the case before the comparisons: with no language file, two empty texts could
    // compare equal and the test would pass without checking a word.
    ASSERT_FALSE(notice.message.empty()) << "the language file was not found";
    EXPECT_EQ(notice.title, GetLanText(c.title));
    EXPECT_EQ(notice.message, GetLanText(c.message));
  }
}

TEST_F(UpdateStateTest, EachFlashStepHasItsText) {
  const std::pair<FlashStep, int> steps[] = {{FlashStep::kDownloading, text_id::kDownloading},
                                             {FlashStep::kUnpacking, text_id::kUnpacking},
                                             {FlashStep::kFlashing, text_id::kFlashing},
                                             {FlashStep::kDone, text_id::kUpdateDone}};
  for (const auto& [step, text] : steps) {
    // As above, an empty text on both sides would satisfy the comparison on the next line.
    EXPECT_FALSE(FlashStepText(step).empty());
    EXPECT_EQ(FlashStepText(step), GetLanText(text)) << static_cast<int>(step);
  }
}

}  // namespace
