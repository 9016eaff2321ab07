/*
 * Decodes the whole input to UTF-16, then splits it into sections and entries in one pass; lookups
 * scan those lists in file order. Trimming, unquoting and cutting happen while parsing, so a
 * lookup returns the stored value as it is. Load and Parse replace the earlier content, so a
 * pointer from FindSection must not be used after either.
 */
#include "catalogue/ini_file.h"

#include "base/files.h"
#include "base/text.h"
#include "xml/code_page.h"

namespace {
bool IsBlank(char16_t c) {
  return c == u' ' || c == u'\t' || c == u'\v' || c == u'\f';
}

std::u16string_view Trim(std::u16string_view text) {
  while (!text.empty() && IsBlank(text.front())) text.remove_prefix(1);
  while (!text.empty() && IsBlank(text.back())) text.remove_suffix(1);
  return text;
}

bool EqualsIgnoringAsciiCase(std::u16string_view a, std::u16string_view b) {
  if (a.size() != b.size()) return false;
  for (size_t i = 0; i < a.size(); ++i) {
    if (AsciiToLower(a[i]) != AsciiToLower(b[i])) return false;
  }
  return true;
}

std::u16string DecodeUtf16(std::string_view bytes, bool big_endian) {
  std::u16string out;
  out.reserve(bytes.size() / 2);
  for (size_t i = 0; i + 1 < bytes.size(); i += 2) {  // an odd last byte is no character
    // The casts keep bytes from 0x80 up from being sign-extended into the other half. Big-endian
    // 4E 2D gives hi 0x4E and lo 0x2D, so U+4E2D.
    auto lo = static_cast<unsigned char>(bytes[big_endian ? i + 1 : i]);
    auto hi = static_cast<unsigned char>(bytes[big_endian ? i : i + 1]);
    out.push_back(static_cast<char16_t>(lo | (hi << 8)));
  }
  return out;
}

// Cuts to kIniValueMax units without leaving half of a surrogate pair at the end.
std::u16string CutValue(std::u16string_view value) {
  if (value.size() <= kIniValueMax) return std::u16string(value);
  size_t n = kIniValueMax;
  // When the last unit kept is a high surrogate its partner would be cut off, so 258 units stay
  // instead of 259.
  if (value[n - 1] >= 0xD800 && value[n - 1] <= 0xDBFF) --n;
  return std::u16string(value.substr(0, n));
}

std::u16string_view Unquote(std::u16string_view value) {
  // The minimum of two keeps a lone quote as a value. One pair is removed, and blanks inside it
  // survive because trimming came before.
  if (value.size() >= 2 && (value.front() == u'"' || value.front() == u'\'') &&
      value.back() == value.front()) {
    return value.substr(1, value.size() - 2);
  }
  return value;
}
}  // namespace

std::u16string DecodeIniText(std::string_view bytes) {
  auto starts = [&](std::string_view mark) { return bytes.substr(0, mark.size()) == mark; };
  if (starts("\xFF\xFE")) return DecodeUtf16(bytes.substr(2), false);
  if (starts("\xFE\xFF")) return DecodeUtf16(bytes.substr(2), true);
  if (starts("\xEF\xBB\xBF")) return Utf8ToWide(bytes.substr(3));
  return MultiByteToWide(0, bytes);  // 0: the system ANSI code page
}

bool IniFile::Load(const std::filesystem::path& file) {
  sections_.clear();
  std::string bytes;
  if (!ReadFileBytes(file, bytes, kIniFileMaxBytes)) return false;
  Parse(bytes);
  return true;
}

void IniFile::Parse(std::string_view bytes) {
  sections_.clear();
  const std::u16string text = DecodeIniText(bytes);
  std::u16string_view rest(text);
  Section* current = nullptr;  // lines before the first section belong to none
  while (!rest.empty()) {
    // "\r\n" gives an extra empty line between its two characters, which is skipped below, so
    // either character alone or both end a line.
    size_t end = rest.find_first_of(u"\r\n");
    std::u16string_view line = Trim(rest.substr(0, end));
    rest = end == std::u16string_view::npos ? std::u16string_view() : rest.substr(end + 1);
    if (line.empty() || line.front() == u';') continue;
    if (line.front() == u'[') {
      // For "[LAN]" close is 4, so 3 units are taken from index 1. Without a "]" the rest of the
      // line is the name.
      size_t close = line.find(u']');
      std::u16string_view name =
          Trim(line.substr(1, close == std::u16string_view::npos ? line.npos : close - 1));
      sections_.push_back(Section{std::u16string(name), {}});
      // push_back may move the sections, so the pointer is taken anew after each one.
      current = &sections_.back();
      continue;
    }
    // Only the first "=" splits: "a=b=c" gives key "a" and value "b=c".
    size_t eq = line.find(u'=');
    if (current == nullptr || eq == std::u16string_view::npos) continue;
    std::u16string_view key = Trim(line.substr(0, eq));
    if (key.empty()) continue;
    std::u16string_view value = Unquote(Trim(line.substr(eq + 1)));
    current->entries.push_back(Entry{std::u16string(key), CutValue(value)});
  }
}

const IniFile::Section* IniFile::FindSection(std::u16string_view section) const {
  for (const Section& s : sections_) {
    // A later section of the same name stays in the list but is not reached here, and its entries
    // are not merged.
    if (EqualsIgnoringAsciiCase(s.name, section)) return &s;
  }
  return nullptr;
}

std::u16string IniFile::GetString(std::u16string_view section, std::u16string_view key) const {
  const Section* s = FindSection(section);
  if (s == nullptr) return {};
  for (const Entry& e : s->entries) {
    if (EqualsIgnoringAsciiCase(e.key, key)) return e.value;
  }
  return {};
}
