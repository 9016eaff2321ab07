// Parsing: the error records, well-formedness, how unended elements give up their children, and the
// bounds that keep a hostile document cheap.
#include <gtest/gtest.h>

#include <string>

#include "test_support/case_name.h"
#include "xml/xml_document.h"
#include "xml_test_util.h"

namespace {

struct ParseCase {
  const char* name;
  // UTF-8, turned into UTF-16 before parsing. The offsets in the records count from zero.
  const char* text;
  bool well_formed;
  const char* records;  // the exact result text, lines joined by CR LF
};

// Failure messages name the row instead of dumping its bytes.
void PrintTo(const ParseCase& c, std::ostream* os) {
  *os << c.name;
}

class ParseRecords : public testing::TestWithParam<ParseCase> {};

TEST_P(ParseRecords, RecordsAndWellFormedness) {
  const ParseCase& c = GetParam();
  XmlDocument doc;
  // The return value of SetText and the later answer of IsWellFormed must agree.
  EXPECT_EQ(doc.SetText(U16(c.text)), c.well_formed);
  EXPECT_EQ(doc.IsWellFormed(), c.well_formed);
  // The whole text is compared, so a record too many, or one in the wrong place, fails as well as
  // a missing one.
  EXPECT_EQ(U8(doc.GetResultText()), c.records);
}

// offset is where the faulty tag starts; offset2 is where the parser learnt that an element has no
// end tag. In <a><b></a> that is the end tag at 6, and in <a><b/> it is the end of the text, 7.
// When one end tag closes over several open elements, the outer one is recorded first: b at 3,
// then c at 6. An empty text is not well formed but gets no record, unlike a text without any
// element. In <!--> the opening dashes do not also count as closing ones.
const ParseCase kParseCases[] = {
    {"MarkupOutsideElementsIsNotAnElement",
     "<?xml version=\"1.0\"?>\r\n<!DOCTYPE r [<!ENTITY e \"a>b\"><!-- ] > --><!ATTLIST r x CDATA #IMPLIED>"
     "<?pi ]>?>]>\r\n<r x='>'>t<![CDATA[<b>]]><!-- <c> --><?pi <d>?></r><!-- after -->",
     true, ""},
    {"EmptyTextHasNoRecord", "", false, ""},
    {"UnendedInner", "<a><b></a>", false,
     "<unended_start_tag tagname=\"b\" offset=\"3\" offset2=\"6\"/>\r\n"},
    {"LoneEndTag", "<a></b></a>", false, "<lone_end_tag tagname=\"b\" offset=\"3\"/>\r\n"},
    {"EndTagNamesAreCaseSensitive", "<a></A>", false,
     "<lone_end_tag tagname=\"A\" offset=\"3\"/>\r\n<unended_start_tag tagname=\"a\" offset=\"0\" "
     "offset2=\"7\"/>\r\n"},
    {"RootHasSibling", "<a/><b/>", false, "<root_has_sibling/>\r\n"},
    {"DeclarationOnly", "<?xml version=\"1.0\"?>\r\n", false, "<no_root_element/>\r\n"},
    {"TextOnly", "hello", false, "<no_root_element/>\r\n"},
    {"FirstTagSyntax", "<r>< b 1<2</r>", false,
     "<first_tag_syntax offset=\"3\"/>\r\n<first_tag_syntax offset=\"8\"/>\r\n"},
    {"ExclamationTagSyntax", "<r><!x></r>", false, "<exclamation_tag_syntax offset=\"3\"/>\r\n"},
    {"CommentTagSyntax", "<r><!-x></r>", false, "<comment_tag_syntax offset=\"3\"/>\r\n"},
    {"CdataSectionSyntax", "<r><![CDAT[x]]></r>", false, "<cdata_section_syntax offset=\"3\"/>\r\n"},
    {"DoctypeTagSyntax", "<!DOCTYP r><r/>", false, "<doctype_tag_syntax offset=\"0\"/>\r\n"},
    {"DoctypeSubsetSyntax", "<!DOCTYPE r [<!FOO x>]><r/>", false, "<doctype_tag_syntax offset=\"13\"/>\r\n"},
    {"UnterminatedStartTag", "<r a='>", false,
     "<unterminated_tag_syntax type=\"start_tag\" offset=\"0\"/>\r\n<no_root_element/>\r\n"},
    {"UnterminatedEndTag", "<r></r", false,
     "<unterminated_tag_syntax type=\"end_tag\" offset=\"3\"/>\r\n"
     "<unended_start_tag tagname=\"r\" offset=\"0\" offset2=\"6\"/>\r\n"},
    {"UnterminatedCdata", "<r/><![CDATA[x]>", false,
     "<unterminated_tag_syntax type=\"cdata_section\" offset=\"4\"/>\r\n"},
    {"CdataCutInItsKeyword", "<r/><![CD", false,
     "<unterminated_tag_syntax type=\"cdata_section\" offset=\"4\"/>\r\n"},
    {"UnterminatedProcessingInstruction", "<r/><?pi ?", false,
     "<unterminated_tag_syntax type=\"processing_instruction\" offset=\"4\"/>\r\n"},
    {"UnterminatedComment", "<r/><!-- x --", false,
     "<unterminated_tag_syntax type=\"comment\" offset=\"4\"/>\r\n"},
    {"CommentNeedsItsOwnDashes", "<r/><!-->", false,
     "<unterminated_tag_syntax type=\"comment\" offset=\"4\"/>\r\n"},
    {"UnterminatedDoctype", "<!DOCTYPE r [<!ENTITY x 'y'>", false,
     "<unterminated_tag_syntax type=\"document_type\" offset=\"0\"/>\r\n<no_root_element/>\r\n"},
    {"LoneLessThanAtEnd", "<r/><", false, "<unterminated_tag_syntax type=\"tag\" offset=\"4\"/>\r\n"},
    {"OpenAtEnd", "<a><b/>", false, "<unended_start_tag tagname=\"a\" offset=\"0\" offset2=\"7\"/>\r\n"},
    {"RecordsGoOnAfterAnError", "<a><b><c></a><d></d>", false,
     "<unended_start_tag tagname=\"b\" offset=\"3\" offset2=\"9\"/>\r\n"
     "<unended_start_tag tagname=\"c\" offset=\"6\" offset2=\"9\"/>\r\n<root_has_sibling/>\r\n"},
    {"NameStartsFromBraceUpward", "<r><{x/><\xC3\xA9/><_a/><:b/></r>", true, ""},
};

INSTANTIATE_TEST_SUITE_P(Xml, ParseRecords, testing::ValuesIn(kParseCases), CaseName());

TEST(XmlParse, UnendedElementsHandTheirChildrenToTheirParent) {
  XmlDocument doc;
  // The end tag of r arrives while a and b are still open. Both end up childless, and x and y move
  // up to r behind them. s is then a second element at the top level, which Outline prints without
  // indentation.
  EXPECT_FALSE(doc.SetText(u"<r><a><b><x/><y/></r><s/>"));
  // a and b have no end tag: everything they held follows them under r.
  EXPECT_EQ(Outline(doc), "r\n  a\n  b\n  x\n  y\ns\n");
}

TEST(XmlParse, ElementsOpenAtTheEndKeepTheirChildren) {
  XmlDocument doc;
  // No end tag closes over a here. The text simply ends with r and a open, so nothing is handed up
  // and x remains inside a.
  EXPECT_FALSE(doc.SetText(u"<r><a><x/>"));
  EXPECT_EQ(Outline(doc), "r\n  a\n    x\n");
}

TEST(XmlParse, ParsingClearsTheCursor) {
  XmlDocument doc;
  ASSERT_TRUE(doc.SetText(u"<r><a/></r>"));
  ASSERT_TRUE(doc.FindElement(u"r"));
  ASSERT_TRUE(doc.EnterElement());
  // The new text arrives while the cursor is inside r. The cursor must return to the place before
  // the first top-level element, where there is no name to read and no parent to go back to.
  ASSERT_TRUE(doc.SetText(u"<q/>"));
  EXPECT_TRUE(doc.GetTagName().empty());
  EXPECT_FALSE(doc.LeaveElement());
  EXPECT_TRUE(doc.FindElement(u"q"));
}

TEST(XmlParse, ResultTextStopsGrowingPastItsLimit) {
  std::u16string text = u"<r>";
  for (int i = 0; i < 500; ++i) text += u"</zz>";
  text += u"</r>";
  XmlDocument doc;
  EXPECT_FALSE(doc.SetText(text));
  // The tags are five units long and start at offsets 3 to 2498, so no record is longer than this
  // one with its four digits. The limit may be passed by the record that crosses it, hence by at
  // most this length.
  size_t one = std::u16string_view(u"<lone_end_tag tagname=\"zz\" offset=\"1000\"/>\r\n").size();
  EXPECT_GT(doc.GetResultText().size(), XmlDocument::kResultTextLimit);
  EXPECT_LE(doc.GetResultText().size(), XmlDocument::kResultTextLimit + one);
}

TEST(XmlParse, SetTextReplacesTheResultText) {
  XmlDocument doc;
  doc.SetText(u"<a></b>");
  ASSERT_FALSE(doc.GetResultText().empty());
  // The second text is faultless, so any record still present would come from the first.
  EXPECT_TRUE(doc.SetText(u"<a/>"));
  EXPECT_TRUE(doc.GetResultText().empty());
}

// Hostile documents: each stops at a bound with false, the document stays usable.
TEST(XmlParse, BoundsGiveFalseNotACrash) {
  struct Case {
    const char* what;
    std::u16string text;
  };
  std::u16string deep;
  // The loop runs to the limit inclusive, which opens one element more than allowed. The loop
  // below goes past its limit too, and there r counts as an element as well.
  for (uint32_t i = 0; i <= XmlDocument::kMaxDepth; ++i) deep += u"<d>";
  std::u16string many = u"<r>";
  for (uint32_t i = 0; i <= XmlDocument::kMaxElements; ++i) many += u"<e/>";
  many += u"</r>";
  std::u16string long_start = u"<r a='" + std::u16string(XmlDocument::kMaxStartTagUnits, u'x') + u"'/>";
  // The name alone has as many units as an end tag may have, so the two units before it and the
  // one after it carry the tag over the limit.
  std::u16string long_name(XmlDocument::kMaxEndTagUnits, u'n');
  std::u16string long_end = u"<" + long_name + u"></" + long_name + u">";
  const Case cases[] = {
      {"depth", deep}, {"elements", many}, {"start_tag", long_start}, {"end_tag", long_end}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    XmlDocument doc;
    EXPECT_FALSE(doc.SetText(c.text));
    EXPECT_NE(U8(doc.GetResultText()).find(std::string("<limit_exceeded what=\"") + c.what),
              std::string::npos);
    // The same object must parse an ordinary text afterwards; nothing of the refused document may
    // linger.
    EXPECT_TRUE(doc.SetText(u"<ok/>"));
  }
}

TEST(XmlParse, JustInsideTheBoundsIsFine) {
  std::u16string deep, close;
  for (uint32_t i = 0; i < XmlDocument::kMaxDepth; ++i) {
    deep += u"<d>";
    close += u"</d>";
  }
  XmlDocument doc;
  EXPECT_TRUE(doc.SetText(deep + close));
  // With </ in front and > behind, a name three units below the limit makes an end tag of exactly
  // the permitted length, so this would fail if the limit itself were excluded.
  std::u16string name(XmlDocument::kMaxEndTagUnits - 3, u'n');
  EXPECT_TRUE(doc.SetText(u"<" + name + u"></" + name + u">"));
}

TEST(XmlParse, AttributesBeyondWhatTheIndexRecordsStillRead) {
  // More attributes than the 4,194,304 the index keeps from the parse: reads walk the tags instead.
  // Four tags of 1,100,000 each (a start tag is bounded too), then two short ones.
  std::u16string many;
  // Attributes without a value keep the text short at two units each. Since z is written after
  // them, reading it has to get past all 1,100,000.
  for (int i = 0; i < 1100000; ++i) many += u" a";
  std::u16string text = u"<r z=\"0\">";
  // The first three tags and r hold 3,300,004 attributes, so the limit is crossed inside the
  // fourth. Its z, coming last, and the v of c lie beyond it, while the z of r and of the first
  // three tags lie before it; the reads below thus cover both ways.
  for (int i = 0; i < 4; ++i) text += u"<b" + many + u" z=\"" + IntToWide(i + 1) + u"\"/>";
  text += u"<c v=\"5\"/></r>";
  XmlDocument doc;
  ASSERT_TRUE(doc.SetText(text));
  ASSERT_TRUE(doc.FindElement(u"r"));
  EXPECT_EQ(doc.GetAttribute(u"z"), u"0");
  ASSERT_TRUE(doc.EnterElement());
  for (const char16_t* z : {u"1", u"2", u"3", u"4"}) {
    ASSERT_TRUE(doc.FindElement(u"b"));
    EXPECT_EQ(doc.GetAttribute(u"z"), z);
  }
  ASSERT_TRUE(doc.FindElement(u"c"));
  EXPECT_EQ(doc.GetAttribute(u"v"), u"5");
}

TEST(XmlParse, TooLongTextIsRefused) {
  XmlDocument doc;
  std::u16string text(XmlDocument::kMaxTextUnits + 1, u' ');
  // The text begins like markup, but its length alone must get it refused, and none of it may be
  // kept.
  text[0] = u'<';
  EXPECT_FALSE(doc.SetText(text));
  EXPECT_TRUE(doc.GetText().empty());
  EXPECT_NE(U8(doc.GetResultText()).find("limit_exceeded what=\"text\""), std::string::npos);
}

TEST(XmlParse, LoneEndTagsUnderDeepNestingStayCheap) {
  // Each lone end tag is compared with every open element; the depth bound keeps that linear.
  std::u16string text;
  for (uint32_t i = 0; i < XmlDocument::kMaxDepth; ++i) text += u"<d>";
  // x matches none of the open d elements, so each of these end tags is compared with the full
  // stack before it is given up, which is the most work one can cause. No time is measured; a
  // slower search would show in how long the test runs.
  for (int i = 0; i < 200000; ++i) text += u"</x>";
  XmlDocument doc;
  EXPECT_FALSE(doc.SetText(text));
}

}  // namespace
