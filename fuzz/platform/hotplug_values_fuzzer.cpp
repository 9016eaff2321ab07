// udev properties and sysfs attributes are text any driver fills: whatever they hold, the hotplug
// monitor's parsers must neither crash nor read past their exact forms, and leave their outputs as they
// were when they refuse. The input is tried as each value.
#include <cctype>
#include <cstdint>
#include <cstdlib>
#include <string>
#include <string_view>

#include "platform/hotplug_values_p.h"

namespace {

constexpr uint16_t kUntouched = 0xBEEF;

bool AllHex(std::string_view text) {
  for (char c : text)
    if (!std::isxdigit(static_cast<unsigned char>(c))) return false;
  return !text.empty();
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  const std::string_view text(reinterpret_cast<const char*>(data), size);
  const std::string terminated(text.substr(0, text.find('\0')));

  uint16_t value = kUntouched;
  const bool hex = platform::ParseHex16(text, value);
  if (hex != (AllHex(text) && text.find_first_not_of('0') >= (text.size() > 4 ? text.size() - 4 : 0)))
    std::abort();
  if (hex && value != std::strtoul(std::string(text).c_str(), nullptr, 16)) std::abort();
  if (!hex && value != kUntouched) std::abort();

  value = kUntouched;
  if (!platform::ParseSysattrHex16(text, value) && value != kUntouched) std::abort();

  uint16_t vendor = kUntouched, product = kUntouched;
  if (!platform::ParseHidId(terminated.c_str(), vendor, product) &&
      (vendor != kUntouched || product != kUntouched))
    std::abort();
  vendor = product = kUntouched;
  if (!platform::ParseHidDeviceName(text, vendor, product) && (vendor != kUntouched || product != kUntouched))
    std::abort();
  int interface_number = -1;
  if (platform::ParseUsbInterfaceName(text, interface_number) &&
      (interface_number < 0 || interface_number > 999))
    std::abort();
  return 0;
}
