/*
 * Picks the one file of an unpacked package whose name passes the image name check and loads its
 * bytes.
 */
#include "cli/firmware_image.h"

#include <optional>

#include "base/files.h"
#include "session/firmware_transfer.h"

bool IsFirmwareImageName(std::string_view name) {
  const std::string_view prefix = kFirmwareImagePrefix;
  const std::string_view suffix = kFirmwareImageSuffix;
  // The strict size comparison demands at least one character between prefix and suffix, and keeps
  // the two from matching overlapping characters of a short name.
  return name.size() > prefix.size() + suffix.size() && name.starts_with(prefix) && name.ends_with(suffix);
}

bool TakeFirmwareImage(const std::vector<std::filesystem::path>& files, std::string& image,
                       std::string& why) {
  std::optional<std::filesystem::path> found;
  for (const std::filesystem::path& file : files) {
    if (!IsFirmwareImageName(file.filename().string())) continue;
    if (found) {
      why = "the package holds more than one firmware image";
      return false;
    }
    // Remembered but not read yet, so that a second match later in the list still refuses the
    // package before image is touched.
    found = file;
  }
  if (!found) {
    why = std::string("the package holds no firmware image (\"") + kFirmwareImagePrefix + "VERSION" +
          kFirmwareImageSuffix + "\")";
    return false;
  }
  if (!ReadFileBytes(*found, image, kMaxFirmwareImageBytes) || image.empty()) {
    why = "the package's firmware image is empty or too large";
    return false;
  }
  return true;
}
