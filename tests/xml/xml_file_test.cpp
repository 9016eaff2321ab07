// Files: byte-order marks, declared encodings, the UTF-8 test, NUL removal, conversion, saving in the
// encoding a document came with, and what a failed or hostile file does.
#include <gtest/gtest.h>
#include <sys/stat.h>

#include <filesystem>
#include <fstream>
#include <string>
#include <thread>

#include "base/files.h"
#include "test_support/case_name.h"
#include "test_support/temp_dir.h"
#include "xml/code_page.h"
#include "xml/xml_document.h"
#include "xml_test_util.h"

namespace {

// Splits each code unit into two bytes by shifting, so the result does not depend on the byte
// order of the machine: U+4E2D becomes 2D 4E, or 4E 2D when big_endian is set. The halves of a
// surrogate pair are written as two separate units. No byte-order mark is added; callers that want
// one put it in front themselves.
std::string Utf16Bytes(std::u16string_view text, bool big_endian) {
  std::string bytes;
  for (char16_t u : text) {
    char hi = static_cast<char>(u >> 8), lo = static_cast<char>(u & 0xFF);
    bytes += big_endian ? std::string{hi, lo} : std::string{lo, hi};
  }
  return bytes;
}

struct EncodingCase {
  const char* name;
  // A std::string rather than a char pointer, because some rows contain NUL bytes. Those rows must
  // give the length explicitly, or the literal would end at its first NUL.
  std::string bytes;
  bool well_formed;
  const char16_t* value;  // the root's attribute v
  const char* records;    // the result text must contain each line given here
};

// Failure messages name the row instead of dumping its bytes.
void PrintTo(const EncodingCase& c, std::ostream* os) {
  *os << c.name;
}

class Encodings : public testing::TestWithParam<EncodingCase> {};

TEST_P(Encodings, Load) {
  const EncodingCase& c = GetParam();
  XmlDocument doc;
  EXPECT_EQ(doc.LoadBytes(c.bytes), c.well_formed) << U8(doc.GetResultText());
  // The empty name finds the root whatever it is called, which the row with an html root needs.
  // That root has no v, so its expected value is empty.
  ASSERT_TRUE(doc.FindElement(u""));
  EXPECT_EQ(U8(doc.GetAttribute(u"v")), U8(c.value));
  std::string result = U8(doc.GetResultText());
  std::string expected = c.records;
  // Splits the expected records at each newline and looks for every line on its own, so neither
  // their order nor the CR LF between them in the result is checked here. A line may be just the
  // beginning of a record, such as a read record cut off before its length. For the last line end
  // is npos; substr clips the oversized count, and at moves to the end of the string.
  for (size_t at = 0; at < expected.size();) {
    size_t end = expected.find('\n', at);
    std::string line = expected.substr(at, end - at);
    EXPECT_NE(result.find(line), std::string::npos) << line << "\nin\n" << result;
    at = end == std::string::npos ? expected.size() : end + 1;
  }
}

// Lengths leave out the mark and count bytes for 8-bit encodings but units for UTF-16: <a v='é'/>
// is 11 bytes in UTF-8 and 10 units once converted. A text that begins with < and declares nothing
// is taken as UTF-8 at once, so the rows about detection begin with a space. There E9 80 is a
// sequence cut short, not valid UTF-8, and is read in the ANSI code page as U+00E9 and U+20AC.
// Latin-1 differs from that page at byte 80, which stays U+0080.
const EncodingCase kEncodings[] = {
    {"Utf8WithMark", "\xEF\xBB\xBF<a v='\xC3\xA9'/>", true, u"\u00e9",
     "<bom/>\n<read encoding=\"UTF-8\" length=\"11\"/>\n<converted_to encoding=\"UTF-16\" length=\"10\"/>"},
    {"Utf8FromTheFirstByte", "<a v='\xC3\xA9'/>", true, u"\u00e9",
     "<read encoding=\"UTF-8\" length=\"11\"/>"},
    {"InvalidUtf8IsReadAsAnsi", " <a v='\xE9\x80'/>", true, u"\u00e9\u20ac",
     "<read encoding=\"\" length=\"12\"/>\n<utf8_detection/>"},
    {"ValidUtf8WithoutHintIsDetected", " <a v='\xC3\xA9'/>", true, u"\u00e9",
     "<read encoding=\"UTF-8\" length=\"12\"/>\n<utf8_detection/>"},
    {"DeclaredWindows1251", "<?xml version=\"1.0\" encoding=\"windows-1251\"?><a v='\xC0\xFF'/>", true,
     u"\u0410\u044f", "<read encoding=\"windows-1251\""},
    {"Latin1InAnyCase", "<?xml version='1.0' encoding='LaTiN1'?><a v='\x80\xE9'/>", true, u"\u0080\u00e9",
     ""},
    {"DeclaredShiftJis", "<?xml version=\"1.0\" encoding=\"Shift_JIS\"?><a v='\x82\xA0'/>", true, u"\u3042",
     ""},
    {"UnknownEncodingIsAnsi", "<?xml version=\"1.0\" encoding=\"x-nothing\"?><a v='\x80'/>", true, u"\u20ac",
     ""},
    {"HtmlMetaCharset",
     "<html><head><title>t</title><meta http-equiv=\"content-type\" content=\"text/html; "
     "charset=windows-1251\">"
     "</head><body/></html>",
     false, u"", "<read encoding=\"windows-1251\""},
    {"Utf16LeWithMark", "\xFF\xFE" + Utf16Bytes(u"<a v='\u00e9\u4e2d'/>", false), true, u"\u00e9\u4e2d",
     "<bom/>\n<read encoding=\"UTF-16LE\" length=\"11\"/>"},
    {"Utf16BeWithMarkIsSwapped", "\xFE\xFF" + Utf16Bytes(u"<a v='\u00e9\u4e2d'/>", true), true,
     u"\u00e9\u4e2d", "<bom/>\n<read encoding=\"UTF-16BE\" length=\"11\"/>\n<endian_swap/>"},
    {"NulBytesAreDropped", std::string("<a\0 v='1'\0/>\0", 13), true, u"1", "<nulls_removed count=\"3\"/>"},
    {"NulUnitsAreDropped", "\xFF\xFE" + Utf16Bytes(std::u16string(u"<a v='1'/>\0", 11), false), true, u"1",
     "<nulls_removed count=\"1\"/>"},
    {"MarkWinsOverDeclaration", "\xEF\xBB\xBF<?xml version='1.0' encoding='windows-1251'?><a v='\xC3\xA9'/>",
     true, u"\u00e9", "<read encoding=\"UTF-8\""},
};

INSTANTIATE_TEST_SUITE_P(Xml, Encodings, testing::ValuesIn(kEncodings), CaseName());

TEST(XmlFile, MarkAndNoMarkLoadTheSameText) {
  XmlDocument with, without;
  ASSERT_TRUE(with.LoadBytes("\xEF\xBB\xBF<a v='\xC3\xA9'>x</a>"));
  ASSERT_TRUE(without.LoadBytes("<a v='\xC3\xA9'>x</a>"));
  // The mark is not part of the text, otherwise the first text would be one unit longer. Only the
  // result text tells the two files apart.
  EXPECT_EQ(with.GetText(), without.GetText());
  EXPECT_NE(U8(with.GetResultText()).find("<bom/>"), std::string::npos);
  EXPECT_EQ(U8(without.GetResultText()).find("<bom/>"), std::string::npos);
}

// One document reused for every kind of file, in turn and after a large one, must load exactly what a
// fresh document loads: the text buffer and the result text are kept between loads.
TEST(XmlFile, ReusedDocumentLoadsLikeAFreshOne) {
  XmlDocument reused;
  // The large document comes first so that the kept buffer is longer than any later text; units
  // left over from it would show up in the comparisons.
  reused.LoadBytes("<big>" + std::string(100000, 'x') + "</big>");
  // In the second pass the first row follows the last one instead of the large document, so it is
  // also loaded after a small file of another kind.
  for (int pass = 0; pass < 2; ++pass) {
    for (const EncodingCase& c : kEncodings) {
      SCOPED_TRACE(c.name);
      XmlDocument fresh;
      EXPECT_EQ(reused.LoadBytes(c.bytes), fresh.LoadBytes(c.bytes));
      EXPECT_EQ(U8(reused.GetText()), U8(fresh.GetText()));
      EXPECT_EQ(U8(reused.GetResultText()), U8(fresh.GetResultText()));
    }
  }
}

// The load's own records come first, then the parser's, however the result text is reached.
TEST(XmlFile, ResultTextOrderAfterLoad) {
  // In <a><b></a> the tag of b starts at offset 3, and the end tag that shows b was never closed
  // starts at 6.
  const std::string expected =
      "<read encoding=\"UTF-8\" length=\"10\"/>\r\n"
      "<converted_to encoding=\"UTF-16\" length=\"10\"/>\r\n"
      "<unended_start_tag tagname=\"b\" offset=\"3\" offset2=\"6\"/>\r\n";
  XmlDocument doc;
  EXPECT_FALSE(doc.LoadBytes("<a><b></a>"));
  // The document is moved before its result text is first asked for, and the text is then read
  // twice: the move must not lose the parser's records, and the second read must not add them
  // again.
  XmlDocument moved = std::move(doc);
  EXPECT_EQ(U8(moved.GetResultText()), expected);
  EXPECT_EQ(U8(moved.GetResultText()), expected);

  ASSERT_TRUE(moved.LoadBytes(" <a/>"));
  EXPECT_EQ(U8(moved.GetResultText()),
            "<read encoding=\"UTF-8\" length=\"5\"/>\r\n<utf8_detection/>\r\n"
            "<converted_to encoding=\"UTF-16\" length=\"5\"/>\r\n");
  // SetText takes text that is already UTF-16, so nothing is read or converted and the records of
  // the previous load are gone.
  ASSERT_TRUE(moved.SetText(u"<a/>"));
  EXPECT_EQ(U8(moved.GetResultText()), "");
}

TEST(XmlFile, HtmlMetaCharsetConvertsTheDocument) {
  XmlDocument doc;
  // Byte E1 is U+0410 in KOI8-R but U+00E1 in windows-1252, so the value shows which table was
  // used. It stands in the body, after the meta element, and so checks that the charset holds for
  // the rest of the document.
  doc.LoadBytes(
      "<html><head><meta http-equiv=\"Content-Type\" content=\"text/html; charset=koi8-r\"/></head>"
      "<body x='\xE1'/></html>");
  EXPECT_NE(doc.GetText().find(u"x='\u0410'"), std::u16string::npos);
}

TEST(XmlFile, SystemAnsiCodePageIsAPlatformValue) {
  // The code page is a setting of the whole process, not of one document. The test checks the
  // starting value before it changes anything.
  ASSERT_EQ(SystemAnsiCodePage(), 1252);
  ASSERT_TRUE(SetSystemAnsiCodePage(1251));
  XmlDocument doc;
  // The leading space avoids the assumption of UTF-8 that a first < brings. A lone C0 is not valid
  // UTF-8, so the text falls back to the ANSI code page, where 1251 maps C0 to U+0410.
  doc.LoadBytes(" <a v='\xC0'/>");
  ASSERT_TRUE(doc.FindElement(u"a"));
  EXPECT_EQ(doc.GetAttribute(u"v"), u"\u0410");
  EXPECT_FALSE(SetSystemAnsiCodePage(1200));  // not an 8-bit code page
  EXPECT_EQ(SystemAnsiCodePage(), 1251);
  // Other tests, such as the row InvalidUtf8IsReadAsAnsi, expect 1252, so the setting has to be
  // put back.
  ASSERT_TRUE(SetSystemAnsiCodePage(1252));
}

TEST(XmlFile, MalformedFileGivesFalseButKeepsItsText) {
  TempDir dir;
  const struct {
    const char* name;
    const char* bytes;
  } cases[] = {{"unended", "<a><b></a>"},
               {"sibling", "<a/><b/>"},
               {"declaration", "<?xml version='1.0'?>"},
               {"empty", ""}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    auto path = dir.path() / c.name;
    ASSERT_TRUE(WriteFileAtomic(path, c.bytes));
    XmlDocument doc;
    EXPECT_FALSE(doc.LoadFile(path));
    // The samples are plain ASCII, so the text read back as UTF-8 must equal the bytes of the
    // file, even where there is no root element or no content at all.
    EXPECT_EQ(U8(doc.GetText()), c.bytes);
  }
}

// Load -> save -> load keeps the text and the file's mark (or its absence) for every kind of file.
TEST(XmlFile, RoundTripKeepsTextAndMark) {
  // The sample holds a character of two UTF-8 bytes, one of three and one outside the basic plane
  // that takes a surrogate pair, along with CR LF line ends that must come back unchanged.
  const std::u16string text = u"<r v=\"\u00e9\u4e2d\U0001F600\">\r\n<x/>\r\n</r>\r\n";
  const std::string utf8 = WideToUtf8(text);
  const struct {
    const char* name;
    std::string bytes;
  } cases[] = {
      {"none", utf8},
      {"utf8", "\xEF\xBB\xBF" + utf8},
      {"utf16le", "\xFF\xFE" + Utf16Bytes(text, false)},
      {"utf16be", "\xFE\xFF" + Utf16Bytes(text, true)},
  };
  // Each of the four cases writes an original and a saved copy here, which gives the eight files
  // counted at the end.
  TempDir dir;
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    auto original = dir.path() / (std::string(c.name) + ".xml");
    auto saved = dir.path() / (std::string(c.name) + "-saved.xml");
    ASSERT_TRUE(WriteFileAtomic(original, c.bytes));
    XmlDocument doc;
    ASSERT_TRUE(doc.LoadFile(original)) << U8(doc.GetResultText());
    ASSERT_EQ(doc.GetText(), text);
    ASSERT_TRUE(doc.SaveFile(saved)) << U8(doc.GetResultText());
    std::string bytes;
    ASSERT_TRUE(ReadFileBytes(saved, bytes));
    // Comparing raw bytes covers what the text alone cannot show: the mark or its absence, and the
    // byte order, since a big-endian file must be swapped back on saving.
    EXPECT_EQ(bytes, c.bytes);
    XmlDocument again;
    ASSERT_TRUE(again.LoadFile(saved));
    EXPECT_EQ(again.GetText(), text);
  }
  // Nothing but the files themselves is left behind.
  EXPECT_EQ(std::distance(std::filesystem::directory_iterator(dir.path()), {}), 8);
}

TEST(XmlFile, SaveUsesTheDeclaredEncoding) {
  TempDir dir;
  auto path = dir.path() / "out.xml";
  struct Case {
    const char* name;
    const char16_t* text;
    std::string bytes;
    const char* record;
  };
  const Case cases[] = {
      {"NewDocumentIsUtf8WithoutMark", u"<?xml version=\"1.0\" encoding=\"UTF-8\"?>\r\n<a v=\"\u00e9\"/>\r\n",
       "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\r\n<a v=\"\xC3\xA9\"/>\r\n",
       "<write encoding=\"UTF-8\" length=\"53\"/>"},
      {"NoDeclarationIsUtf8", u"<a v=\"\u00e9\"/>", "<a v=\"\xC3\xA9\"/>",
       "<converted_from encoding=\"UTF-16\" length=\"10\"/>"},
      {"Windows1251", u"<?xml version='1.0' encoding='windows-1251'?><a v='\u0410'/>",
       "<?xml version='1.0' encoding='windows-1251'?><a v='\xC0'/>", "<write encoding=\"windows-1251\""},
      {"LossIsRecorded", u"<?xml version='1.0' encoding='windows-1252'?><a v='\u0416\U0001F600'/>",
       "<?xml version='1.0' encoding='windows-1252'?><a v='?"
       "?'/>",
       "<conversion_loss/>"},
      {"Utf16GetsItsMark", u"<?xml version='1.0' encoding='utf-16'?><a/>",
       "\xFF\xFE" + Utf16Bytes(u"<?xml version='1.0' encoding='utf-16'?><a/>", false),
       "<write encoding=\"utf-16\""},
      {"EmptyTextWritesNothing", u"", "", "<write encoding=\"UTF-8\" length=\"0\"/>"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    XmlDocument doc;
    // The result is ignored because the empty text of the last row is not well formed, yet it must
    // still save. All rows share one path, so each save replaces the previous file, and the last
    // has to leave it with no bytes.
    doc.SetText(c.text);
    ASSERT_TRUE(doc.SaveFile(path));
    std::string bytes;
    ASSERT_TRUE(ReadFileBytes(path, bytes));
    EXPECT_EQ(bytes, c.bytes);
    EXPECT_NE(U8(doc.GetResultText()).find(c.record), std::string::npos) << U8(doc.GetResultText());
  }
}

TEST(XmlFile, SaveAfterUtf16LoadKeepsUtf16) {
  XmlDocument doc;
  // The text has no declaration, which would mean UTF-8 for a document made by SetText. The
  // encoding it was loaded with has to win, also after the text has been edited.
  ASSERT_TRUE(doc.LoadBytes("\xFF\xFE" + Utf16Bytes(u"<a/>", false)));
  ASSERT_TRUE(doc.FindElement(u"a"));
  ASSERT_TRUE(doc.SetAttribute(u"v", u"\u00e9"));
  TempDir dir;
  ASSERT_TRUE(doc.SaveFile(dir.path() / "a.xml"));
  std::string bytes;
  ASSERT_TRUE(ReadFileBytes(dir.path() / "a.xml", bytes));
  EXPECT_EQ(bytes, "\xFF\xFE" + Utf16Bytes(u"<a v=\"\u00e9\"/>", false));
}

TEST(XmlFile, FileErrors) {
  TempDir dir;
  XmlDocument doc;
  ASSERT_TRUE(doc.SetText(u"<a/>"));
  EXPECT_FALSE(doc.LoadFile(dir.path() / "missing.xml"));
  EXPECT_EQ(U8(doc.GetResultText()), "<file_error msg=\"No such file or directory\" n=\"2\"/>\r\n");
  // A failed load does not fall back to the earlier document: its text and its elements are both
  // gone.
  EXPECT_TRUE(doc.GetText().empty());
  EXPECT_FALSE(doc.FindElement(u"a"));

  // The failed load emptied the document, so it needs a text again before saving can be tried.
  ASSERT_TRUE(doc.SetText(u"<a/>"));
  EXPECT_FALSE(doc.SaveFile(dir.path() / "no-such-folder" / "a.xml"));
  EXPECT_NE(U8(doc.GetResultText()).find("<file_error msg=\"No such file or directory\" n=\"2\"/>"),
            std::string::npos);
  EXPECT_FALSE(doc.LoadFile(dir.path()));  // a folder cannot be read
  EXPECT_NE(U8(doc.GetResultText()).find("n=\"21\""), std::string::npos);
}

TEST(XmlFile, FailedSaveKeepsTheOldFile) {
  TempDir dir;
  auto path = dir.path() / "a.xml";
  ASSERT_TRUE(WriteFileAtomic(path, "<old/>"));
  // A folder where the new file would go makes the final rename fail.
  std::filesystem::create_directory(dir.path() / "folder");
  XmlDocument doc;
  doc.SetText(u"<new/>");
  EXPECT_FALSE(doc.SaveFile(dir.path() / "folder"));
  std::string bytes;
  ASSERT_TRUE(ReadFileBytes(path, bytes));
  EXPECT_EQ(bytes, "<old/>");
  // The two entries are a.xml and folder. A temporary file left behind by the failed save would
  // make three.
  EXPECT_EQ(std::distance(std::filesystem::directory_iterator(dir.path()), {}), 2);
}

TEST(XmlFile, OversizedInputIsRefused) {
  // One byte over the limit. The input must be refused as a whole, with no shortened text kept.
  std::string bytes(XmlDocument::kMaxFileBytes + 1, ' ');
  bytes[0] = '<';
  XmlDocument doc;
  EXPECT_FALSE(doc.LoadBytes(bytes));
  EXPECT_NE(U8(doc.GetResultText()).find("<file_error msg=\"File too large\" n=\"27\"/>"), std::string::npos);
  EXPECT_TRUE(doc.GetText().empty());
}

// A pipe says nothing of its size: the reader grows its buffer until the writer is done.
TEST(XmlFile, PipeIsReadWhole) {
  TempDir dir;
  const std::filesystem::path fifo = dir.path() / "pipe.xml";
  ASSERT_EQ(::mkfifo(fifo.c_str(), 0600), 0);
  std::string bytes = "<r>";
  while (bytes.size() < 300000) bytes += "<e v=\"" + std::to_string(bytes.size()) + "\"/>";
  bytes += "</r>";
  // Opening a pipe for reading waits until someone opens it for writing, and the other way round,
  // so writer and reader need separate threads.
  std::thread writer([&] {
    std::ofstream out(fifo, std::ios::binary);
    out.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
  });
  XmlDocument doc;
  // The result is kept in a variable and checked after the join. Leaving the test while the thread
  // is still joinable would end the whole program.
  const bool loaded = doc.LoadFile(fifo);
  writer.join();
  EXPECT_TRUE(loaded);
  EXPECT_EQ(U8(doc.GetText()), bytes);
}

TEST(XmlFile, EndlessDeviceStopsAtTheBound) {
  if (!std::filesystem::exists("/dev/zero")) GTEST_SKIP();
  XmlDocument doc;
  // The device delivers zero bytes without end, so no end of file ever stops the reader; the size
  // limit has to do it, with the same error number as for oversized input.
  EXPECT_FALSE(doc.LoadFile("/dev/zero"));
  EXPECT_NE(U8(doc.GetResultText()).find("n=\"27\""), std::string::npos);
}

}  // namespace
