// The encoding alias table and the code-page conversions behind it.
#include <gtest/gtest.h>

#include <map>
#include <random>
#include <set>
#include <string>

#include "base/text.h"
#include "xml/code_page.h"
#include "xml/code_page_p.h"
#include "xml/xml_syntax_p.h"
#include "xml_test_util.h"

namespace {

TEST(CodePage, AliasTableShape) {
  std::vector<EncodingAlias> aliases = AllEncodingAliases();
  std::set<std::string> names;
  std::set<int> pages;
  for (const auto& a : aliases) {
    EXPECT_EQ(a.name, U8(AsciiLower(U16(a.name)))) << a.name;
    EXPECT_EQ(CodePageFromEncodingName(U16(a.name)), a.code_page) << a.name;
    names.insert(a.name);
    pages.insert(a.code_page);
  }
  EXPECT_EQ(aliases.size(), 365u);
  EXPECT_EQ(names.size(), 365u);
  EXPECT_EQ(pages.size(), 110u);
  EXPECT_EQ(*pages.begin(), 437);
  EXPECT_EQ(*pages.rbegin(), 65001);
}

TEST(CodePage, Lookup) {
  const std::map<std::u16string, int> rows = {
      {u"utf-8", 65001},
      {u"utf8", 65001},
      {u"unicode-1-1-utf-8", 65001},
      {u"utf-16", 1200},
      {u"utf-16le", 1200},
      {u"unicode", 1200},
      {u"ucs-2", 1200},
      {u"utf-16be", 1201},
      {u"unicodefffe", 1201},
      {u"us-ascii", 20127},
      {u"iso-8859-1", 28591},
      {u"latin1", 28591},
      {u"LaTiN1", 28591},
      {u"UTF-8", 65001},
      {u"windows-1252", 1252},
      {u"cp1252", 1252},
      {u"shift_jis", 932},
      {u"gb2312", 936},
      {u"big5", 950},
      {u"ks_c_5601-1987", 949},
      {u"euc-jp", 51932},
      {u"koi8-r", 20866},
      {u"gb18030", 54936},
      {u"", 0},
      {u"UTF-32", 65005},
      {u"utf-32le", 65005},
      {u"ANSI", kCodePageNotFound},
      {u"latin\u00e91", kCodePageNotFound},
      {std::u16string(100, u'a'), kCodePageNotFound},
  };
  for (const auto& [name, page] : rows) EXPECT_EQ(CodePageFromEncodingName(name), page) << U8(name);
}

TEST(CodePage, Conversions) {
  struct Case {
    int code_page;
    std::string bytes;
    std::u16string text;
  };
  const Case cases[] = {
      {1252, "\xE9\x80\x81", u"\u00e9\u20ac\u0081"},
      {28591, "\xE9\x80", u"\u00e9\u0080"},
      {65001, "\xC3\xA9\xF0\x9F\x98\x80", u"\u00e9\U0001F600"},
      {1251, "\xC0\xFF", u"\u0410\u044f"},
      {932,
       "\x82\xA0"
       "a",
       u"\u3042a"},
      {20866, "\xE1", u"\u0410"},
      {50220, "\x1B$B$\"\x1B(Ba", u"\u3042a"},
      {0, "\x80", u"\u20ac"},  // the system ANSI code page
      {kCodePageNotFound, "\x80", u"\u20ac"},
      {57002, "\x80", u"\u20ac"},  // no converter: ANSI as well
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.code_page);
    EXPECT_EQ(U8(MultiByteToWide(c.code_page, c.bytes)), U8(c.text));
    bool lost = false;
    EXPECT_EQ(WideToMultiByte(c.code_page, c.text, &lost), c.bytes);
    EXPECT_FALSE(lost);
  }
}

TEST(CodePage, InvalidBytesBecomeReplacementCharacters) {
  EXPECT_EQ(MultiByteToWide(932, "a\x82"), u"a\ufffd");
  EXPECT_EQ(MultiByteToWide(65001, "a\xC3"), u"a\ufffd");
}

// The document's UTF-8 decoder takes short cuts for ASCII and for two- and three-byte letters; whatever
// the bytes, it must give what the shared decoder gives, at every position in a 16-byte block and next to
// runs of letters.
TEST(CodePage, Utf8DecodingMatchesTheSharedDecoder) {
  const char* const pieces[] = {
      "\xE0\xB4\x85",      // Malayalam letter, three bytes
      "\xC3\xA9",          // two bytes
      "\xF0\x9F\x98\x80",  // four bytes: a surrogate pair
      "\xE0\x80\x80",      // overlong three-byte form
      "\xED\xA0\x80",      // a surrogate, encoded
      "\xC0\xAF",          // overlong two-byte form
      "\xE0\xB4",          // truncated
      "\x80\x80",          // continuation bytes alone
      "\xF5\x80",          // above U+10FFFF
      "\xF0\x9F\x98",      // truncated four-byte form
      "\xFF",
  };
  for (const char* piece : pieces) {
    SCOPED_TRACE(testing::PrintToString(std::string(piece)));
    for (size_t lead = 0; lead < 18; ++lead) {
      // The last tail ends the input with a whole 16-byte block of ASCII.
      for (const char* tail :
           {"", "x", "\xE0\xB4\x85 abc", "0123456789abcdef",
            "\xE0\xB4\x85\xE0\xB4\x86\xE0\xB4\x87 \xC3\xA9\xC3\xA9\xED\xA0\x80\xE1\x83\x90"}) {
        const std::string bytes = std::string(lead, 'a') + piece + tail;
        const std::string cut = std::string(lead, 'a') + piece;  // the piece ends the input
        for (bool blocks : {true, false}) {
          EXPECT_EQ(DecodeUtf8(bytes, blocks), Utf8ToWide(bytes)) << "after " << lead << " ASCII bytes";
          EXPECT_EQ(DecodeUtf8(cut, blocks), Utf8ToWide(cut));
        }
        EXPECT_EQ(MultiByteToWide(65001, bytes), Utf8ToWide(bytes));
      }
    }
  }
}

// Long mixed texts reach the 16-byte steps of the decoder, where a sequence may start anywhere in the
// bytes read and ill-formed pieces sit between letters and blanks.
TEST(CodePage, Utf8DecodingOfMixedTextMatchesTheSharedDecoder) {
  const char* const pieces[] = {" ",
                                "a",
                                "ab ",
                                "\xE0\xB4\x85",
                                "\xE1\x83\x90",
                                "\xEF\xBF\xBD",
                                "\xC3\xA9",
                                "\xDF\xBF",
                                "\xF0\x9F\x98\x80",
                                "\xE0\x80\x80",
                                "\xED\xA0\x80",
                                "\xC1\xBF",
                                "\x80",
                                "\xE0\xB4",
                                "\xFF",
                                "\xF8\x88\x80\x80\x80"};
  std::mt19937 rng(7);
  for (int round = 0; round < 3000; ++round) {
    std::string bytes;
    const size_t count = rng() % 60;
    // Mostly letters and blanks, as in real text; now and then anything from the list.
    for (size_t k = 0; k < count; ++k)
      bytes += pieces[rng() % 4 == 0 ? rng() % std::size(pieces) : rng() % 6];
    const std::u16string expected = Utf8ToWide(bytes);
    ASSERT_EQ(DecodeUtf8(bytes, true), expected) << testing::PrintToString(bytes);
    ASSERT_EQ(DecodeUtf8(bytes, false), expected) << testing::PrintToString(bytes);
  }
}

TEST(CodePage, DefaultCharacterIsReportedWhereThePageCanTell) {
  bool lost = false;
  EXPECT_EQ(WideToMultiByte(1252, u"a\u0416\U0001F600", &lost), "a??");
  EXPECT_TRUE(lost);
  lost = false;
  EXPECT_EQ(WideToMultiByte(1251, u"\u4e2d", &lost), "?");
  EXPECT_TRUE(lost);
  lost = false;
  EXPECT_EQ(WideToMultiByte(50220, u"\u00e9a", &lost), "?a");  // ISO-2022-JP cannot tell
  EXPECT_FALSE(lost);
  EXPECT_EQ(WideToMultiByte(65001, u"\xD800", &lost), "\xEF\xBF\xBD");
  EXPECT_FALSE(lost);
}

TEST(CodePage, EntityTable) {
  EXPECT_EQ(xml_syntax::EntityCount(), 253u);
  EXPECT_EQ(xml_syntax::LookUpEntity(u"quot"), 34u);
  EXPECT_EQ(xml_syntax::LookUpEntity(u"diams"), 9830u);
  EXPECT_EQ(xml_syntax::LookUpEntity(u"apos"), 39u);
  EXPECT_EQ(xml_syntax::LookUpEntity(u"nosuch"), 0u);
}

}  // namespace
