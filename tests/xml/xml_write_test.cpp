// Writing: the text layout of AddElement and SetAttribute, escaping, and an index that stays true to
// the text through any sequence of edits.
#include <gtest/gtest.h>

#include <functional>
#include <random>
#include <string>

#include "test_support/case_name.h"
#include "xml/xml_document.h"
#include "xml_test_util.h"

namespace {

// Drives an XmlDocument through its cursor and compares the resulting text literally, so spacing,
// quoting and line ends are part of what is checked. Fixed cases are rows of starting text, edit
// and expected text, run by one parameterized test; separate tests cover escaping, reads between
// edits and refused edits. The last test makes random edits and compares the live document's
// outline with that of a fresh parse. Edits act at the cursor, so the order of find, enter and
// leave calls decides where new text lands.
constexpr char16_t kDeclaration[] = u"<?xml version=\"1.0\" encoding=\"UTF-8\"?>\r\n";

TEST(XmlWrite, MacroExportLayout) {
  XmlDocument doc;
  doc.SetText(kDeclaration);
  ASSERT_TRUE(doc.AddElement(u"macro"));
  ASSERT_TRUE(doc.EnterElement());
  ASSERT_TRUE(doc.AddElement(u"macroinfo"));
  // AddElement leaves the new element current, so attributes go onto it without a FindElement. As
  // macroinfo is never entered, the next AddElement makes a sibling after it.
  ASSERT_TRUE(doc.SetAttribute(u"name", u"Macro1"));
  ASSERT_TRUE(doc.SetAttribute(u"count", u"2"));
  ASSERT_TRUE(doc.AddElement(u"macroitems"));
  ASSERT_TRUE(doc.EnterElement());
  for (int i = 0; i < 2; ++i) {
    ASSERT_TRUE(doc.AddElement(u"item"));
    ASSERT_TRUE(doc.SetAttribute(u"key", IntToWide(65 + i)));
    ASSERT_TRUE(doc.SetAttribute(u"delay", u"10"));
  }
  EXPECT_EQ(U8(doc.GetText()),
            "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\r\n"
            "<macro>\r\n"
            "<macroinfo name=\"Macro1\" count=\"2\"/>\r\n"
            "<macroitems>\r\n"
            "<item key=\"65\" delay=\"10\"/>\r\n"
            "<item key=\"66\" delay=\"10\"/>\r\n"
            "</macroitems>\r\n"
            "</macro>\r\n");
  XmlDocument reread;
  EXPECT_TRUE(reread.SetText(doc.GetText()));
  // Outline clears the cursor of both documents, so it has to come after the last edit.
  EXPECT_EQ(Outline(doc, {"name", "key"}), Outline(reread, {"name", "key"}));
}

// The edit runs on a document loaded with text; it must return true and leave exactly result.
struct LayoutCase {
  const char* name;
  const char16_t* text;
  std::function<bool(XmlDocument&)> edit;
  const char16_t* result;
};

// Failure messages name the row instead of dumping its bytes.
void PrintTo(const LayoutCase& c, std::ostream* os) {
  *os << c.name;
}

// Finds and enters each name in turn. Afterwards the last one is the parent with no current
// element, so AddElement appends after its existing children. On failure the cursor stays at the
// level reached.
bool Into(XmlDocument& doc, std::initializer_list<const char16_t*> path) {
  for (const char16_t* name : path) {
    if (!doc.FindElement(name) || !doc.EnterElement()) return false;
  }
  return true;
}

class WriteLayout : public testing::TestWithParam<LayoutCase> {};

TEST_P(WriteLayout, Text) {
  const LayoutCase& c = GetParam();
  XmlDocument doc;
  // The result is not checked, since two rows start from a text without a root element.
  doc.SetText(c.text);
  // EXPECT rather than ASSERT, so a failed edit still shows the text it left behind.
  EXPECT_TRUE(c.edit(doc));
  EXPECT_EQ(U8(doc.GetText()), U8(c.result));
}

const LayoutCase kLayouts[] = {
    {"FirstElementOfAnEmptyDocument", u"", [](XmlDocument& d) { return d.AddElement(u"a"); }, u"<a/>\r\n"},
    {"RootAfterATextWithoutLineEnd", u"<?xml version=\"1.0\"?>",
     [](XmlDocument& d) { return d.AddElement(u"a"); }, u"<?xml version=\"1.0\"?>\r\n<a/>\r\n"},
    {"EmptyParentIsOpenedUp", u"<r><p/></r>",
     [](XmlDocument& d) {
       // p has no end tag to insert before, so its empty tag must be split into a start and an end
       // tag around the child.
       return Into(d, {u"r", u"p"}) && d.AddElement(u"c");
     },
     u"<r><p>\r\n<c/>\r\n</p></r>"},
    {"EmptyParentWithAttributesIsOpenedUp", u"<p x=\"1\" />",
     [](XmlDocument& d) { return Into(d, {u"p"}) && d.AddElement(u"c"); }, u"<p x=\"1\" >\r\n<c/>\r\n</p>"},
    {"DoubleSlashParentStaysOpened", u"<p v=c//>",
     [](XmlDocument& d) {
       // The last slash closes the tag and the one before it belongs to the bare value, which is
       // c/. Opening the tag puts a space where the closing slash was; without it, c/> would read
       // as an empty tag again. LeaveElement makes p current so that its attribute can be read.
       return Into(d, {u"p"}) && d.AddElement(u"c") && d.LeaveElement() && d.GetAttribute(u"v") == u"c/";
     },
     u"<p v=c/ >\r\n<c/>\r\n</p>"},
    {"ChildlessParentGetsTheChildBeforeItsEndTag", u"<p></p>",
     [](XmlDocument& d) { return Into(d, {u"p"}) && d.AddElement(u"c"); }, u"<p>\r\n<c/>\r\n</p>"},
    {"LastChildGoesAfterTheOthers", u"<p>\r\n<a/>\r\n</p>",
     [](XmlDocument& d) { return Into(d, {u"p"}) && d.AddElement(u"c"); }, u"<p>\r\n<a/>\r\n<c/>\r\n</p>"},
    {"AfterTheCurrentElement", u"<r><a/><b/></r>",
     [](XmlDocument& d) { return Into(d, {u"r"}) && d.FindElement(u"a") && d.AddElement(u"n"); },
     u"<r><a/>\r\n<n/>\r\n<b/></r>"},
    {"AfterTheCurrentElementAndItsLineEnd", u"<r>\r\n<a></a>\r\n<b/></r>",
     [](XmlDocument& d) { return Into(d, {u"r"}) && d.FindElement(u"a") && d.AddElement(u"n"); },
     u"<r>\r\n<a></a>\r\n<n/>\r\n<b/></r>"},
    {"NewAttributeInEmptyTag", u"<a/>",
     [](XmlDocument& d) { return d.FindElement(u"a") && d.SetAttribute(u"x", u"1"); }, u"<a x=\"1\"/>"},
    {"NewAttributeInStartTag", u"<a y='2'></a>",
     [](XmlDocument& d) { return d.FindElement(u"a") && d.SetAttribute(u"x", u"1"); },
     u"<a y='2' x=\"1\"></a>"},
    {"ReplacedInPlaceInDoubleQuotes", u"<a x='old' y=\"2\"/>",
     [](XmlDocument& d) { return d.FindElement(u"a") && d.SetAttribute(u"x", u"new"); },
     u"<a x=\"new\" y=\"2\"/>"},
    {"ReplacedBareValueKeepsTheEmptyTag", u"<a x=old/>",
     [](XmlDocument& d) { return d.FindElement(u"a") && d.SetAttribute(u"x", u"v"); }, u"<a x=\"v\"/>"},
    // A quote inside a bare value is text, for the parser as for the writer; replacing the value must not
    // shift where the tag ends.
    {"BareValueWithAQuote", u"<r><a v=x\"y w=\"1\"/><b/></r>",
     [](XmlDocument& d) {
       // The bare value is x"y, up to the space. Finding b afterwards shows that the next sibling
       // is still located correctly.
       return Into(d, {u"r"}) && d.FindElement(u"a") && d.SetAttribute(u"v", u"n") && d.FindElement(u"b");
     },
     u"<r><a v=\"n\" w=\"1\"/><b/></r>"},
    {"ValuelessAttributeGetsAValue", u"<a x y=\"2\">z</a>",
     [](XmlDocument& d) { return d.FindElement(u"a") && d.SetAttribute(u"x", u"1"); },
     u"<a x=\"1\" y=\"2\">z</a>"},
    {"SettingTwiceKeepsOneAttribute", u"<a/>",
     [](XmlDocument& d) {
       return d.FindElement(u"a") && d.SetAttribute(u"x", u"1") && d.SetAttribute(u"x", u"22");
     },
     u"<a x=\"22\"/>"},
    {"ValueIsEscaped", u"<a/>",
     [](XmlDocument& d) { return d.FindElement(u"a") && d.SetAttribute(u"x", u"say \"<a&b>\" 'c'"); },
     u"<a x=\"say &quot;&lt;a&amp;b&gt;&quot; &apos;c&apos;\"/>"},
    {"ControlCharactersAreReferences", u"<a/>",
     [](XmlDocument& d) { return d.FindElement(u"a") && d.SetAttribute(u"x", u"1\t2\n3\r4\u007F5\u00856"); },
     u"<a x=\"1&#9;2&#10;3&#13;4&#127;5&#133;6\"/>"},
    // Characters XML 1.0 has no form for, not even a reference; a pair of surrogates is one character.
    {"WhatXmlCannotHoldIsAQuestionMark", u"<a/>",
     [](XmlDocument& d) {
       // Spelled as code units because a literal cannot hold lone surrogates. 0x01, 0x1F, 0xFFFE
       // and the unpaired 0xD800 give four question marks, 0xDC00 after b gives the fifth, and the
       // final pair stays as U+1F600.
       const char16_t value[] = {u'a', 0x01, 0x1F, 0xFFFE, 0xD800, u'b', 0xDC00, 0xD83D, 0xDE00, 0};
       return d.FindElement(u"a") && d.SetAttribute(u"x", value);
     },
     u"<a x=\"a????b?\U0001F600\"/>"},
};

// GoogleTest needs the generated names to be unique within the suite.
INSTANTIATE_TEST_SUITE_P(Xml, WriteLayout, testing::ValuesIn(kLayouts), CaseName());

TEST(XmlWrite, EscapedValueReadsBack) {
  // The literal &amp; must come back as five characters, so its ampersand has to be escaped and
  // decoded exactly once. Raw tabs and line ends would be normalized to spaces by an XML parser,
  // hence references.
  const std::u16string value = u"a\"b'c<d>e&amp;f \u00e9\r\n\tg\u0085";
  XmlDocument doc;
  ASSERT_TRUE(doc.AddElement(u"a"));
  ASSERT_TRUE(doc.SetAttribute(u"v", value));
  EXPECT_EQ(doc.GetAttribute(u"v"), value);
}

// Reads between edits see the edited tag, never offsets from before the edit or from an earlier text.
TEST(XmlWrite, ReadsBetweenEditsSeeTheNewText) {
  XmlDocument doc;
  ASSERT_TRUE(doc.SetText(u"<r><a x=\"1\" y=\"2\"/></r>"));
  ASSERT_TRUE(doc.FindElement(u"r") && doc.EnterElement() && doc.FindElement(u"a"));
  EXPECT_EQ(doc.GetAttribute(u"y"), u"2");
  // The value grows from one character to six, moving y by five; an offset kept from the read
  // above would now miss it.
  ASSERT_TRUE(doc.SetAttribute(u"x", u"longer"));
  EXPECT_EQ(doc.GetAttribute(u"y"), u"2");
  EXPECT_EQ(doc.GetAttribute(u"x"), u"longer");
  ASSERT_TRUE(doc.SetAttribute(u"z", u"3"));
  EXPECT_EQ(doc.GetAttribute(u"z"), u"3");
  // r's start tag comes before a, so adding w moves the whole of a.
  ASSERT_TRUE(doc.LeaveElement() && doc.SetAttribute(u"w", u"4"));
  EXPECT_EQ(doc.GetAttribute(u"w"), u"4");
  // Entering again after LeaveElement returns to a as the current element, with no FindElement
  // needed.
  ASSERT_TRUE(doc.EnterElement() && doc.GetAttribute(u"y") == u"2");
  ASSERT_TRUE(doc.SetText(u"<a y=\"other\"/>"));
  ASSERT_TRUE(doc.FindElement(u"a"));
  EXPECT_EQ(doc.GetAttribute(u"y"), u"other");
}

TEST(XmlWrite, RefusedEdits) {
  XmlDocument doc;
  EXPECT_FALSE(doc.SetAttribute(u"x", u"1"));  // no current element
  EXPECT_FALSE(doc.AddElement(u""));
  EXPECT_FALSE(doc.AddElement(u"a b"));
  EXPECT_FALSE(doc.AddElement(u"a/>"));
  ASSERT_TRUE(doc.AddElement(u"a"));
  EXPECT_FALSE(doc.SetAttribute(u"", u"1"));
  // Written as it stands, this name would add two attributes instead of one.
  EXPECT_FALSE(doc.SetAttribute(u"x=\"1\" y", u"1"));
  EXPECT_EQ(U8(doc.GetText()), "<a/>\r\n");
  // The value alone fills the start tag limit, so the name and quotes take it over. The text check
  // below shows that a refusal leaves nothing half written.
  std::u16string huge(XmlDocument::kMaxStartTagUnits, u'x');
  EXPECT_FALSE(doc.SetAttribute(u"big", huge));
  EXPECT_EQ(U8(doc.GetText()), "<a/>\r\n");
}

// Random edits through the cursor; after each round, the live index must describe the text exactly as a
// fresh parse of that text does.
TEST(XmlWrite, IndexMatchesAFreshParseAfterEdits) {
  const char16_t* seeds[] = {
      u"<r/>",
      u"<?xml version=\"1.0\"?>\r\n<r a=\"1\">\r\n  <x b='2'><y/></x>\r\n  <x>text</x>\r\n  <z/>\r\n</r>\r\n",
      u"<r><p/><q></q><s x=1 y></s></r><!-- tail -->",
  };
  const char16_t* names[] = {u"x", u"y", u"z", u"p"};
  const char16_t* attrs[] = {u"a", u"b", u"c"};
  // The fixed seed repeats the sequence, so a failing round can be reproduced.
  std::mt19937 rng(1234);
  for (const char16_t* seed : seeds) {
    XmlDocument doc;
    ASSERT_TRUE(doc.SetText(seed));
    for (int round = 0; round < 60; ++round) {
      // The outline below clears the cursor.
      if (doc.GetTagName().empty()) {
        ASSERT_TRUE(doc.FindElement(u"r"));
      }
      // Each round starts with r current, at depth 0.
      int depth = 0;
      for (int step = 0; step < 8; ++step) {
        switch (rng() % 6) {
          case 0:
            doc.FindElement(rng() % 2 ? u"" : names[rng() % 4]);
            break;
          case 1:
            // The bool adds 1 or 0, so a refused move leaves depth in step with the cursor.
            depth += doc.EnterElement();
            break;
          case 2:
            depth -= doc.LeaveElement();
            break;
          case 3:
            if (depth > 0) doc.AddElement(names[rng() % 4]);  // never a second root
            break;
          default:
            // Reached by two of the six draws. The suffix makes every value need escaping.
            doc.SetAttribute(attrs[rng() % 3], IntToWide(rng() % 1000) + u"<&\"'>");
            break;
        }
      }
      XmlDocument fresh;
      ASSERT_TRUE(fresh.SetText(doc.GetText())) << U8(doc.GetText());
      ASSERT_EQ(Outline(doc, {"a", "b", "c"}), Outline(fresh, {"a", "b", "c"})) << "round " << round << "\n"
                                                                                << U8(doc.GetText());
    }
  }
}

}  // namespace
