/*
 * Parses the short texts in which sysfs and udev name HID and USB devices. Ids and attributes pass
 * through ParseHex16, while USB interface numbers are read as decimal. Outputs are written only
 * once the whole text has been accepted, so a failed parse leaves the caller's earlier values in
 * place.
 */
#include "platform/hotplug_values_p.h"

#include <cctype>
#include <cstdlib>
#include <string>

namespace platform {
namespace {

bool IsHexDigits(std::string_view text) {
  if (text.empty()) return false;
  for (char c : text) {
    // The cast matters: isxdigit is undefined for negative char values.
    if (!std::isxdigit(static_cast<unsigned char>(c))) return false;
  }
  return true;
}

bool IsDecimalDigits(std::string_view text) {
  if (text.empty()) return false;
  for (char c : text) {
    if (c < '0' || c > '9') return false;
  }
  return true;
}

}  // namespace

bool ParseHex16(std::string_view text, uint16_t& out) {
  while (text.size() > 4 && text.front() == '0') text.remove_prefix(1);
  // Extra leading zeros are gone by now: "00001234" passes as "1234", while "12345" and an empty
  // text are refused.
  if (!IsHexDigits(text) || text.size() > 4) return false;
  // strtoul needs a terminated string, which a view does not promise, hence the copy.
  out = static_cast<uint16_t>(std::strtoul(std::string(text).c_str(), nullptr, 16));
  return true;
}

bool ParseHidDeviceName(std::string_view name, uint16_t& vendor_id, uint16_t& product_id) {
  // Fixed positions of "BBBB:VVVV:PPPP.NNNN". The minimum of 16 asks for one digit after the dot;
  // more are accepted.
  if (name.size() < 16 || name[4] != ':' || name[9] != ':' || name[14] != '.') return false;
  if (!IsHexDigits(name.substr(0, 4)) || !IsHexDigits(name.substr(15))) return false;
  uint16_t vendor = 0;
  uint16_t product = 0;
  if (!ParseHex16(name.substr(5, 4), vendor) || !ParseHex16(name.substr(10, 4), product)) return false;
  vendor_id = vendor;
  product_id = product;
  return true;
}

bool ParseUsbInterfaceName(std::string_view name, int& interface_number) {
  const size_t colon = name.find(':');
  const size_t dash = name.find('-');
  // In "1-2:1.3" the dash precedes the colon and the result is 3. A PCI name such as
  // "0000:00:14.0" has no dash and is refused.
  if (colon == std::string_view::npos || dash == std::string_view::npos || dash > colon) return false;
  const std::string_view tail = name.substr(colon + 1);
  const size_t dot = tail.find('.');
  if (dot == std::string_view::npos || !IsDecimalDigits(tail.substr(0, dot))) return false;
  const std::string_view number = tail.substr(dot + 1);
  // Three digits at most keep atoi well within int.
  if (!IsDecimalDigits(number) || number.size() > 3) return false;
  interface_number = std::atoi(std::string(number).c_str());
  return true;
}

bool ParseHidId(const char* hid_id, uint16_t& vendor_id, uint16_t& product_id) {
  if (hid_id == nullptr) return false;
  const std::string_view text(hid_id);
  const size_t first = text.find(':');
  // A missing first colon carries npos through to the one test below. "0003:00001234:0000ABCD" has
  // its colons at 4 and 13 and gives 0x1234 and 0xABCD.
  const size_t second = first == std::string_view::npos ? first : text.find(':', first + 1);
  if (second == std::string_view::npos) return false;
  uint16_t vendor = 0;
  uint16_t product = 0;
  if (!ParseHex16(text.substr(first + 1, second - first - 1), vendor) ||
      !ParseHex16(text.substr(second + 1), product)) {
    return false;
  }
  vendor_id = vendor;
  product_id = product;
  return true;
}

bool ParseSysattrHex16(std::string_view value, uint16_t& out) {
  while (!value.empty() && (value.back() == '\n' || value.back() == ' ')) value.remove_suffix(1);
  // ParseHex16 accepts nothing but digits, so a trailing newline left on would make it fail.
  return ParseHex16(value, out);
}

}  // namespace platform
