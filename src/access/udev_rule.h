// The udev rule that lets the user at the seat open the command interfaces of the catalogued devices,
// made from config.xml so that a new model needs no hand-written rule. Pure functions; any thread.
#pragma once

#include <compare>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

struct DeviceCatalogue;

struct UsbId {
  uint16_t vendor_id = 0;
  uint16_t product_id = 0;
  auto operator<=>(const UsbId&) const = default;
};

// File name of the rule. Its number sorts before 73-seat-late.rules, which turns the uaccess tag into
// the seat user's ACL; a rule numbered after it would tag the node too late.
inline constexpr std::string_view kUdevRuleFileName = "70-korvane.rules";

// The ids of every mode of the catalogue, sorted, each once. A mode whose vid or pid is 0 or does not fit
// 16 bits names no USB device: it is left out and, when bad_modes is given, counted there.
std::vector<UsbId> CatalogueUsbIds(const DeviceCatalogue& catalogue, int* bad_modes = nullptr);

// The rule file: a comment, then one line per id that adds TAG+="uaccess" to the hidraw nodes of that
// id. Access goes to the logged-in user through the seat's ACL, never to everyone by mode.
std::string UdevRuleText(const std::vector<UsbId>& ids);

// The ids a rule file grants access to: every line that matches SUBSYSTEM=="hidraw" with both
// ATTRS{idVendor} and ATTRS{idProduct} and adds the uaccess tag. Comments and other lines are skipped.
// Sorted, each once. Used to tell an old rule (one that lacks a model) from a current one.
std::vector<UsbId> UdevRuleIds(std::string_view rule_text);

// AppStream <modalias> lines ("usb:v1209p0001d*", the kernel's upper-case hex) for the metainfo's
// provides, one per id, each indented by indent and ending in a newline.
std::string ModaliasProvides(const std::vector<UsbId>& ids, std::string_view indent);
