// The application name and the folders derived from it. The name is process-wide; DUI::Manager's
// SetDeviceName/GetDeviceName read and write this same value, so the core layers can use it without Qt.
#pragma once

#include <filesystem>
#include <string>

// The application name (UTF-8). "Korvane" until SetApplicationName is called.
std::string ApplicationName();
// Sets the name; call it on the main thread during start-up, before the worker starts.
void SetApplicationName(const std::string& name);

// The folder of the running executable (from /proc/self/exe), with a trailing separator. config.xml,
// device/, language/ and skins/ lie there. Empty path if the executable cannot be located.
std::filesystem::path GetModuleFolder();

// The user's home: $HOME when it is an absolute path, else the home of the user's passwd entry; empty
// when neither names one.
std::filesystem::path HomeFolder();

// The per-user data folder: $XDG_DATA_HOME (default ~/.local/share) + "/<name> Files/", with a trailing
// separator; empty without a home. Not created here.
std::filesystem::path GetAppDataFolder();
