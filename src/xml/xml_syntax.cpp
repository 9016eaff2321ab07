#include "xml/xml_syntax_p.h"

#include <algorithm>

#include "base/text.h"

namespace xml_syntax {
namespace {

// Decodes the reference at value[i] == '&'. Returns the units consumed, or 0 to keep the '&' literal.
size_t DecodeOne(std::u16string_view value, size_t i, std::u16string& out) {
  size_t j = i + 1;
  if (j < value.size() && value[j] == u'#') {
    ++j;
    int base = 10;
    if (j < value.size() && (value[j] == u'x' || value[j] == u'X')) {
      base = 16;
      ++j;
    }
    size_t digits_begin = j;
    char32_t cp = 0;
    for (; j < value.size(); ++j) {
      int d = base == 16 ? HexDigitValue(value[j])
                         : (value[j] >= u'0' && value[j] <= u'9' ? value[j] - u'0' : -1);
      if (d < 0) break;
      cp = cp * base + d;
      if (cp > 0x10FFFF) return 0;
    }
    if (j == digits_begin || j >= value.size() || value[j] != u';') return 0;
    // NUL and lone surrogates would corrupt the text; they stay as written.
    if (cp == 0 || (cp >= 0xD800 && cp <= 0xDFFF)) return 0;
    AppendUtf16(out, cp);
    return j + 1 - i;
  }
  size_t name_begin = j;
  for (; j < value.size() && j - name_begin <= 9; ++j) {
    if (value[j] == u';' || value[j] >= 0x80) break;
  }
  if (j >= value.size() || value[j] != u';' || j == name_begin || j - name_begin > 9) return 0;
  char32_t cp = LookUpEntity(value.substr(name_begin, j - name_begin));
  if (cp == 0) return 0;
  AppendUtf16(out, cp);
  return j + 1 - i;
}

}  // namespace

size_t TagNameLength(std::u16string_view tag) {
  size_t i = 1;
  while (i < tag.size() && !IsSpace(tag[i]) && tag[i] != u'/' && tag[i] != u'>') ++i;
  return i - 1;
}

std::u16string DecodeReferences(std::u16string_view value) {
  const size_t amp = xml_scan::Find(value.data(), 0, value.size(), u'&');
  if (amp == value.size()) return std::u16string(value);
  std::u16string out(value.substr(0, amp));
  out.reserve(value.size());
  for (size_t i = amp; i < value.size();) {
    if (value[i] == u'&') {
      size_t used = DecodeOne(value, i, out);
      if (used > 0) {
        i += used;
        continue;
      }
    }
    out.push_back(value[i++]);
  }
  return out;
}

void AppendEscapedAttribute(std::u16string& out, std::u16string_view value) {
  for (size_t i = 0; i < value.size(); ++i) {
    const char16_t c = value[i];
    switch (c) {
      case u'&':
        out += u"&amp;";
        continue;
      case u'<':
        out += u"&lt;";
        continue;
      case u'>':
        out += u"&gt;";
        continue;
      case u'\'':
        out += u"&apos;";
        continue;
      case u'"':
        out += u"&quot;";
        continue;
      default:
        break;
    }
    // A reader normalises a raw tab or line end in an attribute to a blank; only a reference keeps it.
    // DEL and the C1 controls are allowed, but as references they stay visible in the file.
    if (c == u'\t' || c == u'\n' || c == u'\r' || (c >= 0x7F && c <= 0x9F)) {
      out += u"&#" + IntToWide(c) + u";";
      continue;
    }
    // XML 1.0 cannot carry the other C0 controls, U+FFFE and U+FFFF or half a surrogate pair, neither
    // raw nor as a reference: they are written as '?', as a save writes what its encoding cannot hold.
    const bool high = c >= 0xD800 && c <= 0xDBFF;
    const bool paired = high && i + 1 < value.size() && value[i + 1] >= 0xDC00 && value[i + 1] <= 0xDFFF;
    if (c < 0x20 || c == 0xFFFE || c == 0xFFFF || (c >= 0xD800 && c <= 0xDFFF && !paired)) {
      out.push_back(u'?');
      continue;
    }
    out.push_back(c);
    if (paired) out.push_back(value[++i]);
  }
}

}  // namespace xml_syntax
