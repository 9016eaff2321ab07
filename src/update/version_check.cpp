#include "update/version_check.h"

#include <algorithm>
#include <vector>

#include "base/text.h"

namespace {

std::vector<std::u16string_view> SplitAtDots(std::u16string_view text) {
  std::vector<std::u16string_view> parts;
  size_t start = 0;
  while (true) {
    const size_t dot = text.find(u'.', start);
    if (dot == std::u16string_view::npos) {
      parts.push_back(text.substr(start));
      return parts;
    }
    parts.push_back(text.substr(start, dot - start));
    start = dot + 1;
  }
}

bool IsDigit(char16_t c) {
  return c >= u'0' && c <= u'9';
}

bool IsHexText(std::u16string_view text, size_t max_digits) {
  if (text.empty() || text.size() > max_digits) return false;
  for (char16_t c : text) {
    if (HexDigitValue(c) < 0) return false;
  }
  return true;
}

std::u16string_view WithoutLeadingZeros(std::u16string_view digits) {
  while (digits.size() > 1 && digits.front() == u'0') digits.remove_prefix(1);
  return digits;
}

// Two numbers written in digits of one base, of any length: more significant digits decide, so no
// part can overflow an integer and compare wrongly.
int CompareDigits(std::u16string_view a, std::u16string_view b) {
  a = WithoutLeadingZeros(a);
  b = WithoutLeadingZeros(b);
  if (a.size() != b.size()) return a.size() < b.size() ? -1 : 1;
  for (size_t i = 0; i < a.size(); ++i) {
    const int x = HexDigitValue(a[i]);
    const int y = HexDigitValue(b[i]);
    if (x != y) return x < y ? -1 : 1;
  }
  return 0;
}

VersionOrder OrderOf(int local_against_server) {
  if (local_against_server < 0) return VersionOrder::kServerNewer;
  if (local_against_server > 0) return VersionOrder::kLocalNewer;
  return VersionOrder::kSame;
}

}  // namespace

bool IsSoftwareVersion(std::u16string_view text) {
  for (std::u16string_view part : SplitAtDots(text)) {
    if (part.empty()) return false;
    for (char16_t c : part) {
      if (!IsDigit(c)) return false;
    }
  }
  return true;
}

VersionOrder CompareVersions(std::u16string_view local, std::u16string_view server) {
  if (!IsSoftwareVersion(local) || !IsSoftwareVersion(server)) return VersionOrder::kNotVersions;
  const std::vector<std::u16string_view> local_parts = SplitAtDots(local);
  const std::vector<std::u16string_view> server_parts = SplitAtDots(server);
  const size_t count = std::max(local_parts.size(), server_parts.size());
  for (size_t i = 0; i < count; ++i) {
    const std::u16string_view a = i < local_parts.size() ? local_parts[i] : u"0";
    const std::u16string_view b = i < server_parts.size() ? server_parts[i] : u"0";
    if (const int order = CompareDigits(a, b); order != 0) return OrderOf(order);
  }
  return VersionOrder::kSame;
}

VersionOrder CompareFirmwareVersions(std::u16string_view local, std::u16string_view server) {
  if (!IsHexText(local, 16) || !IsHexText(server, 16)) return VersionOrder::kNotVersions;
  return OrderOf(CompareDigits(local, server));
}

bool IsServerSoftwareVersion(std::u16string_view text) {
  return !text.empty() && text.size() <= 10 && IsSoftwareVersion(text);
}

bool IsServerFirmwareVersion(std::u16string_view text) {
  return IsHexText(text, 9);
}

std::u16string FirmwareVersionForLabel(std::u16string_view version) {
  const std::u16string_view major = version.substr(0, 1);
  const std::u16string_view minor =
      version.size() >= 3 ? version.substr(version.size() - 2) : version.substr(major.size());
  std::u16string label(major);
  label += u'.';
  label += minor;
  return label;
}
