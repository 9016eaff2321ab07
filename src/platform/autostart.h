// Starting with the user's session: an XDG autostart entry, $XDG_CONFIG_HOME/autostart/<app name>.desktop,
// whose Exec line starts the program with " -autorun". The entry's presence is the setting.
//
// Threads: UI thread (the options page); nothing is cached, so another process's change is seen.
#pragma once

#include <filesystem>
#include <optional>
#include <string>
#include <string_view>

namespace platform {

class Autostart {
 public:
  // The default entry for ApplicationName(), starting the running executable (/proc/self/exe).
  Autostart() = default;
  // Given entry file and program (tests, other locations).
  Autostart(std::filesystem::path entry, std::filesystem::path program)
      : entry_(std::move(entry)), program_(std::move(program)) {}
  Autostart(const Autostart&) = delete;
  Autostart& operator=(const Autostart&) = delete;

  static Autostart& Default();
  std::filesystem::path EntryFile() const;

  bool IsEnabled() const;
  // Writes the entry (creating the autostart folder); false when it could not be written.
  bool Enable();
  // Removes the entry; true when none is left.
  bool Disable();

 private:
  std::optional<std::filesystem::path> entry_;
  std::optional<std::filesystem::path> program_;
};

// The entry's text for this program and name.
std::string AutostartEntryText(const std::filesystem::path& program, std::string_view name);
// The program as one argument of a desktop entry's Exec key: quoted, with the characters the Exec
// rules reserve escaped, and then escaped again as a desktop entry string value; '%' doubled.
std::string QuoteExecArgument(std::string_view argument);

}  // namespace platform
