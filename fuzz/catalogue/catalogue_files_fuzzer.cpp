// The catalogue's data files may be replaced by a user or a package: whatever their bytes, reading them
// must neither crash nor let a name from them form a path outside our folders, and the options file
// must keep what was saved into it. The first byte picks the file, the rest is its content.
#include <unistd.h>

#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <string>

#include "base/files.h"
#include "catalogue/device_catalogue.h"
#include "catalogue/device_file.h"
#include "catalogue/language.h"
#include "platform/option_store.h"

namespace {

enum class Kind : uint8_t { kDeviceFile, kConfig, kLanguage, kOptions, kCount };

const std::filesystem::path& Folder() {
  static const std::filesystem::path folder = [] {
    std::string pattern = (std::filesystem::temp_directory_path() / "korvane-fuzz-XXXXXX").string();
    if (::mkdtemp(pattern.data()) == nullptr) std::abort();
    return std::filesystem::path(pattern);
  }();
  return folder;
}

void CheckCatalogue(const std::filesystem::path& file) {
  DeviceCatalogue catalogue;
  ReadDeviceCatalogue(file, Folder() / "skin", catalogue);
  for (const DeviceModel& model : catalogue.models) {
    if (!model.device_attr.empty() && !IsPlainFileName(model.device_attr)) std::abort();
    if (!model.image_path.empty() && model.image_path.parent_path() != Folder() / "skin" / "device")
      std::abort();
  }
}

void CheckLanguage(const std::filesystem::path& folder) {
  SetLanguageFolder(folder);
  SetCurrentLanguageId(1033);
  for (int id : {1, 50, 56, 641, 99999}) (void)GetLanText(id);
  SetLanguageFolder({});
}

void CheckOptions(const std::filesystem::path& file) {
  platform::OptionStore options(file);
  (void)options.ReadSavedLanguage();
  (void)options.ReadSavedDeviceType();
  // What is saved is what is read back, whatever else the file held.
  if (options.SaveOption("exit_mode", "1") && options.ReadOptionInt("exit_mode") != 1) std::abort();
  options.SaveDeviceType(101);
  if (options.ReadOptionInt("exit_mode") == 1 && options.ReadSavedDeviceType() != 101) std::abort();
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  if (size < 1) return 0;
  const auto kind = static_cast<Kind>(data[0] % static_cast<uint8_t>(Kind::kCount));
  const std::string content(reinterpret_cast<const char*>(data + 1), size - 1);
  const std::filesystem::path language = Folder() / "language";
  std::filesystem::create_directories(language);
  switch (kind) {
    case Kind::kDeviceFile: {
      const std::filesystem::path file = Folder() / "device.xml";
      if (!WriteFileAtomic(file, content)) return 0;
      DeviceDescription description;
      ReadDeviceFile(file, description);
      break;
    }
    case Kind::kConfig: {
      const std::filesystem::path file = Folder() / "config.xml";
      if (WriteFileAtomic(file, content)) CheckCatalogue(file);
      break;
    }
    case Kind::kLanguage:
      if (WriteFileAtomic(language / "1033.lan", content)) CheckLanguage(language);
      break;
    case Kind::kOptions: {
      const std::filesystem::path file = Folder() / "Korvane.conf";
      if (WriteFileAtomic(file, content)) CheckOptions(file);
      break;
    }
    case Kind::kCount:
      break;
  }
  return 0;
}
