#include "update/version_check.h"

#include <gtest/gtest.h>

namespace {

TEST(CompareVersions, PartsCompareAsNumbers) {
  struct Case {
    const char16_t* local;
    const char16_t* server;
    int expected;
  };
  const Case cases[] = {
      {u"1.0.3", u"1.0.10", 1},  // numeric per part, not as text
      {u"1.0.10", u"1.0.3", -1}, {u"1.0.0", u"1.0.0", 0},
      {u"1.0", u"1.0.0", 2},  // a different number of parts: offered
      {u"1.2", u"1.10", 1},      {u"2.0", u"1.99", -1},
      {u"1.0a", u"1.0", 0},  // a non-digit ends a number
      {u"105", u"106", 1},       {u"105", u"105", 0},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(CompareVersions(c.local, c.server), c.expected)
        << std::string(c.local, c.local + std::char_traits<char16_t>::length(c.local)) << " vs "
        << std::string(c.server, c.server + std::char_traits<char16_t>::length(c.server));
  }
}

TEST(ServerVersionTexts, OnlyShortVersionFormsCount) {
  EXPECT_TRUE(IsServerSoftwareVersion(u"1.0.10"));
  EXPECT_TRUE(IsServerSoftwareVersion(u"1234567.90"));    // 10 characters
  EXPECT_FALSE(IsServerSoftwareVersion(u"1234567.901"));  // 11: an error page's first line, say
  EXPECT_FALSE(IsServerSoftwareVersion(u""));
  EXPECT_FALSE(IsServerSoftwareVersion(u"../../x"));  // would leave the download folder in a name
  EXPECT_FALSE(IsServerSoftwareVersion(u"1.0\n"));

  EXPECT_TRUE(IsServerFirmwareVersion(u"106"));
  EXPECT_TRUE(IsServerFirmwareVersion(u"1A3"));
  EXPECT_TRUE(IsServerFirmwareVersion(u"123456789"));
  EXPECT_FALSE(IsServerFirmwareVersion(u"1234567890"));
  EXPECT_FALSE(IsServerFirmwareVersion(u"1.06"));
  EXPECT_FALSE(IsServerFirmwareVersion(u""));
}

TEST(FirmwareVersionForLabel, FirstDigitAndLastTwo) {
  EXPECT_EQ(FirmwareVersionForLabel(u"106"), u"1.06");
  EXPECT_EQ(FirmwareVersionForLabel(u"1A03"), u"1.03");
  EXPECT_EQ(FirmwareVersionForLabel(u"7"), u"7.");
}

}  // namespace
