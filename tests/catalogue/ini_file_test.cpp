/*
 * Feeds raw bytes to IniFile, through Parse or from a file through Load, and checks what GetString
 * returns for a section and key. Most cases are rows of one parameterised table; the separate
 * tests cover the configurable ANSI code page and loading from disk. A missing section or key
 * reads as an empty string, so a row expecting u"" shows that nothing was found.
 */
#include "catalogue/ini_file.h"

#include <gtest/gtest.h>

#include <fstream>
#include <string>

#include "base/text.h"
#include "test_support/case_name.h"
#include "test_support/temp_dir.h"
#include "xml/code_page.h"

namespace {

// Low byte first: 设 (U+8BBE) becomes BE 8B. Passing false for bom leaves out the mark, to show
// that the parser does not detect UTF-16 without it.
std::string Utf16Le(std::u16string_view text, bool bom = true) {
  std::string out = bom ? std::string("\xFF\xFE", 2) : std::string();
  for (char16_t c : text) {
    out.push_back(static_cast<char>(c & 0xFF));
    out.push_back(static_cast<char>(c >> 8));
  }
  return out;
}

std::string Utf16Be(std::u16string_view text) {
  std::string out("\xFE\xFF", 2);
  for (char16_t c : text) {
    out.push_back(static_cast<char>(c >> 8));
    out.push_back(static_cast<char>(c & 0xFF));
  }
  return out;
}

// bytes is a std::string because UTF-16 rows hold zero bytes, which would end a C string early.
struct LookupCase {
  const char* name;
  std::string bytes;
  std::u16string section;
  std::u16string key;
  std::u16string expected;
};

// Failure messages name the row instead of dumping its bytes.
void PrintTo(const LookupCase& c, std::ostream* os) {
  *os << c.name;
}

class IniLookup : public testing::TestWithParam<LookupCase> {};

TEST_P(IniLookup, GivesTheValueAPrivateProfileReaderWould) {
  IniFile ini;
  ini.Parse(GetParam().bytes);
  EXPECT_EQ(WideToUtf8(ini.GetString(GetParam().section, GetParam().key)), WideToUtf8(GetParam().expected));
}

const std::string kLong300(300, 'x');

// In the surrogate row, 258 letters plus one emoji make 260 UTF-16 units; a cut at 259 would keep
// only half of the emoji, so 258 are expected. The 1252 row spells its "a" as \x61 because a plain
// "a" after \xE7 would be read as another hex digit.
INSTANTIATE_TEST_SUITE_P(
    Cases, IniLookup,
    testing::Values(
        LookupCase{"plain_key", "[LAN]\r\n71=Start\r\n", u"LAN", u"71", u"Start"},
        LookupCase{"section_and_key_ignore_ascii_case", "[lan]\nTitle=x\n", u"LAN", u"title", u"x"},
        LookupCase{"blanks_around_names_and_values_dropped", "  [ LAN ]  \n\t 71 =  Start here \t\n", u"LAN",
                   u"71", u"Start here"},
        LookupCase{"matching_double_quotes_removed", "[LAN]\n1=\" padded \"\n", u"LAN", u"1", u" padded "},
        LookupCase{"matching_single_quotes_removed", "[LAN]\n1='a'\n", u"LAN", u"1", u"a"},
        LookupCase{"unmatched_quote_kept", "[LAN]\n1=\"a\n", u"LAN", u"1", u"\"a"},
        LookupCase{"value_may_hold_equals_sign", "[LAN]\n1=a=b\n", u"LAN", u"1", u"a=b"},
        LookupCase{"missing_key_is_empty", "[LAN]\n71=Start\n", u"LAN", u"72", u""},
        LookupCase{"missing_section_is_empty", "[OTHER]\n71=Start\n", u"LAN", u"71", u""},
        LookupCase{"key_of_another_section_not_found", "[A]\n1=a\n[LAN]\n2=b\n", u"LAN", u"1", u""},
        LookupCase{"key_before_any_section_ignored", "1=a\n[LAN]\n", u"LAN", u"1", u""},
        LookupCase{"decimal_key_matches_text_not_number", "[LAN]\n071=a\n", u"LAN", u"71", u""},
        LookupCase{"first_of_duplicate_keys_wins", "[LAN]\n1=first\n1=second\n", u"LAN", u"1", u"first"},
        LookupCase{"first_of_duplicate_sections_wins", "[LAN]\n1=a\n[LAN]\n2=b\n", u"LAN", u"2", u""},
        LookupCase{"comment_line_skipped", "[LAN]\n;1=a\n", u"LAN", u";1", u""},
        LookupCase{"lone_cr_ends_a_line", "[LAN]\r1=a\r2=b", u"LAN", u"2", u"b"},
        LookupCase{"last_line_without_newline", "[LAN]\n1=end", u"LAN", u"1", u"end"},
        LookupCase{"value_cut_to_259", "[LAN]\n1=" + kLong300 + "\n", u"LAN", u"1",
                   std::u16string(259, u'x')},
        LookupCase{"cut_never_leaves_half_a_surrogate_pair",
                   "\xEF\xBB\xBF[LAN]\n1=" + std::string(258, 'x') + "\xF0\x9F\x98\x80\n", u"LAN", u"1",
                   std::u16string(258, u'x')},
        LookupCase{"utf16le_with_mark", Utf16Le(u"[LAN]\r\n15=设备列表\r\n"), u"LAN", u"15", u"设备列表"},
        LookupCase{"utf16be_with_mark", Utf16Be(u"[LAN]\n15=Ger\u00e4te\n"), u"LAN", u"15", u"Ger\u00e4te"},
        LookupCase{"utf8_with_mark", "\xEF\xBB\xBF[LAN]\n15=\xE8\xAE\xBE\xE5\xA4\x87\n", u"LAN", u"15",
                   u"设备"},
        LookupCase{"no_mark_reads_ansi_1252", "[LAN]\n1=Fran\xE7\x61is \x80\n", u"LAN", u"1",
                   u"Fran\u00e7ais \u20ac"},
        LookupCase{"utf8_without_mark_is_ansi_too", "[LAN]\n1=\xC3\xA9\n", u"LAN", u"1", u"\u00c3\u00a9"},
        LookupCase{"utf16_without_mark_is_not_utf16", Utf16Le(u"[LAN]\n1=a\n", false), u"LAN", u"1", u""},
        LookupCase{"odd_utf16_tail_byte_ignored", Utf16Le(u"[LAN]\n1=ab") + "\x41", u"LAN", u"1", u"ab"}),
    CaseName());

TEST(IniFile, FileWithoutMarkFollowsTheConfiguredAnsiCodePage) {
  const int saved = SystemAnsiCodePage();
  ASSERT_TRUE(SetSystemAnsiCodePage(1251));
  IniFile ini;
  ini.Parse("[LAN]\n1=\xCF\xF0\xE8\xE2\xE5\xF2\n");
  // Restored before the check, so later tests get their code page back. The text still reads as
  // Cyrillic afterwards, which shows that Parse decodes the bytes and GetString does not.
  SetSystemAnsiCodePage(saved);
  EXPECT_EQ(ini.GetString(u"LAN", u"1"), u"Привет");
}

TEST(IniFile, MissingFileLoadsNothingAndEmptiesEarlierContent) {
  TempDir dir;
  IniFile ini;
  // Gives the object content first; otherwise a Load that left old entries in place would pass
  // too.
  ini.Parse("[LAN]\n1=a\n");
  EXPECT_FALSE(ini.Load(dir.path() / "absent.lan"));
  EXPECT_EQ(ini.GetString(u"LAN", u"1"), u"");
  EXPECT_TRUE(ini.sections().empty());
}

TEST(IniFile, LoadsAFile) {
  TempDir dir;
  // The temporary stream closes at the end of this statement, so the bytes are on disk before Load
  // opens the file.
  std::ofstream(dir.path() / "x.lan", std::ios::binary) << Utf16Le(u"[LAN]\r\n1=One\r\n");
  IniFile ini;
  ASSERT_TRUE(ini.Load(dir.path() / "x.lan"));
  EXPECT_EQ(ini.GetString(u"LAN", u"1"), u"One");
}

}  // namespace
