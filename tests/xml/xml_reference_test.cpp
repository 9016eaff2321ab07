// On well-formed documents the elements and attribute values XmlDocument finds must be those a
// conforming parser (pugixml, used by the tests only) finds.
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <pugixml.hpp>
#include <random>
#include <string>

#include "base/files.h"
#include "xml/xml_document.h"
#include "xml_test_util.h"

namespace {

// Compares the element at the cursor (and its subtree) with the reference element.
void CompareElement(XmlDocument& doc, const pugi::xml_node& ref, const std::string& path) {
  // The path from the root goes into the messages, since names may repeat and a name alone would
  // not say which element differs.
  std::string here = path + "/" + ref.name();
  ASSERT_EQ(U8(doc.GetTagName()), ref.name()) << here;
  for (const pugi::xml_attribute& a : ref.attributes())
    EXPECT_EQ(U8(doc.GetAttribute(U16(a.name()))), a.value()) << here << "@" << a.name();
  // This works for elements without children too, so leaves need no special case.
  ASSERT_TRUE(doc.EnterElement());
  for (const pugi::xml_node& child : ref.children()) {
    // pugixml also lists text and CDATA sections as children, whereas the cursor stops at elements
    // only.
    if (child.type() != pugi::node_element) continue;
    ASSERT_TRUE(doc.FindElement(u"")) << here << " misses " << child.name();
    CompareElement(doc, child, here);
  }
  EXPECT_FALSE(doc.FindElement(u"")) << here << " has more children";
  // The failed search left the cursor on the last child. Leaving makes this element current again,
  // so the caller's next search continues with its sibling.
  ASSERT_TRUE(doc.LeaveElement());
}

void CompareWithReference(const std::string& utf8) {
  pugi::xml_document ref;
  // The encoding is fixed so that pugixml does not guess it. Its default options turn line breaks
  // inside attribute values into spaces; the values made by Value contain none, so they compare
  // unchanged.
  ASSERT_TRUE(ref.load_buffer(utf8.data(), utf8.size(), pugi::parse_default, pugi::encoding_utf8)) << utf8;
  XmlDocument doc;
  ASSERT_TRUE(doc.LoadBytes(utf8)) << utf8 << "\n" << U8(doc.GetResultText());
  ASSERT_TRUE(doc.FindElement(u""));
  CompareElement(doc, ref.document_element(), "");
}

// Builds random documents that are well formed by construction. All choices come from rng_, so a
// seed reported by a failing test produces the same document again in the same build, and an added
// or removed draw changes everything generated after it.
class Generator {
 public:
  explicit Generator(unsigned seed) : rng_(seed) {}

  std::string Document() {
    std::string out;
    if (Chance(2)) out += "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\r\n";
    if (Chance(3)) out += "<!DOCTYPE r [\n<!ENTITY e \"a>b\">\n<!-- ]> -->\n<!ATTLIST r x CDATA \"1\">\n]>\n";
    if (Chance(3)) out += "<!-- before <r> -->\n<?pi x?>\n";
    Element(out, 0);
    if (Chance(3)) out += "\n<!-- after -->\n";
    return out;
  }

 private:
  bool Chance(int one_in) { return rng_() % one_in == 0; }
  // The returned pointer refers to a string literal and so outlives the list. The list must not be
  // empty, as its size is the divisor.
  const char* Pick(std::initializer_list<const char*> items) { return items.begin()[rng_() % items.size()]; }

  std::string Name() {
    std::string name =
        Pick({"a", "item", "language.info", "x-y", "_u", "\xC3\xA9t\xC3\xA9", "\xE4\xB8\xAD", "n1"});
    if (Chance(2)) name += std::to_string(rng_() % 10);
    return name;
  }

  std::string Value(char quote) {
    std::string value;
    int pieces = static_cast<int>(rng_() % 6);
    for (int i = 0; i < pieces; ++i) {
      // The characters & and < occur only as part of references, which keeps every value legal,
      // while >, / and = stand bare to try the search for the end of the tag.
      value += Pick({"text", " ", ">", "&amp;", "&lt;", "&gt;", "&quot;", "&apos;", "&#233;", "&#x4E2D;",
                     "&#x1F600;", "\xC3\xA9", "/", "=", "0"});
    }
    value += quote == '"' ? "'" : "\"";  // the other quote may stand as it is
    return value;
  }

  void Content(std::string& out) {
    // Comments and CDATA hold text that looks like tags; taking one of them for an element would
    // make the child lists differ.
    out += Pick(
        {"", "\r\n  ", "text &amp; more", "<!-- c <x> -->", "<![CDATA[<not> & element]]>", "<?proc data?>"});
  }

  void Element(std::string& out, int depth) {
    std::string name = Name();
    out += "<" + name;
    int attributes = static_cast<int>(rng_() % 4);
    for (int i = 0; i < attributes; ++i) {
      char quote = Chance(2) ? '"' : '\'';
      // Numbering by index keeps the names within one tag distinct, as XML demands; with a
      // duplicate, only the first could be read.
      out += std::string(Chance(4) ? "\n  " : " ") + "at" + std::to_string(i) + (Chance(4) ? " = " : "=") +
             quote + Value(quote) + quote;
    }
    // Elements at depth 4 get no children, which ends the recursion after five levels.
    int children = depth < 4 ? static_cast<int>(rng_() % 4) : 0;
    if (children == 0 && Chance(2)) {
      out += Chance(2) ? "/>" : " />";
      return;
    }
    out += ">";
    for (int i = 0; i < children; ++i) {
      Content(out);
      Element(out, depth + 1);
    }
    Content(out);
    out += "</" + name + (Chance(4) ? " >" : ">");
  }

  std::mt19937 rng_;
};

TEST(XmlReference, GeneratedDocuments) {
  for (unsigned seed = 1; seed <= 300; ++seed) {
    SCOPED_TRACE(seed);
    CompareWithReference(Generator(seed).Document());
    // A failed ASSERT returns only from the function it stands in, so the loop has to ask before
    // it goes on. The trace then names the seed that failed.
    if (HasFatalFailure()) return;
  }
}

TEST(XmlReference, ShippedDataFiles) {
  const char* data = std::getenv("KORVANE_DATA_DIR");
  if (!data || !std::filesystem::is_directory(data)) GTEST_SKIP() << "no data folder";
  int files = 0;
  for (const auto& entry : std::filesystem::recursive_directory_iterator(data)) {
    if (entry.path().extension() != ".xml") continue;
    std::string bytes;
    ASSERT_TRUE(ReadFileBytes(entry.path(), bytes));
    // The mark is cut off so that both parsers begin at the first byte of the document itself.
    if (bytes.rfind("\xEF\xBB\xBF", 0) == 0) bytes.erase(0, 3);
    SCOPED_TRACE(entry.path().string());
    CompareWithReference(bytes);
    ++files;
  }
  // A folder without XML files counts as skipped, so a run that compared nothing does not look
  // like a pass.
  if (files == 0) GTEST_SKIP() << "no XML files in " << data;
}

}  // namespace
