// The cursor (FindElement, EnterElement, LeaveElement) and attribute reading with reference decoding.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "test_support/case_name.h"
#include "xml/xml_document.h"
#include "xml_test_util.h"

namespace {

// The order of the children matters: software stands before language.info, so a search that only
// moves forward can be told from one that wraps round, and the lan values are not in numeric
// order, so a list that came back sorted would fail.
constexpr char16_t kConfig[] =
    u"<?xml version=\"1.0\" encoding=\"UTF-8\"?>\r\n"
    u"<config>\r\n"
    u"  <software caption=\"Korvane\" version=\"1.2\"/>\r\n"
    u"  <language.info default_lan=\"1033\">\r\n"
    u"    <lan value=\"1033\"/>\r\n"
    u"    <lan value=\"2052\"/>\r\n"
    u"    <lan value=\"1031\"/>\r\n"
    u"  </language.info>\r\n"
    u"</config>\r\n";

TEST(XmlCursor, ConfigurationReadingSequence) {
  XmlDocument doc;
  ASSERT_TRUE(doc.SetText(kConfig));
  // SetText leaves no current element, so the root has to be found like any other element before
  // it can be entered.
  ASSERT_TRUE(doc.FindElement(u"config"));
  ASSERT_TRUE(doc.EnterElement());
  ASSERT_TRUE(doc.FindElement(u"language.info"));
  EXPECT_EQ(doc.GetAttribute(u"default_lan"), u"1033");
  ASSERT_TRUE(doc.EnterElement());
  // Each successful search moves on to the next lan, so the values arrive in document order. The
  // failed search that ends the loop leaves the cursor on the last lan, still inside
  // language.info, which is why a single LeaveElement is enough below.
  std::vector<std::u16string> languages;
  while (doc.FindElement(u"lan")) languages.push_back(doc.GetAttribute(u"value"));
  EXPECT_EQ(languages, (std::vector<std::u16string>{u"1033", u"2052", u"1031"}));
  ASSERT_TRUE(doc.LeaveElement());
  EXPECT_EQ(doc.GetTagName(), u"language.info");
  // software lies before language.info: forward-only search misses it...
  EXPECT_FALSE(doc.FindElement(u"software"));
  EXPECT_EQ(doc.GetTagName(), u"language.info");  // ...and a failed search leaves the cursor alone
  ASSERT_TRUE(doc.LeaveElement());
  EXPECT_EQ(doc.GetTagName(), u"config");
  // caption belongs to software, a child of config. Children are not looked at, and a missing
  // attribute reads as an empty string.
  EXPECT_EQ(doc.GetAttribute(u"caption"), u"");
}

TEST(XmlCursor, FindingAfterTheCurrentElementFailsAtTheStartOfALevelItSucceeds) {
  XmlDocument doc;
  ASSERT_TRUE(doc.SetText(kConfig));
  ASSERT_TRUE(doc.FindElement(u"config"));
  ASSERT_TRUE(doc.EnterElement());
  ASSERT_TRUE(doc.FindElement(u"software"));
  EXPECT_TRUE(doc.FindElement(u"language.info"));
  // Setting the same text again clears the cursor, so the second half searches from the start in
  // the other order: language.info first, after which software lies behind the cursor.
  ASSERT_TRUE(doc.SetText(kConfig));
  ASSERT_TRUE(doc.FindElement(u"config"));
  ASSERT_TRUE(doc.EnterElement());
  ASSERT_TRUE(doc.FindElement(u"language.info"));
  EXPECT_FALSE(doc.FindElement(u"software"));
}

TEST(XmlCursor, LeaveThenEnterResumesAfterTheChild) {
  XmlDocument doc;
  ASSERT_TRUE(doc.SetText(u"<r><a/><b/><c/></r>"));
  ASSERT_TRUE(doc.FindElement(u"r"));
  ASSERT_TRUE(doc.EnterElement());
  ASSERT_TRUE(doc.FindElement(u"b"));
  ASSERT_TRUE(doc.LeaveElement());
  // Entering r again goes back to b, the child where the cursor stood, and not to the place before
  // a. The next search for any name therefore gives c, and the one after it finds nothing.
  ASSERT_TRUE(doc.EnterElement());
  EXPECT_EQ(doc.GetTagName(), u"b");
  ASSERT_TRUE(doc.FindElement(u""));
  EXPECT_EQ(doc.GetTagName(), u"c");
  EXPECT_FALSE(doc.FindElement(u""));
}

TEST(XmlCursor, EnterAndLeaveNeedSomethingToMoveTo) {
  // A document that was never given a text must answer every call with false or an empty string.
  XmlDocument doc;
  EXPECT_FALSE(doc.EnterElement());
  EXPECT_FALSE(doc.LeaveElement());
  EXPECT_FALSE(doc.FindElement(u""));
  EXPECT_TRUE(doc.GetAttribute(u"x").empty());
  ASSERT_TRUE(doc.SetText(u"<r><a/></r>"));
  EXPECT_FALSE(doc.EnterElement());  // no current element yet
  ASSERT_TRUE(doc.FindElement(u"r"));
  EXPECT_FALSE(doc.LeaveElement());  // the top level has no parent
  ASSERT_TRUE(doc.EnterElement());
  // Entering puts the cursor before the first child. Until a search succeeds there is no current
  // element, hence no name to read and nothing to enter.
  EXPECT_TRUE(doc.GetTagName().empty());
  EXPECT_FALSE(doc.EnterElement());
  ASSERT_TRUE(doc.FindElement(u"a"));
  // Entering succeeds even for an element without children; that there are none shows only in the
  // search that follows. Code that walks a tree can thus enter and leave each element in the same
  // way.
  ASSERT_TRUE(doc.EnterElement());
  EXPECT_FALSE(doc.FindElement(u""));  // a has no children
}

TEST(XmlCursor, NameMatching) {
  struct Case {
    const char16_t* text;
    const char16_t* name;
    bool found;
  };
  const Case cases[] = {
      {u"<r><languages/></r>", u"language", false},  // a longer name is another name
      {u"<r><Lan/></r>", u"lan", false},             // names compare with case
      {u"<r><lan\tvalue='1'/></r>", u"lan", true},
      {u"<r><lan=x/></r>", u"lan", true},   // followed by '='
      {u"<r><lan[1]/></r>", u"lan", true},  // followed by '['
      {u"<r><lan></lan></r>", u"lan", true},
      {u"<r><other/><lan/></r>", u"", true},  // empty name: any element
      {u"<r>text only</r>", u"", false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(U8(c.text));
    XmlDocument doc;
    // The result is not checked, because the rows are about which names the cursor accepts and not
    // about well-formedness.
    doc.SetText(c.text);
    ASSERT_TRUE(doc.FindElement(u"r"));
    ASSERT_TRUE(doc.EnterElement());
    EXPECT_EQ(doc.FindElement(c.name), c.found);
  }
}

struct AttributeCase {
  const char* name;
  const char16_t* tag;        // the document's root start tag
  const char16_t* attribute;  // which attribute to read
  const char16_t* value;
};

// Failure messages name the row instead of dumping its bytes.
void PrintTo(const AttributeCase& c, std::ostream* os) {
  *os << c.name;
}

class AttributeDecoding : public testing::TestWithParam<AttributeCase> {};

TEST_P(AttributeDecoding, Value) {
  const AttributeCase& c = GetParam();
  XmlDocument doc;
  // The result is ignored on purpose: the row Bare, <a v=12 w=3>, is never closed, so its document
  // is not well formed, yet its attributes must still be readable.
  doc.SetText(c.tag);
  ASSERT_TRUE(doc.FindElement(u"a"));
  EXPECT_EQ(U8(doc.GetAttribute(c.attribute)), U8(c.value));
}

// A reference that cannot be decoded stays in the value character for character: zero, a number
// above 0x10FFFF, a lone surrogate, no digits, an unknown name or a missing semicolon. A number
// above 0xFFFF becomes two units, so 0x1F600 gives D83D DE00. An entity name is tried in its exact
// case first, so &rArr; is U+21D2; &RARR; has no exact match and gives U+2192, while &EACUTE;
// takes the capitalised Eacute, U+00C9, and not U+00E9.
const AttributeCase kAttributeCases[] = {
    {"Ampersand", u"<a v=\"x&amp;y\"/>", u"v", u"x&y"},
    {"Decimal", u"<a v=\"&#233;\"/>", u"v", u"\u00e9"},
    {"Hexadecimal", u"<a v=\"&#xE9;&#xe9;\"/>", u"v", u"\u00e9\u00e9"},
    {"AboveBmpBecomesSurrogatePair", u"<a v=\"&#x1F600;\"/>", u"v", u"\U0001F600"},
    {"ZeroStays", u"<a v=\"&#0;\"/>", u"v", u"&#0;"},
    {"BeyondUnicodeStays", u"<a v=\"&#x110000;\"/>", u"v", u"&#x110000;"},
    {"LoneSurrogateStays", u"<a v=\"&#xD800;\"/>", u"v", u"&#xD800;"},
    {"NoDigitsStay", u"<a v=\"&#;&#x;\"/>", u"v", u"&#;&#x;"},
    {"UnknownNameStays", u"<a v=\"&bogus; &\"/>", u"v", u"&bogus; &"},
    {"NoSemicolonStays", u"<a v=\"&amp x\"/>", u"v", u"&amp x"},
    {"NameOfTenStays", u"<a v=\"&abcdefghij;\"/>", u"v", u"&abcdefghij;"},
    {"XmlEntities", u"<a v=\"&lt;&gt;&quot;&apos;\"/>", u"v", u"<>\"'"},
    {"HtmlEntities", u"<a v=\"&nbsp;&euro;&thetasym;&diams;\"/>", u"v", u"\u00a0\u20ac\u03d1\u2666"},
    {"EntityCaseFolds", u"<a v=\"&AMP;&Copy;\"/>", u"v", u"&\u00a9"},
    {"ExactCaseWins", u"<a v=\"&Eacute;&eacute;\"/>", u"v", u"\u00c9\u00e9"},
    {"OtherwiseTheCapitalisedName", u"<a v=\"&EACUTE;&eTH;&DAGGER;\"/>", u"v", u"\u00c9\u00d0\u2021"},
    {"OtherwiseTheFirstName", u"<a v=\"&RARR;&rArr;\"/>", u"v", u"\u2192\u21d2"},
    {"SingleQuotes", u"<a v='say \"hi\"'/>", u"v", u"say \"hi\""},
    {"GreaterThanInQuotes", u"<a v=\"1>0\" w='2'/>", u"w", u"2"},
    {"Bare", u"<a v=12 w=3>", u"v", u"12"},
    {"BareBeforeEmptyTagEnd", u"<a v=12/>", u"v", u"12"},
    {"SpacesAroundEquals", u"<a v = \"x\"/>", u"v", u"x"},
    {"WithoutValue", u"<a checked v=\"1\"/>", u"checked", u""},
    {"ValueAfterValuelessAttribute", u"<a checked v=\"1\"/>", u"v", u"1"},
    {"FirstOfTwoWins", u"<a v=\"1\" v=\"2\"/>", u"v", u"1"},
    {"NamesCompareWithCase", u"<a V=\"1\" v=\"2\"/>", u"v", u"2"},
    {"PrefixIsAnotherName", u"<a vv=\"1\" v=\"2\"/>", u"v", u"2"},
    {"Missing", u"<a w=\"1\"/>", u"v", u""},
    {"NotInTheContent", u"<a>v=\"1\"</a>", u"v", u""},
};

INSTANTIATE_TEST_SUITE_P(Xml, AttributeDecoding, testing::ValuesIn(kAttributeCases), CaseName());

}  // namespace
