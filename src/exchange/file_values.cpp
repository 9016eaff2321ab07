/*
 * Converts between XML attributes and checked values. Number parses an integer strictly and
 * NumberIn adds a range; Text refuses undisplayable characters and then cuts to length. An empty
 * optional means refused, which callers must keep apart from 0 or an empty text.
 */
#include <charconv>
#include <string>

#include "base/text.h"
#include "exchange/file_values_p.h"
#include "xml/xml_document.h"

namespace file_values {

std::optional<int> Number(const XmlDocument& xml, std::u16string_view name) {
  const std::u16string text = xml.GetAttribute(name);
  if (text.empty()) return 0;
  // The longest int, -2147483648, has 11 characters, so this bounds the copy below without losing
  // a number written without leading zeros.
  if (text.size() > 12) return std::nullopt;
  std::string ascii;
  for (char16_t c : text) {
    if (c != u'-' && (c < u'0' || c > u'9')) return std::nullopt;
    ascii.push_back(static_cast<char>(c));
  }
  int value = 0;
  const char* end = ascii.data() + ascii.size();
  const auto [at, error] = std::from_chars(ascii.data(), end, value);
  // A misplaced minus stops the parse early: "1-2" leaves `at` before `end`. A lone "-" and
  // 9999999999 come back with an error.
  if (error != std::errc() || at != end) return std::nullopt;
  return value;
}

std::optional<int> NumberIn(const XmlDocument& xml, std::u16string_view name, int minimum, int maximum) {
  const std::optional<int> value = Number(xml, name);
  if (!value || *value < minimum || *value > maximum) return std::nullopt;
  return value;
}

bool IsStorableText(std::u16string_view text) {
  for (size_t i = 0; i < text.size(); ++i) {
    const char16_t c = text[i];
    if (c == 0xFFFD) return false;
    if (c < 0x20 || (c >= 0x7F && c <= 0x9F)) return false;
    if (c >= 0xDC00 && c <= 0xDFFF) return false;  // a low half without its high half
    if (c >= 0xD800 && c <= 0xDBFF) {
      if (i + 1 == text.size() || text[i + 1] < 0xDC00 || text[i + 1] > 0xDFFF) return false;
      // Steps over the low half just checked, which the next round would refuse as a lone one.
      ++i;
    }
  }
  return true;
}

std::optional<std::u16string> Text(const XmlDocument& xml, std::u16string_view name) {
  std::u16string text = xml.GetAttribute(name);
  // Checked before the cut, so a bad character beyond the limit still refuses the whole text.
  if (!IsStorableText(text)) return std::nullopt;
  CutText(text);
  return text;
}

void CutText(std::u16string& text) {
  if (text.size() <= kMaxTextUnits) return;
  text.resize(kMaxTextUnits);
  // A cut between the halves of a surrogate pair would leave half a character.
  if (!text.empty() && text.back() >= 0xD800 && text.back() <= 0xDBFF) text.pop_back();
}

std::u16string Decimal(int value) {
  return IntToWide(value);
}

bool AddWith(XmlDocument& xml, std::u16string_view name,
             std::initializer_list<std::pair<std::u16string_view, std::u16string>> attributes) {
  if (!xml.AddElement(name)) return false;
  // When an attribute is refused, the element stays in the document with the attributes set before
  // it.
  for (const auto& [attribute, value] : attributes)
    if (!xml.SetAttribute(attribute, value)) return false;
  return true;
}

}  // namespace file_values
