// Character-level pieces shared by the XML parser, the cursor operations and the file codec: white
// space, the attribute scanner of a start tag, reference decoding and escaping.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

#include "xml/xml_scan_p.h"

namespace xml_syntax {

inline bool IsSpace(char16_t c) {
  return c == u' ' || c == u'\t' || c == u'\r' || c == u'\n';
}

// Character classes for the start-tag walk, one table look-up per unit in the hot loops.
enum : uint8_t { kSpace = 1, kEquals = 2, kSlash = 4, kGreater = 8 };
struct CharClasses {
  uint8_t of[128] = {};
  constexpr CharClasses() {
    of[' '] = of['\t'] = of['\r'] = of['\n'] = kSpace;
    of['='] = kEquals;
    of['/'] = kSlash;
    of['>'] = kGreater;
  }
};
inline constexpr CharClasses kCharClasses{};
inline uint8_t ClassOf(char16_t c) {
  return c < 128 ? kCharClasses.of[c] : 0;
}

// The end of a name that begins at s[j]: the first unit in [j, n) whose class is in `stop`, or n. Names
// are a few units long and repeat, which a plain loop predicts better than a block test.
inline size_t NameEnd(const char16_t* s, size_t j, size_t n, uint8_t stop) {
  while (j < n && !(ClassOf(s[j]) & stop)) ++j;
  return j;
}

// One attribute found in a start tag. value excludes the quotes; token spans the value as written
// (quotes included), or is empty at the end of the name for an attribute written without a value.
struct AttributeSpan {
  size_t name_begin = 0, name_end = 0;
  size_t token_begin = 0, token_end = 0;
  size_t value_begin = 0, value_end = 0;
  bool has_value = false;
};

// Walks the start tag that begins with the '<' at s[begin], attribute by attribute: `name`, `name=value`,
// values in double or single quotes or bare (up to white space or '>'; a '/' right before the closing
// '>' belongs to the tag). The parser and the attribute operations share this one walk, so that they
// always agree on where values and the tag end. on_attribute(span) gets offsets into s and returns true
// to stop. Returns the position of the closing '>', n when the text ends inside the tag, or kStopped.
constexpr size_t kStopped = static_cast<size_t>(-2);

// As ScanStartTag, from the end of the tag name at s[j].
template <typename OnAttribute>
size_t ScanAttributes(const char16_t* s, size_t j, size_t n, OnAttribute&& on_attribute) {
  for (;;) {
    while (j < n && (ClassOf(s[j]) & (kSpace | kSlash))) ++j;
    if (j >= n) return n;
    if (s[j] == u'>') return j;
    AttributeSpan span;
    span.name_begin = j;
    j = NameEnd(s, j, n, kSpace | kEquals | kSlash | kGreater);
    span.name_end = j;
    size_t k = j;
    while (k < n && IsSpace(s[k])) ++k;
    if (k < n && s[k] == u'=') {
      ++k;
      while (k < n && IsSpace(s[k])) ++k;
      span.has_value = true;
      span.token_begin = k;
      if (k < n && (s[k] == u'"' || s[k] == u'\'')) {
        // A constant to look for builds its search vector without a round trip through memory.
        size_t close = s[k] == u'"' ? xml_scan::Find(s, k + 1, n, u'"') : xml_scan::Find(s, k + 1, n, u'\'');
        if (close >= n) return n;
        span.value_begin = k + 1;
        span.value_end = close;
        j = close + 1;
      } else {
        span.value_begin = k;
        while (k < n && !(ClassOf(s[k]) & (kSpace | kGreater))) ++k;
        span.value_end = k;
        if (k < n && s[k] == u'>' && span.value_end > span.value_begin && s[k - 1] == u'/') --span.value_end;
        j = span.value_end;
      }
      span.token_end = j;
    } else {
      span.token_begin = span.token_end = span.value_begin = span.value_end = span.name_end;
    }
    if (span.name_end > span.name_begin && on_attribute(span)) return kStopped;
  }
}

template <typename OnAttribute>
size_t ScanStartTag(const char16_t* s, size_t begin, size_t n, OnAttribute&& on_attribute) {
  return ScanAttributes(s, NameEnd(s, begin + 1, n, kSpace | kSlash | kGreater), n, on_attribute);
}

// The first attribute named `name` (with case) in the start tag `tag` (from its '<' to its '>'), with
// offsets relative to tag. False when there is none.
inline bool FindAttribute(std::u16string_view tag, std::u16string_view name, AttributeSpan* found) {
  const char16_t* s = tag.data();
  return ScanStartTag(s, 0, tag.size(), [&](const AttributeSpan& span) {
           if (std::u16string_view(s + span.name_begin, span.name_end - span.name_begin) != name)
             return false;
           *found = span;
           return true;
         }) == kStopped;
}

// Length of the tag name that follows the '<' at tag[0]: up to white space, '/' or '>'.
size_t TagNameLength(std::u16string_view tag);

// Decodes character references (decimal and hexadecimal) and the entity names of the table; anything
// else stays literal.
std::u16string DecodeReferences(std::u16string_view value);

// Code point of an entity name (without '&' and ';'), by the table's case rule; 0 when unknown.
char32_t LookUpEntity(std::u16string_view name);

// Number of names in the entity table (for tests).
size_t EntityCount();

// Escapes & < > ' " for an attribute value, and writes tab, line feed, carriage return, DEL and the C1
// controls as character references; what XML 1.0 cannot hold at all (the other C0 controls, U+FFFE,
// U+FFFF, an unpaired surrogate) becomes '?'.
void AppendEscapedAttribute(std::u16string& out, std::u16string_view value);

}  // namespace xml_syntax
