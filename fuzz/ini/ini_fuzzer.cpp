// Language files are data a user or a package may replace: whatever the bytes, parsing and lookups must
// neither crash nor hand back a value longer than the reader's buffer.
#include <cstdint>
#include <cstdlib>
#include <string_view>

#include "catalogue/ini_file.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  IniFile ini;
  ini.Parse(std::string_view(reinterpret_cast<const char*>(data), size));
  for (const IniFile::Section& section : ini.sections()) {
    for (const IniFile::Entry& entry : section.entries) {
      if (entry.value.size() > kIniValueMax) std::abort();
      (void)ini.GetString(section.name, entry.key);
    }
  }
  (void)ini.GetString(u"LAN", u"1");
  return 0;
}
