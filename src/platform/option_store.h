// The application's own key-value options (language, remembered device type, exit mode, ...), kept as
// decimal text in an INI file: $XDG_CONFIG_HOME/<app name>/<app name>.conf (default ~/.config/...).
// "The key" of the options is that file: it exists when the file exists. Value names are matched without
// regard to ASCII case. Every write replaces the file atomically, so a crash leaves the old or the new
// file, never a torn one.
//
// The reads differ on purpose, and callers rely on the differences:
//   ReadSavedLanguage   file missing -> created, 0; cannot be created or read -> 2052
//   ReadOptionInt       file missing -> created, 0; cannot be created or read -> 0
//   ReadSavedDeviceType file missing or unreadable -> 0; never creates it
// Whatever reads, a value a write could not store (a full disk, a refused folder) is read as written for
// the rest of the run: the program goes on with it and writes nothing where it must not.
// A file that cannot be the options (a folder, a FIFO, a device, over 1 MiB) is renamed to
// "<file>.damaged-<time>" and the options start afresh (TakeSetAsideFile tells it once).
// The file's folder must be the user's own and not writable by others, and a link must name a regular
// file of the user's (WriteFileAtomic); otherwise nothing is read from or written there.
// A missing, empty or non-numeric value reads as 0 (decimal text as atoi reads it); a value longer than
// 254 bytes does not fit the read buffer and reads as 0 too.
// Writes do nothing when the file does not exist or cannot be read or replaced (start-up creates it
// with its first read of the language), and leave the file untouched when the value stored is the
// text given already.
//
// Thread safety: every operation takes the store's own lock, so the UI thread and the worker may both
// call it. Another process writing the same file at the same time may lose one of the two writes.
#pragma once

#include <filesystem>
#include <mutex>
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

namespace platform {

// Names of the options the window and the options page keep here (besides the language and the device
// type, which have their own operations).
namespace option_name {
inline constexpr char kAutorunMinimize[] = "autorun_minimize";  // "1": a start with the session is hidden
inline constexpr char kExitMode[] = "exit_mode";                // "1": the close button hides the window
}  // namespace option_name

class OptionStore {
 public:
  // Uses the default file, worked out anew for each operation from ApplicationName() and the
  // environment, so a name set later during start-up is honoured.
  OptionStore() = default;
  // Uses the given file (tests, other locations).
  explicit OptionStore(std::filesystem::path file) : file_(std::move(file)) {}
  OptionStore(const OptionStore&) = delete;
  OptionStore& operator=(const OptionStore&) = delete;

  // The process-wide store over the default file.
  static OptionStore& Default();
  // $XDG_CONFIG_HOME (when absolute, else ~/.config) / <name> / <name>.conf, name = ApplicationName()
  // made safe as a file name.
  static std::filesystem::path DefaultFile();

  std::filesystem::path File() const;

  int ReadSavedLanguage();        // value "LCID"
  void SaveLanguage(int id);      // "LCID" := "%d"
  int ReadSavedDeviceType();      // value "DeviceType"
  void SaveDeviceType(int type);  // "DeviceType" := "%d"
  int ReadOptionInt(std::string_view name);
  // False when nothing was written: the file is missing or unusable, or name or text hold a line
  // break, or name is empty or holds '=' or starts with '[', ';' or '#'.
  bool SaveOption(std::string_view name, std::string_view text);

  // The name a damaged file was set aside under, once: the next call gives nullopt.
  std::optional<std::filesystem::path> TakeSetAsideFile();

 private:
  enum class Open { kOpened, kMissing, kFailed };
  // Reads the file's content when it exists and is readable.
  // Sets a damaged file aside (then kMissing).
  Open ReadContent(const std::filesystem::path& file, std::string& content);
  // A value kept for this run because it could not be written.
  std::optional<std::string> Unsaved(std::string_view name) const;
  // ReadSavedLanguage / ReadOptionInt: open, creating an empty file when it is missing. nullopt on
  // failure; 0 when the file was created.
  std::optional<int> ReadCreating(std::string_view name);
  bool WriteValue(std::string_view name, std::string_view text);

  std::optional<std::filesystem::path> file_;
  std::vector<std::pair<std::string, std::string>> unsaved_;
  std::optional<std::filesystem::path> set_aside_;
  std::mutex mutex_;
};

}  // namespace platform
