// Bytes <-> text for XmlDocument: byte-order marks, the declared encoding, the lenient UTF-8 test, NUL
// removal, UTF-16BE swapping, code-page conversion, and the atomic file write.
#include <errno.h>
#include <fcntl.h>
#include <string.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cstring>

#include "base/files.h"
#include "base/text.h"
#include "xml/code_page.h"
#include "xml/xml_document_p.h"
#include "xml/xml_syntax_p.h"

using Record = XmlDocument::Record;

namespace {

bool EqualsIgnoringCase(std::u16string_view a, std::u16string_view b) {
  if (a.size() != b.size()) return false;
  for (size_t i = 0; i < a.size(); ++i) {
    if (AsciiToLower(a[i]) != AsciiToLower(b[i])) return false;
  }
  return true;
}

// The charset named in a meta tag's content attribute, e.g. "text/html; charset=windows-1251".
std::u16string CharsetOfContent(std::u16string_view content) {
  std::u16string lower = AsciiLower(content);
  size_t at = lower.find(u"charset");
  if (at == std::u16string::npos) return {};
  size_t i = at + 7;
  while (i < content.size() && xml_syntax::IsSpace(content[i])) ++i;
  if (i >= content.size() || content[i] != u'=') return {};
  ++i;
  while (i < content.size() && (xml_syntax::IsSpace(content[i]) || content[i] == u'"' || content[i] == u'\''))
    ++i;
  size_t begin = i;
  while (i < content.size() && !xml_syntax::IsSpace(content[i]) && content[i] != u';' && content[i] != u'"' &&
         content[i] != u'\'')
    ++i;
  return std::u16string(content.substr(begin, i - begin));
}

// True when "<html" appears in any case: only an HTML document can name its charset in a meta tag.
bool MentionsHtml(std::string_view bytes) {
  for (size_t at = bytes.find('<'); at != std::string_view::npos; at = bytes.find('<', at + 1)) {
    std::string_view word = bytes.substr(at + 1, 4);
    if (word.size() == 4 && (word[0] | 0x20) == 'h' && (word[1] | 0x20) == 't' && (word[2] | 0x20) == 'm' &&
        (word[3] | 0x20) == 'l')
      return true;
  }
  return false;
}

bool LenientUtf8(std::string_view bytes) {
  const auto* s = reinterpret_cast<const unsigned char*>(bytes.data());
  size_t n = bytes.size();
  for (size_t i = 0; i < n;) {
    unsigned char b = s[i];
    if (b < 0x80) {
      ++i;
      continue;
    }
    size_t follow = !(b & 0x20) ? 1 : !(b & 0x10) ? 2 : !(b & 0x08) ? 3 : 0;
    if (follow == 0) return false;
    for (size_t k = 1; k <= follow; ++k) {
      if (i + k >= n || s[i + k] < 0x80) return false;
    }
    i += follow + 1;
  }
  return true;
}

std::u16string ErrorMessage(int error) {
  char buffer[256];
  const char* message = strerror_r(error, buffer, sizeof buffer);  // GNU form: may return a static text
  std::string_view text(message);
  text = text.substr(0, text.find_first_of("\r\n"));
  return Utf8ToWide(text);
}

}  // namespace

class XmlFileCodec {
 public:
  static std::u16string DeclaredEncoding(std::u16string_view text, const XmlDocument* parsed);
  static bool Load(XmlDocument& doc, std::string_view bytes);
  static void FileError(XmlDocument& doc, int error) {
    doc.AddResult(u"file_error", {{u"msg", ErrorMessage(error)}, {u"n", IntToWide(error)}});
  }
  static void Clear(XmlDocument& doc) {
    doc.text_.clear();
    doc.Parse();
  }

 private:
  // What a file's first bytes say: a byte-order mark, how long it is, and the code unit after it.
  struct ByteOrderMark {
    size_t length = 0;  // 0: no mark
    size_t unit = 1;    // bytes per code unit of the text
    bool big_endian = false;
    uint32_t file_flag = 0;  // the DocFlags bit a save turns back into the same mark
    std::u16string_view encoding;
  };
  static ByteOrderMark SniffByteOrderMark(std::string_view bytes);
  // The encoding a file without a mark names in its declaration or HTML head; "UTF-8" for other markup;
  // empty when the bytes do not say.
  static std::u16string EncodingOfUnmarkedFile(std::string_view bytes);
  // The text after a UTF-16 mark, without its NUL units.
  static void DecodeUtf16(std::string_view body, bool big_endian, std::u16string& text,
                          XmlDocument::LoadNote& note);
  // 8-bit text in `encoding`, without its NUL bytes; with `known` false the bytes pick UTF-8 when they
  // read as UTF-8, and the system code page otherwise.
  static void DecodeBytes(std::string_view body, bool known, std::u16string& encoding, std::u16string& text,
                          XmlDocument::LoadNote& note);
  static std::u16string MetaCharset(const XmlDocument& doc);
  static std::u16string_view NameOf(const XmlDocument& doc, uint32_t r) {
    const Record& rec = (*doc.index_)[r];
    std::u16string_view tag = std::u16string_view(doc.text_).substr(rec.start, rec.StartTagLength());
    return tag.substr(1, xml_syntax::TagNameLength(tag));
  }
  static std::u16string AttributeOf(const XmlDocument& doc, uint32_t r, std::u16string_view name) {
    const Record& rec = (*doc.index_)[r];
    std::u16string_view tag = std::u16string_view(doc.text_).substr(rec.start, rec.StartTagLength());
    xml_syntax::AttributeSpan span;
    if (!xml_syntax::FindAttribute(tag, name, &span)) return {};
    return xml_syntax::DecodeReferences(tag.substr(span.value_begin, span.value_end - span.value_begin));
  }
};

std::u16string XmlFileCodec::MetaCharset(const XmlDocument& doc) {
  const XmlDocument::Index& index = *doc.index_;
  auto child_named = [&](uint32_t parent, std::u16string_view name) -> uint32_t {
    for (uint32_t r = index[parent].first_child; r != 0; r = index[r].next_sibling) {
      if (EqualsIgnoringCase(NameOf(doc, r), name)) return r;
    }
    return 0;
  };
  uint32_t html = child_named(0, u"html");
  uint32_t head = html ? child_named(html, u"head") : 0;
  if (head == 0) return {};
  // Every element under head: meta tags written without "/>" nest inside each other until </head>.
  for (uint32_t r = index[head].first_child; r != 0;) {
    if (EqualsIgnoringCase(NameOf(doc, r), u"meta") &&
        EqualsIgnoringCase(AttributeOf(doc, r, u"http-equiv"), u"Content-Type")) {
      std::u16string charset = CharsetOfContent(AttributeOf(doc, r, u"content"));
      if (!charset.empty()) return charset;
    }
    if (index[r].first_child != 0) {
      r = index[r].first_child;
      continue;
    }
    while (r != head && index[r].next_sibling == 0) r = index[r].parent;
    if (r == head) break;
    r = index[r].next_sibling;
  }
  return {};
}

std::u16string XmlFileCodec::DeclaredEncoding(std::u16string_view text, const XmlDocument* parsed) {
  if (text.substr(0, 5) == u"<?xml" &&
      (text.size() == 5 || xml_syntax::IsSpace(text[5]) || text[5] == u'?')) {
    size_t end = text.find(u"?>");
    std::u16string_view declaration = text.substr(0, end);
    xml_syntax::AttributeSpan span;
    if (xml_syntax::FindAttribute(declaration, u"encoding", &span) && span.value_end > span.value_begin)
      return std::u16string(declaration.substr(span.value_begin, span.value_end - span.value_begin));
  }
  if (parsed) return MetaCharset(*parsed);
  XmlDocument sample;
  sample.SetText(text);
  return MetaCharset(sample);
}

XmlFileCodec::ByteOrderMark XmlFileCodec::SniffByteOrderMark(std::string_view bytes) {
  auto starts = [&](std::string_view mark) { return bytes.substr(0, mark.size()) == mark; };
  if (starts("\xEF\xBB\xBF")) return {3, 1, false, XmlDocument::kUtf8BomFile, u"UTF-8"};
  if (starts("\xFF\xFE")) return {2, 2, false, XmlDocument::kUtf16LeFile, u"UTF-16LE"};
  if (starts("\xFE\xFF")) return {2, 2, true, XmlDocument::kUtf16BeFile, u"UTF-16BE"};
  return {};
}

std::u16string XmlFileCodec::EncodingOfUnmarkedFile(std::string_view bytes) {
  // Only the declaration, or an HTML head, can name the encoding: decode no more of the sample than that.
  std::string_view sample = bytes.substr(0, 1024);
  if (sample.substr(0, 5) == "<?xml") {
    sample = sample.substr(0, sample.find("?>"));
  } else if (!MentionsHtml(sample)) {
    sample = {};
  }
  std::u16string encoding;
  if (!sample.empty()) {
    // A declaration is nearly always ASCII, which widens unit for unit without a heap buffer.
    char16_t ascii[1024];
    size_t n = 0;
    while (n < sample.size() && static_cast<unsigned char>(sample[n]) < 0x80) {
      ascii[n] = static_cast<unsigned char>(sample[n]);
      ++n;
    }
    encoding = n == sample.size() ? DeclaredEncoding({ascii, n}, nullptr)
                                  : DeclaredEncoding(MultiByteToWide(kCodePageUtf8, sample), nullptr);
  }
  if (encoding.empty() && !bytes.empty() && bytes[0] == '<') encoding = u"UTF-8";
  return encoding;
}

void XmlFileCodec::DecodeUtf16(std::string_view body, bool big_endian, std::u16string& text,
                               XmlDocument::LoadNote& note) {
  const size_t units = body.size() / 2;
  if (text.size() < units) text.resize(units);
  const auto* s = reinterpret_cast<const unsigned char*>(body.data());
  size_t n = 0;
  for (size_t i = 0; i < units; ++i) {
    char16_t u = big_endian ? static_cast<char16_t>(s[2 * i] << 8 | s[2 * i + 1])
                            : static_cast<char16_t>(s[2 * i] | s[2 * i + 1] << 8);
    text[n] = u;
    n += u != 0;
  }
  text.resize(n);
  note.nulls = units - n;
  note.endian_swap = big_endian;
}

void XmlFileCodec::DecodeBytes(std::string_view body, bool known, std::u16string& encoding,
                               std::u16string& text, XmlDocument::LoadNote& note) {
  std::string without_nulls;
  if (std::memchr(body.data(), 0, body.size()) != nullptr) {
    without_nulls.reserve(body.size());
    for (char c : body) {
      if (c != 0) without_nulls.push_back(c);
    }
    note.nulls = body.size() - without_nulls.size();
    body = without_nulls;
  }
  if (!known && LenientUtf8(body)) encoding = u"UTF-8";
  note.utf8_detection = !known;
  // The alias table is not needed for the usual name.
  int code_page = EqualsIgnoringCase(encoding, u"UTF-8") ? kCodePageUtf8 : CodePageFromEncodingName(encoding);
  MultiByteToWide(code_page, body, &text);
  note.converted = true;
  note.converted_length = text.size();
}

bool XmlFileCodec::Load(XmlDocument& doc, std::string_view bytes) {
  if (bytes.size() > XmlDocument::kMaxFileBytes) {
    FileError(doc, EFBIG);
    Clear(doc);
    return false;
  }
  const ByteOrderMark mark = SniffByteOrderMark(bytes);
  doc.doc_flags_ |= mark.file_flag;
  XmlDocument::LoadNote& note = doc.load_note_;
  note = {};
  note.bom = mark.length > 0;
  // The text is built in the document's own buffer, which survives from load to load; one far larger
  // than this file needs (after a big document) is given back first.
  std::u16string& text = doc.text_;
  if (text.capacity() > 2 * bytes.size() + 4096) std::u16string().swap(text);
  std::u16string encoding(mark.encoding);
  if (mark.length == 0) encoding = EncodingOfUnmarkedFile(bytes);
  const bool known = !encoding.empty();
  const std::string_view body = bytes.substr(mark.length);
  if (mark.unit == 2) {
    DecodeUtf16(body, mark.big_endian, text, note);
  } else {
    DecodeBytes(body, known, encoding, text, note);
  }
  note.read_length = body.size() / mark.unit;
  std::swap(note.encoding, encoding);
  note.pending = true;
  return doc.Parse();
}

bool XmlDocument::LoadBytes(std::string_view bytes) {
  ClearResult();
  doc_flags_ = 0;
  return XmlFileCodec::Load(*this, bytes);
}

bool XmlDocument::LoadFile(const std::filesystem::path& path) {
  ClearResult();
  doc_flags_ = 0;
  bool stream = false;
  int fd = OpenForReading(path, &stream);
  if (fd < 0) {
    XmlFileCodec::FileError(*this, errno);
    XmlFileCodec::Clear(*this);
    return false;
  }
  // Read straight into the buffer, sized from the file where it says; devices and pipes that do not say
  // (or say wrong) grow it as they go.
  std::string bytes;
  struct stat st;
  size_t expected = 0;
  if (::fstat(fd, &st) == 0 && S_ISREG(st.st_mode) && static_cast<size_t>(st.st_size) <= kMaxFileBytes)
    expected = static_cast<size_t>(st.st_size);
  bytes.resize(expected + 1);  // one more, so that the end of the file is seen without a second buffer
  size_t used = 0;
  int error = 0;
  for (;;) {
    if (used == bytes.size()) {
      if (used > kMaxFileBytes) {  // also stops endless devices
        error = EFBIG;
        break;
      }
      bytes.resize(std::min(std::max(bytes.size() * 2, size_t(65536)), kMaxFileBytes + 1));
    }
    const long n = ReadFromStream(fd, stream, bytes.data() + used, bytes.size() - used);
    if (n < 0) {
      error = errno;
      break;
    }
    if (n == 0) break;
    used += static_cast<size_t>(n);
  }
  if (error == 0 && used > kMaxFileBytes) error = EFBIG;
  bytes.resize(used);
  ::close(fd);
  if (error != 0) {
    XmlFileCodec::FileError(*this, error);
    XmlFileCodec::Clear(*this);
    return false;
  }
  return XmlFileCodec::Load(*this, bytes);
}

bool XmlDocument::SaveFile(const std::filesystem::path& path) {
  ClearResult();
  std::string bytes;
  std::u16string encoding;
  int code_page;
  if (doc_flags_ & kUtf8BomFile) {
    bytes = "\xEF\xBB\xBF";
    encoding = u"UTF-8";
    code_page = kCodePageUtf8;
  } else if (doc_flags_ & kUtf16LeFile) {
    bytes = "\xFF\xFE";
    encoding = u"UTF-16LE";
    code_page = kCodePageUtf16Le;
  } else if (doc_flags_ & kUtf16BeFile) {
    bytes = "\xFE\xFF";
    encoding = u"UTF-16BE";
    code_page = kCodePageUtf16Be;
  } else {
    encoding = XmlFileCodec::DeclaredEncoding(text_, this);
    if (encoding.empty()) encoding = u"UTF-8";
    code_page = CodePageFromEncodingName(encoding);
    // UTF-16 without a mark could not be read back (the loader sees 8-bit bytes), so it gets its mark.
    if (code_page == kCodePageUtf16Le) bytes = "\xFF\xFE";
    if (code_page == kCodePageUtf16Be) bytes = "\xFE\xFF";
  }
  size_t units = 0;
  if (!text_.empty()) {
    if (code_page == kCodePageUtf16Le || code_page == kCodePageUtf16Be) {
      bool big = code_page == kCodePageUtf16Be;
      size_t at = bytes.size();
      bytes.resize(at + text_.size() * 2);
      for (char16_t u : text_) {
        bytes[at++] = static_cast<char>(big ? u >> 8 : u & 0xFF);
        bytes[at++] = static_cast<char>(big ? u & 0xFF : u >> 8);
      }
      if (big) AddResult(u"endian_swap", {});
      units = text_.size();
    } else {
      AddResult(u"converted_from", {{u"encoding", u"UTF-16"}, {u"length", IntToWide(text_.size())}});
      bool lost = false;
      std::string converted = WideToMultiByte(code_page, text_, &lost);
      if (lost) AddResult(u"conversion_loss", {});
      units = converted.size();
      bytes += converted;
    }
  }
  // An export names its file on the command line: a FIFO or a terminal there gets the bytes; nothing
  // else but a regular file of the user's own is ever replaced.
  const int error = WriteFileChecked(path, bytes, WriteMode::kReplaceOrStream);
  if (error != 0) {
    XmlFileCodec::FileError(*this, error);
    return false;
  }
  AddResult(u"write", {{u"encoding", encoding}, {u"length", IntToWide(units)}});
  return true;
}
