/*
 * Collects the USB ids of the catalogue, writes them as udev rule lines or modalias lines, and
 * reads the ids back from a rule file. UdevRuleText and UdevRuleIds share one line format, so a
 * change to the written keys, quoting or hex case must be matched in the reader, or a fresh rule
 * would look old. Lists from the catalogue and from a rule are both sorted without duplicates,
 * which callers may rely on for binary search.
 */
#include "access/udev_rule.h"

#include <algorithm>
#include <cstdio>
#include <optional>

#include "catalogue/device_catalogue.h"

namespace {

std::string Hex4(uint16_t value, bool upper) {
  char text[8];
  std::snprintf(text, sizeof(text), upper ? "%04X" : "%04x", value);
  return text;
}

// Sorting comes first because std::unique removes only neighbouring duplicates. The order is by
// vendor, then product.
void SortUnique(std::vector<UsbId>& ids) {
  std::sort(ids.begin(), ids.end());
  ids.erase(std::unique(ids.begin(), ids.end()), ids.end());
}

// The value of `key=="value"` in line, or nullopt when the key is absent or its value is not quoted.
std::optional<std::string_view> MatchValue(std::string_view line, std::string_view key) {
  // The opening quote is part of the needle, so key!="..." and key="..." do not match. The
  // returned view points into line and lives no longer than its text.
  std::string needle = std::string(key) + "==\"";
  size_t at = line.find(needle);
  if (at == std::string_view::npos) return std::nullopt;
  size_t start = at + needle.size();
  size_t end = line.find('"', start);
  if (end == std::string_view::npos) return std::nullopt;
  return line.substr(start, end - start);
}

// Exactly four digits are required, so the value cannot exceed 0xFFFF and the final cast loses
// nothing: "001d" gives 1 * 16 + 13 = 29.
std::optional<uint16_t> ParseHex4(std::string_view text) {
  if (text.size() != 4) return std::nullopt;
  unsigned value = 0;
  for (char c : text) {
    int digit;
    if (c >= '0' && c <= '9') {
      digit = c - '0';
    } else if (c >= 'a' && c <= 'f') {
      digit = c - 'a' + 10;
    } else if (c >= 'A' && c <= 'F') {
      // sysfs writes lower case, and udev compares text: an upper-case id in a rule matches nothing.
      return std::nullopt;
    } else {
      return std::nullopt;
    }
    value = value * 16 + static_cast<unsigned>(digit);
  }
  return static_cast<uint16_t>(value);
}

}  // namespace

std::vector<UsbId> CatalogueUsbIds(const DeviceCatalogue& catalogue, int* bad_modes) {
  std::vector<UsbId> ids;
  int bad = 0;
  for (const DeviceModel& mode : catalogue.modes) {
    // Checked before the casts below, which would otherwise turn 0x11209 into the valid-looking id
    // 0x1209.
    if (mode.vendor_id == 0 || mode.vendor_id > 0xFFFF || mode.product_id == 0 || mode.product_id > 0xFFFF) {
      ++bad;
      continue;
    }
    ids.push_back({static_cast<uint16_t>(mode.vendor_id), static_cast<uint16_t>(mode.product_id)});
  }
  SortUnique(ids);
  if (bad_modes) *bad_modes = bad;
  return ids;
}

std::string UdevRuleText(const std::vector<UsbId>& ids) {
  std::string text =
      "# Made from config.xml when Korvane was built: every USB id of its supported mice and receivers.\n"
      "# Gives the user logged in at the seat read and write access to their hidraw nodes (the uaccess\n"
      "# tag becomes an ACL in 73-seat-late.rules), so Korvane needs no root. Nobody else gets access.\n";
  for (const UsbId& id : ids) {
    text += "SUBSYSTEM==\"hidraw\", ATTRS{idVendor}==\"" + Hex4(id.vendor_id, false) +
            "\", ATTRS{idProduct}==\"" + Hex4(id.product_id, false) + "\", TAG+=\"uaccess\"\n";
  }
  return text;
}

std::vector<UsbId> UdevRuleIds(std::string_view rule_text) {
  std::vector<UsbId> ids;
  while (!rule_text.empty()) {
    size_t end = rule_text.find('\n');
    std::string_view line = rule_text.substr(0, end);
    // A last line without a newline leaves an empty view, which ends the loop.
    rule_text = end == std::string_view::npos ? std::string_view{} : rule_text.substr(end + 1);
    size_t first = line.find_first_not_of(" \t");
    if (first == std::string_view::npos || line[first] == '#') continue;
    // An absent key gives nullopt, which also compares unequal, so such a line is skipped too.
    if (MatchValue(line, "SUBSYSTEM") != "hidraw") continue;
    if (line.find("TAG+=\"uaccess\"") == std::string_view::npos) continue;
    auto vendor = MatchValue(line, "ATTRS{idVendor}");
    auto product = MatchValue(line, "ATTRS{idProduct}");
    if (!vendor || !product) continue;
    auto vendor_id = ParseHex4(*vendor);
    auto product_id = ParseHex4(*product);
    // Both ids must parse; a line with one malformed id grants nothing here.
    if (vendor_id && product_id) ids.push_back({*vendor_id, *product_id});
  }
  SortUnique(ids);
  return ids;
}

// The d* ending accepts any device release number. Order and count follow ids, so an empty list
// gives empty text.
std::string ModaliasProvides(const std::vector<UsbId>& ids, std::string_view indent) {
  std::string text;
  for (const UsbId& id : ids) {
    text += std::string(indent) + "<modalias>usb:v" + Hex4(id.vendor_id, true) + "p" +
            Hex4(id.product_id, true) + "d*</modalias>\n";
  }
  return text;
}
