// The integer of a stored setting, read from a real file both ways: among a profile's settings and as one
// key.
#include <climits>

#include <gtest/gtest.h>

#include "store/setting_values.h"
#include "store_test_support.h"

namespace {

class SettingValuesTest : public StoreTest {
 protected:
  void SetUp() override {
    StoreTest::SetUp();
    ASSERT_TRUE(Open());
    ASSERT_EQ(store_.AddProfile(ProfileInfo{}), 1);
  }
};

TEST_F(SettingValuesTest, StoredTextReadsAsAtoiReadsIt) {
  struct Case {
    const char* name;
    std::u16string stored;
    int expected;
  };
  // The fallback (7) is only for a key without a row: text that holds no number is 0, as it always was.
  const Case cases[] = {
      {"plain", u"1600", 1600},
      {"empty", u"", 0},
      {"garbage", u"abc", 0},
      {"digits then garbage", u"125Hz", 125},
      {"negative", u"-5", -5},
      {"leading blanks", u" \t 42", 42},
      {"above the int range", u"99999999999999999999", INT_MAX},
      {"below the int range", u"-99999999999999999999", INT_MIN},
  };
  for (const Case& c : cases) {
    ASSERT_TRUE(store_.SetConfig(1, u"dpi_count", c.stored)) << c.name;
    ConfigMap settings;
    ASSERT_GT(store_.GetConfigs(1, settings), 0);
    EXPECT_EQ(SettingInt(settings, "dpi_count", 7), c.expected) << c.name;
    EXPECT_EQ(SettingInt(store_, 1, "dpi_count", 7), c.expected) << c.name << ", one key";
  }
}

TEST_F(SettingValuesTest, FallbackForAKeyWithoutARow) {
  ConfigMap settings;
  store_.GetConfigs(1, settings);
  EXPECT_EQ(SettingInt(settings, "no_such_key", 7), 7);
  EXPECT_EQ(SettingInt(settings, "no_such_key"), 0);
  EXPECT_EQ(SettingInt(store_, 1, "no_such_key", 7), 7);
  EXPECT_EQ(SettingInt(store_, 9, "dpi_count", 7), 7) << "a profile without rows";
  ConfigStore closed;
  EXPECT_EQ(SettingInt(closed, 1, "dpi_count", 7), 7) << "no database open";
}

}  // namespace
