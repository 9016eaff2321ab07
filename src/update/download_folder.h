// The folder updates download into and unpack in: "temp" inside the application data folder. Removing
// it removes only what lies inside the data folder: a "temp" that is a link loses the link, never what
// it points to, and no link inside it is followed.
//
// Threads: the device worker (one update task at a time).
#pragma once

#include <filesystem>

// data_folder / "temp".
std::filesystem::path DownloadFolder(const std::filesystem::path& data_folder);

// Creates the folder (private to the user) when it is missing. False when data_folder is not an
// absolute path or the folder cannot be made.
bool EnsureDownloadFolder(const std::filesystem::path& data_folder);

// Deletes the folder with everything in it, then creates it again, empty.
bool ResetDownloadFolder(const std::filesystem::path& data_folder);
