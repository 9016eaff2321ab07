#include "catalogue/catalogue_values.h"

#include <gtest/gtest.h>

#include <string>

namespace {

TEST(CatalogueValues, HexIdsStopAtTheFirstNonHexCharacter) {
  const struct {
    std::u16string text;
    uint32_t expected;
  } cases[] = {
      {u"1209", 0x1209},
      {u"00ab", 0xAB},
      {u"00AB", 0xAB},
      {u"12G4", 0x12},
      {u"0x1209", 0},
      {u" 1209", 0},
      {u"", 0},
      {u"-1", 0},
      {u"FFFFFFFF", 0xFFFFFFFFu},
      {u"123456789", 0xFFFFFFFFu},  // saturates, never wraps
  };
  for (const auto& c : cases)
    EXPECT_EQ(ParseHexId(c.text), c.expected) << std::string(c.text.begin(), c.text.end());
}

TEST(CatalogueValues, ColoursPutRedInTheLowByte) {
  const struct {
    std::u16string text;
    uint32_t expected;
    bool ok;
  } cases[] = {
      {u"#FF8000", 33023, true},                                   // red FF, green 80, blue 00
      {u"#0000ff", 16711680, true},                                // blue is the third byte
      {u"#00FF00", 65280, true},    {u"*102030", 0x302010, true},  // any leading character
      {u"#FF8000AA", 33023, true},                                 // digits after the sixth are ignored
      {u"#F80", 0, false},                                         // short forms are not colours
      {u"FF8000", 0, false},  // without the leading character only five digits remain
      {u"#FF80G0", 0, false},       {u"", 0, false},
  };
  for (const auto& c : cases) {
    bool ok = !c.ok;
    EXPECT_EQ(ParseColour(c.text, &ok), c.expected) << std::string(c.text.begin(), c.text.end());
    EXPECT_EQ(ok, c.ok) << std::string(c.text.begin(), c.text.end());
  }
}

TEST(CatalogueValues, CalloutRectIsX1X2Y) {
  const struct {
    std::u16string text;
    int x1, x2, y;
  } cases[] = {
      {u"120#300#85", 120, 300, 85}, {u"120#300", 120, 300, 0}, {u"", 0, 0, 0},
      {u"a#5#6", 0, 5, 6},           {u" 7# 8 #9#10", 7, 8, 9}, {u"-4#4#4", -4, 4, 4},
  };
  for (const auto& c : cases) {
    CalloutRect r = ParseCalloutRect(c.text);
    EXPECT_EQ(r.x1, c.x1);
    EXPECT_EQ(r.x2, c.x2);
    EXPECT_EQ(r.y, c.y);
  }
}

TEST(CatalogueValues, PublicKeyIsExactly64HexDigits) {
  std::array<uint8_t, 32> key{};
  const std::u16string good = u"00112233445566778899AABBCCDDEEFF00112233445566778899aabbccddeeff";
  ASSERT_TRUE(ParsePublicKeyHex(good, key));
  EXPECT_EQ(key[0], 0x00);
  EXPECT_EQ(key[1], 0x11);
  EXPECT_EQ(key[15], 0xFF);
  EXPECT_EQ(key[31], 0xFF);
  for (const std::u16string& bad :
       {std::u16string(), good.substr(2), good + u"0", u"0x" + good.substr(2), good.substr(0, 63) + u"g"}) {
    key.fill(7);
    EXPECT_FALSE(ParsePublicKeyHex(bad, key));
    EXPECT_EQ(key, (std::array<uint8_t, 32>{}));
  }
}

}  // namespace
