// What the update server sends back as a version (software or firmware), and the public-key hex a
// catalogue file gives. Whatever the bytes, the checks must neither crash nor take as a version or a key
// anything outside their forms, and the comparisons must agree with themselves either way round. The
// input: the text, then after its first newline a second text (the version to compare with). The
// signature file has its own target (signature_file).
#include <array>
#include <cstdint>
#include <cstdlib>
#include <string>
#include <string_view>

#include "base/text.h"
#include "catalogue/catalogue_values.h"
#include "update/version_check.h"

namespace {

bool Only(std::u16string_view text, std::u16string_view allowed) {
  return text.find_first_not_of(allowed) == std::u16string_view::npos;
}

VersionOrder Reversed(VersionOrder order) {
  switch (order) {
    case VersionOrder::kServerNewer:
      return VersionOrder::kLocalNewer;
    case VersionOrder::kLocalNewer:
      return VersionOrder::kServerNewer;
    default:
      return order;
  }
}

// Both ways round agree; a text is its own version; a text that is no version compares with nothing.
void Consistent(VersionOrder (*compare)(std::u16string_view, std::u16string_view), std::u16string_view a,
                std::u16string_view b, bool a_is_version, bool b_is_version) {
  const VersionOrder order = compare(a, b);
  if (compare(b, a) != Reversed(order)) std::abort();
  if ((order == VersionOrder::kNotVersions) != (!a_is_version || !b_is_version)) std::abort();
  if (a_is_version && compare(a, a) != VersionOrder::kSame) std::abort();
}

bool IsFirmwareText(std::u16string_view text) {
  return !text.empty() && text.size() <= 16 && Only(text, u"0123456789abcdefABCDEF");
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  const std::string_view bytes(reinterpret_cast<const char*>(data), size);
  const size_t newline = bytes.find('\n');
  const std::u16string text = Utf8ToWide(bytes.substr(0, newline));
  const std::u16string other =
      newline == std::string_view::npos ? u"" : Utf8ToWide(bytes.substr(newline + 1));

  const bool software = IsSoftwareVersion(text);
  if (software && (text.front() == u'.' || text.back() == u'.' || text.find(u"..") != std::u16string::npos ||
                   !Only(text, u"0123456789.")))
    std::abort();
  if (IsServerSoftwareVersion(text) && (!software || text.size() > 10)) std::abort();
  if (IsServerFirmwareVersion(text) && (!IsFirmwareText(text) || text.size() > 9)) std::abort();
  (void)FirmwareVersionForLabel(text);
  Consistent(CompareVersions, text, other, software, IsSoftwareVersion(other));
  Consistent(CompareFirmwareVersions, text, other, IsFirmwareText(text), IsFirmwareText(other));

  std::array<uint8_t, 32> key{};
  const bool parsed = ParsePublicKeyHex(text, key);
  if (parsed != (text.size() == 64 && Only(text, u"0123456789abcdefABCDEF"))) std::abort();
  if (!parsed && key != std::array<uint8_t, 32>{}) std::abort();
  return 0;
}
