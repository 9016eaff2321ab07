// The settings database is a file on the user's disk: whatever bytes it holds, opening it must neither
// crash nor change a damaged file before it is set aside, and the store must stay usable afterwards.
#include <unistd.h>

#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>

#include "base/files.h"
#include "base/text.h"
#include "fuzz/fuzz_folder.h"
#include "store/config_store.h"

namespace {

const std::filesystem::path& Folder() {
  // On a RAM file system where there is one: the store syncs every commit, and on a disk those syncs,
  // not the store's code, are most of each run.
  static const FuzzFolder root("korvane-fuzz-store", ::access("/dev/shm", W_OK) == 0
                                                         ? std::filesystem::path("/dev/shm")
                                                         : std::filesystem::temp_directory_path());
  static const bool made = std::filesystem::create_directories(root.path / "db");
  (void)made;
  return root.path;
}

// The database as the user's disk has it; a plain write, as no crash is simulated here.
bool PutFile(const std::filesystem::path& file, const std::string& bytes) {
  std::ofstream out(file, std::ios::binary | std::ios::trunc);
  out.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
  return static_cast<bool>(out.flush());
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  const std::filesystem::path db = Folder() / "db";
  std::error_code ec;
  for (const auto& entry : std::filesystem::directory_iterator(db, ec))
    std::filesystem::remove(entry.path(), ec);
  const std::string original(reinterpret_cast<const char*>(data), size);
  if (!PutFile(db / "M_data1.db", original)) return 0;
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
