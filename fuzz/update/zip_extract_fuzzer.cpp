// A package's bytes are the server's: past its signature (fuzzed here without one, so the fuzzer
// reaches the unpacker), whatever they are, extraction must not crash, must write nothing outside
// its folder, and must leave the folder empty when it fails.
#include <stdlib.h>

#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <string>

#include "fuzz/fuzz_folder.h"
#include "update/zip_extract.h"

namespace {

const std::filesystem::path& Root() {
  static const FuzzFolder root("korvane-zip-fuzz");
  return root.path;
}

bool OnlyTheFolder(const std::filesystem::path& root) {
  int entries = 0;
  for (const auto& entry : std::filesystem::directory_iterator(root)) {
    if (entry.path().filename() != "temp") return false;
    ++entries;
  }
  return entries == 1;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  const std::filesystem::path folder = Root() / "temp";
  std::filesystem::remove_all(folder);
  std::filesystem::create_directory(folder);
  ExtractLimits limits;
  limits.max_entries = 64;
  limits.max_entry_bytes = 1 << 20;
  limits.max_total_bytes = 4 << 20;
  const ExtractResult result = ExtractPackage({data, size}, folder, limits);
  if (!OnlyTheFolder(Root())) std::abort();
  if (!result.ok && !std::filesystem::is_empty(folder)) std::abort();
  if (result.ok && !result.reason.empty()) std::abort();
  return 0;
}
