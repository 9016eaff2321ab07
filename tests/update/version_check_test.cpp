/*
 * Pins down how version texts are compared, accepted and labelled. ExpectOrders runs one table per
 * comparer, CompareVersions for dotted decimal versions and CompareFirmwareVersions for undotted
 * hexadecimal ones. The remaining tests check which server texts count as versions and how a
 * firmware version is turned into its dotted label.
 */
#include "update/version_check.h"

#include <gtest/gtest.h>

#include "base/text.h"

namespace {

// expected is seen from the local side: kServerNewer means that server holds the higher version.
struct OrderCase {
  const char16_t* local;
  const char16_t* server;
  VersionOrder expected;
};

// Both comparers share this signature, local first and server second; swapping the arguments would
// turn every newer result round.
void ExpectOrders(VersionOrder (*compare)(std::u16string_view, std::u16string_view),
                  std::initializer_list<OrderCase> cases) {
  for (const OrderCase& c : cases) {
    EXPECT_EQ(compare(c.local, c.server), c.expected)
        << WideToUtf8(c.local) << " vs " << WideToUtf8(c.server);
  }
}

TEST(CompareVersions, PartsCompareAsNumbersAndAMissingPartIsZero) {
  using enum VersionOrder;
  // The 20-digit part exceeds the largest 64-bit number, so converting parts to a built-in integer
  // would not do. The last six rows put malformed text on either side: empty parts, a trailing
  // dot, a letter, nothing at all.
  ExpectOrders(CompareVersions, {
                                    {u"1.0.3", u"1.0.10", kServerNewer},  // numeric per part, not as text
                                    {u"1.0.10", u"1.0.3", kLocalNewer},
                                    {u"1.0.0", u"1.0.0", kSame},
                                    {u"1.0", u"1.0.0", kSame},  // a missing part is 0
                                    {u"1.0.0", u"1", kSame},
                                    {u"1.0.0", u"0.9", kLocalNewer},  // fewer parts is no reason to offer
                                    {u"1.0.0", u"1.0.0.1", kServerNewer},
                                    {u"1.2", u"1.10", kServerNewer},
                                    {u"2.0", u"1.99", kLocalNewer},
                                    {u"1.01", u"1.1", kSame},
                                    {u"1.0", u"99999999999999999999.0", kServerNewer},  // no overflow
                                    {u"1.0", u"....", kNotVersions},
                                    {u"1.0", u"1..0", kNotVersions},
                                    {u"1.0", u"1.0.", kNotVersions},
                                    {u"1.0", u"", kNotVersions},
                                    {u"1.0a", u"1.0", kNotVersions},
                                    {u"", u"1.0", kNotVersions},
                                });
}

TEST(CompareFirmwareVersions, MajorAndMinorCompareAsHexadecimal) {
  using enum VersionOrder;
  // The leading digits outweigh the last two: 1FF is below 200 although FF is above 00, and 1005
  // is below 1A03 although 05 is above 03. Letter case makes no difference, and a dotted text is
  // not a firmware version.
  ExpectOrders(CompareFirmwareVersions, {
                                            {u"105", u"106", kServerNewer},
                                            {u"105", u"105", kSame},
                                            {u"106", u"105", kLocalNewer},
                                            {u"109", u"10A", kServerNewer},  // not decimal
                                            {u"10a", u"10A", kSame},
                                            {u"1FF", u"200", kServerNewer},
                                            {u"1005", u"1A03", kServerNewer},
                                            {u"105", u"1.06", kNotVersions},
                                            {u"", u"105", kNotVersions},
                                        });
}

TEST(ServerVersionTexts, OnlyShortVersionFormsCount) {
  EXPECT_TRUE(IsServerSoftwareVersion(u"1.0.10"));
  EXPECT_TRUE(IsServerSoftwareVersion(u"1234567.90"));    // 10 characters
  EXPECT_FALSE(IsServerSoftwareVersion(u"1234567.901"));  // 11: an error page's first line, say
  EXPECT_FALSE(IsServerSoftwareVersion(u""));
  EXPECT_FALSE(IsServerSoftwareVersion(u"../../x"));  // would leave the download folder in a name
  // Made of permitted characters yet without a digit, so checking characters alone is not enough.
  EXPECT_FALSE(IsServerSoftwareVersion(u"...."));
  EXPECT_FALSE(IsServerSoftwareVersion(u"1.0\n"));

  EXPECT_TRUE(IsServerFirmwareVersion(u"106"));
  EXPECT_TRUE(IsServerFirmwareVersion(u"1A3"));
  // Nine characters are the longest firmware version accepted, one fewer than for software.
  EXPECT_TRUE(IsServerFirmwareVersion(u"123456789"));
  EXPECT_FALSE(IsServerFirmwareVersion(u"1234567890"));
  EXPECT_FALSE(IsServerFirmwareVersion(u"1.06"));
  EXPECT_FALSE(IsServerFirmwareVersion(u""));
}

TEST(FirmwareVersionForLabel, FirstDigitAndLastTwo) {
  EXPECT_EQ(FirmwareVersionForLabel(u"106"), u"1.06");
  // The A between the first digit and the last two is dropped, so a label cannot be turned back
  // into its version. The dotted form is also one that IsServerFirmwareVersion refuses: it is for
  // showing, not comparing.
  EXPECT_EQ(FirmwareVersionForLabel(u"1A03"), u"1.03");
  // With a single digit nothing is left for the part after the dot, and the digit is not repeated
  // there.
  EXPECT_EQ(FirmwareVersionForLabel(u"7"), u"7.");
}

}  // namespace
