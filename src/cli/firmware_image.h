// Which file of an unpacked firmware package is its image: the one file named as the mouse's packages
// name it (kFirmwareImagePrefix, a version, kFirmwareImageSuffix). The package is the server's or the
// user's, so anything else in it is refused rather than guessed at.
#pragma once

#include <filesystem>
#include <string>
#include <string_view>
#include <vector>

// The file name (without folder) is an image's.
bool IsFirmwareImageName(std::string_view name);

// Reads the one image among `files` into `image`. False with the reason for the user when there is
// none, more than one, or it is empty or larger than the update interface can address.
bool TakeFirmwareImage(const std::vector<std::filesystem::path>& files, std::string& image, std::string& why);
