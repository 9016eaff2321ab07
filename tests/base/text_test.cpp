#include "base/text.h"

#include <gtest/gtest.h>

#include <climits>

TEST(Text, Utf8RoundTripsEveryPlane) {
  const std::u16string samples[] = {u"", u"plain", u"Grüße", u"设置按键", u"\U0001F5B1 mouse", u"\uFFFF"};
  for (const auto& s : samples) EXPECT_EQ(Utf8ToWide(WideToUtf8(s)), s);
}

TEST(Text, MalformedUtf8BecomesReplacementPerSequence) {
  struct Case {
    const char* name;
    std::string bytes;
    std::u16string expected;
  } cases[] = {
      {"lone continuation", "a\x80z", u"a\uFFFDz"},
      {"overlong slash", "\xC0\xAF", u"\uFFFD\uFFFD"},
      {"overlong three byte", "\xE0\x80\xAF", u"\uFFFD"},
      {"encoded surrogate", "\xED\xA0\x80", u"\uFFFD"},
      {"truncated tail", "ok\xE4\xB8", u"ok\uFFFD"},
      {"above U+10FFFF", "\xF4\x90\x80\x80", u"\uFFFD"},
      {"invalid lead", "\xFF", u"\uFFFD"},
  };
  for (const auto& c : cases) EXPECT_EQ(Utf8ToWide(c.bytes), c.expected) << c.name;
}

TEST(Text, UnpairedSurrogateBecomesReplacement) {
  std::u16string s = u"x";
  s.push_back(0xD800);
  s += u"y";
  EXPECT_EQ(WideToUtf8(s), "x\xEF\xBF\xBDy");
}

TEST(Text, AtoIReadsLikeTheCLibrary) {
  struct Case {
    const char* text;
    int value;
  } cases[] = {{"", 0},
               {"42", 42},
               {"  -17x", -17},
               {"+8", 8},
               {"abc", 0},
               {"\t\n 5", 5},
               {"99999999999", INT_MAX},
               {"-99999999999", INT_MIN},
               {"2147483647", INT_MAX},
               {"-2147483648", INT_MIN},
               {"0x10", 0},
               {"1 2", 1}};
  for (const auto& c : cases) {
    EXPECT_EQ(AtoI(std::string_view(c.text)), c.value) << c.text;
    EXPECT_EQ(AtoI(Utf8ToWide(c.text)), c.value) << c.text;
  }
}

TEST(Text, FormatGrowsPastItsSmallBuffer) {
  std::string long_arg(1000, 'x');
  EXPECT_EQ(Format("%s!", long_arg.c_str()).size(), 1001u);
  EXPECT_EQ(Format("%02X %d", 0xA, -3), "0A -3");
}

TEST(FillPlaceholders, FillsInTurnAndInterpretsNothingElse) {
  EXPECT_EQ(FillPlaceholders(u"saved to %s (%s).", {u"/a/b.db", u"locked"}), u"saved to /a/b.db (locked).");
  EXPECT_EQ(FillPlaceholders(u"%s %s %s", {u"one"}), u"one %s %s") << "more placeholders than values";
  EXPECT_EQ(FillPlaceholders(u"%n%x%d %s", {u"%s"}), u"%n%x%d %s") << "a hostile text stays text";
  EXPECT_EQ(FillPlaceholders(u"", {u"x"}), u"");
  EXPECT_EQ(FillPlaceholders(u"end %", {u"x"}), u"end %");
}

TEST(EscapeControlBytes, ControlBytesBecomeHexAndTheRestStays) {
  EXPECT_EQ(EscapeControlBytes("M\n\x1b[2J\t\x7f"), "M\\x0A\\x1B[2J\\x09\\x7F");
  EXPECT_EQ(EscapeControlBytes("上报 0xC2 \\n"), "上报 0xC2 \\n");
}
