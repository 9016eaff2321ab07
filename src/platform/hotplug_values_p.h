// The values the hotplug monitor reads from udev and sysfs, as text: the kernel's, but read from files
// and properties any driver fills, so each parser takes only its exact form and leaves its outputs
// untouched otherwise.
#pragma once

#include <cstdint>
#include <string_view>

namespace platform {

// Hex text that fits 16 bits, leading zeros allowed ("046d", "0000046D").
bool ParseHex16(std::string_view text, uint16_t& out);
// A sysfs attribute's value ("046d\n"): ParseHex16 after the trailing newline and blanks.
bool ParseSysattrHex16(std::string_view value, uint16_t& out);
// HID_ID of a hid device: "BBBB:VVVVVVVV:PPPPPPPP". Null is no id.
bool ParseHidId(const char* hid_id, uint16_t& vendor_id, uint16_t& product_id);
// "BBBB:VVVV:PPPP.NNNN", the name the kernel gives a HID device.
bool ParseHidDeviceName(std::string_view name, uint16_t& vendor_id, uint16_t& product_id);
// "<bus>-<port>[.<port>...]:<config>.<interface>", the name of a USB interface.
bool ParseUsbInterfaceName(std::string_view name, int& interface_number);

}  // namespace platform
