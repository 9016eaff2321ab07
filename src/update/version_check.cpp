#include "update/version_check.h"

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

}  // namespace

int CompareVersions(std::u16string_view local, std::u16string_view server) {
  const std::vector<std::u16string_view> local_parts = SplitAtDots(local);
  const std::vector<std::u16string_view> server_parts = SplitAtDots(server);
  if (local_parts.size() != server_parts.size()) return 2;
  for (size_t i = 0; i < local_parts.size(); ++i) {
    const int a = AtoI(local_parts[i]);
    const int b = AtoI(server_parts[i]);
    if (a < b) return 1;
    if (a > b) return -1;
  }
  return 0;
}

bool IsServerSoftwareVersion(std::u16string_view text) {
  if (text.empty() || text.size() > 10) return false;
  for (char16_t c : text) {
    if (!IsDigit(c) && c != u'.') return false;
  }
  return true;
}

bool IsServerFirmwareVersion(std::u16string_view text) {
  if (text.empty() || text.size() > 9) return false;
  for (char16_t c : text) {
    if (HexDigitValue(c) < 0) return false;
  }
  return true;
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
