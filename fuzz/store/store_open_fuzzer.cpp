// The settings database is a file on the user's disk: whatever bytes it holds, opening it must neither
// crash nor change a damaged file before it is set aside, and the store must stay usable afterwards.
#include <unistd.h>

#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <string>

#include "base/files.h"
#include "base/text.h"
#include "store/config_store.h"

namespace {

const std::filesystem::path& Folder() {
  static const std::filesystem::path folder = [] {
    std::string pattern = (std::filesystem::temp_directory_path() / "korvane-fuzz-store-XXXXXX").string();
    if (::mkdtemp(pattern.data()) == nullptr) std::abort();
    return std::filesystem::path(pattern);
  }();
  return folder;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  const std::filesystem::path db = Folder() / "db";
  std::error_code ec;
  std::filesystem::remove_all(db, ec);
  std::filesystem::create_directories(db);
  const std::string original(reinterpret_cast<const char*>(data), size);
  if (!WriteFileAtomic(db / "M_data1.db", original)) return 0;
  {
    ConfigStore store;
    if (store.OpenForModel(Utf8ToWide(Folder().string()), u"M")) {
      ProfileList profiles;
      store.ListProfiles(profiles);
      ConfigMap values;
      store.GetConfigs(1, values);
      store.SetConfig(1, u"report_rate", u"4");
      if (store.AddProfile(ProfileInfo{0, u"P", u"", 0, 0}) <= 0) std::abort();  // a usable store writes
      MacroList macros;
      store.ListMacros(macros);
    }
    store.Close();
  }
  // A file set aside is the file that was found, byte for byte.
  for (const auto& entry : std::filesystem::directory_iterator(db)) {
    const std::string name = entry.path().filename().string();
    if (name.find(".corrupt-") == std::string::npos || name.ends_with("-wal") || name.ends_with("-journal"))
      continue;
    std::string kept;
    if (!ReadFileBytes(entry.path(), kept) || kept != original) std::abort();
  }
  return 0;
}
