// The permission doctor reads what others wrote: a device node's ACL (the kernel's xattr bytes) and the
// udev rule files of /etc, /run and /usr/lib. Whatever they hold, reading must neither crash nor grant
// what the text does not say: the ids read are sorted and once each, and the rule Korvane writes for
// them reads back as the same ids. The input is tried as both.
#include <stdlib.h>

#include <algorithm>
#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <string_view>

#include "access/permission_doctor.h"
#include "access/udev_rule.h"
#include "base/files.h"
#include "fuzz/fuzz_folder.h"

namespace {}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  static const FuzzFolder root("korvane-doctor-fuzz");
  const std::string acl = AclEntriesText({data, size});
  if (size < 12 && !acl.empty()) std::abort();  // no whole entry, no text

  const std::string_view text(reinterpret_cast<const char*>(data), size);
  const std::vector<UsbId> ids = UdevRuleIds(text);
  if (!std::is_sorted(ids.begin(), ids.end()) || std::adjacent_find(ids.begin(), ids.end()) != ids.end())
    std::abort();
  if (!ids.empty() && text.find("uaccess") == std::string_view::npos) std::abort();
  if (UdevRuleIds(UdevRuleText(ids)) != ids) std::abort();

  // The installed rule is the first folder's that has the file; a folder without it is passed over.
  const std::filesystem::path first = root.path / "etc", second = root.path / "lib";
  std::filesystem::create_directories(first);
  std::filesystem::create_directories(second);
  std::error_code ignored;
  std::filesystem::remove(first / std::string(kUdevRuleFileName), ignored);
  if (!WriteFileAtomic(second / std::string(kUdevRuleFileName), std::string(text))) return 0;
  const InstalledRule rule = FindInstalledRule({first, second});
  if (!rule.found || rule.file != second / std::string(kUdevRuleFileName) || rule.ids != ids) std::abort();
  return 0;
}
