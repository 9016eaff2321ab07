#include "update/download_folder.h"

#include <sys/stat.h>

#include "base/log.h"

namespace fs = std::filesystem;

namespace {

bool Usable(const fs::path& data_folder) {
  return !data_folder.empty() && data_folder.is_absolute() && data_folder.relative_path() != fs::path();
}

}  // namespace

fs::path DownloadFolder(const fs::path& data_folder) {
  return data_folder / "temp";
}

bool EnsureDownloadFolder(const fs::path& data_folder) {
  if (!Usable(data_folder)) return false;
  const fs::path folder = DownloadFolder(data_folder);
  std::error_code error;
  const fs::file_status status = fs::symlink_status(folder, error);
  if (fs::is_directory(status)) return true;
  if (fs::exists(status)) fs::remove(folder, error);  // a file or a link where the folder belongs
  fs::create_directories(data_folder, error);
  if (::mkdir(folder.c_str(), 0700) != 0 && !fs::is_directory(fs::symlink_status(folder, error))) {
    Log(kLogWarn, "download folder %s cannot be made", folder.c_str());
    return false;
  }
  return true;
}

bool ResetDownloadFolder(const fs::path& data_folder) {
  if (!Usable(data_folder)) return false;
  const fs::path folder = DownloadFolder(data_folder);
  std::error_code error;
  // remove_all removes a link itself, not its target, at the top and inside alike.
  fs::remove_all(folder, error);
  if (error) Log(kLogWarn, "download folder %s not emptied: %s", folder.c_str(), error.message().c_str());
  return EnsureDownloadFolder(data_folder);
}
