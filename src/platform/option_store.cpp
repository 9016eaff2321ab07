#include "platform/option_store.h"

#include <fcntl.h>
#include <unistd.h>

#include <cerrno>
#include <ctime>
#include <system_error>

#include "base/app_paths.h"
#include "base/files.h"
#include "base/log.h"
#include "base/text.h"
#include "platform/option_store_p.h"
#include "platform/xdg_paths.h"

namespace platform {
namespace internal {
namespace {

bool EqualsIgnoringCase(std::string_view a, std::string_view b) {
  if (a.size() != b.size()) return false;
  for (size_t i = 0; i < a.size(); ++i) {
    if (AsciiToLower(static_cast<unsigned char>(a[i])) != AsciiToLower(static_cast<unsigned char>(b[i])))
      return false;
  }
  return true;
}

// Calls visit(line_begin, line_end_including_newline, key) for every "key=value" line.
template <typename Visit>
void ForEachPair(std::string_view content, Visit visit) {
  size_t pos = 0;
  while (pos < content.size()) {
    size_t newline = content.find('\n', pos);
    size_t end = newline == std::string_view::npos ? content.size() : newline + 1;
    std::string_view line =
        TrimBlanks(content.substr(pos, (newline == std::string_view::npos ? end : newline) - pos));
    if (!line.empty() && line[0] != '[' && line[0] != ';' && line[0] != '#') {
      size_t equals = line.find('=');
      if (equals != std::string_view::npos) {
        if (visit(pos, end, TrimBlanks(line.substr(0, equals)), TrimBlanks(line.substr(equals + 1)))) return;
      }
    }
    pos = end;
  }
}

}  // namespace

std::optional<std::string> FindIniValue(std::string_view content, std::string_view name) {
  std::optional<std::string> found;
  ForEachPair(content, [&](size_t, size_t, std::string_view key, std::string_view value) {
    if (!EqualsIgnoringCase(key, name)) return false;
    found = std::string(value);
    return true;
  });
  return found;
}

std::string SetIniValue(std::string_view content, std::string_view name, std::string_view value) {
  std::string line = std::string(name) + "=" + std::string(value) + "\n";
  std::string result;
  bool replaced = false;
  ForEachPair(content, [&](size_t begin, size_t end, std::string_view key, std::string_view) {
    if (!EqualsIgnoringCase(key, name)) return false;
    result = std::string(content.substr(0, begin)) + line + std::string(content.substr(end));
    replaced = true;
    return true;
  });
  if (replaced) return result;
  result = std::string(content);
  if (TrimBlanks(result).empty()) {
    result = "[General]\n";
  } else if (result.back() != '\n') {
    result += '\n';
  }
  return result + line;
}

bool IsStorableIniPair(std::string_view name, std::string_view value) {
  std::string_view trimmed = TrimBlanks(name);
  if (trimmed.empty() || trimmed != name) return false;
  if (name.find_first_of("=\n\r") != std::string_view::npos) return false;
  if (name[0] == '[' || name[0] == ';' || name[0] == '#') return false;
  return value.find_first_of("\n\r") == std::string_view::npos;
}

std::string SafeFileComponent(std::string_view name) {
  std::string safe;
  for (char c : name) {
    bool keep = (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') || c == '.' ||
                c == '-' || c == '_' || c == ' ';
    safe += keep ? c : '_';
  }
  if (safe.empty() || safe == "." || safe == "..") return "Korvane";
  return safe;
}

}  // namespace internal

namespace {

constexpr size_t kMaxValueBytes = 254;  // the read buffer takes 255 bytes with the terminating null
constexpr size_t kMaxFileBytes = 1 << 20;
constexpr int kUnreadableLanguage = 2052;

// The first start makes the file with nothing in it. An empty file holds nothing a crash could lose
// (a start that finds it missing makes it again), so it is made in place, without the sync of an
// atomic write. A dangling link is not followed: it could name any file of the system.
bool CreateEmptyFile(const std::filesystem::path& file) {
  int fd = ::open(file.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC | O_NOFOLLOW, 0600);
  if (fd < 0) return errno == EEXIST;  // another start made it first
  return ::close(fd) == 0;
}

int ValueToInt(const std::optional<std::string>& value) {
  if (!value || value->size() > kMaxValueBytes) return 0;
  return AtoI(*value);
}

}  // namespace

OptionStore& OptionStore::Default() {
  static OptionStore store;
  return store;
}

std::filesystem::path OptionStore::DefaultFile() {
  std::string name = internal::SafeFileComponent(ApplicationName());
  return ConfigHome() / name / (name + ".conf");
}

std::filesystem::path OptionStore::File() const {
  return file_ ? *file_ : DefaultFile();
}

OptionStore::Open OptionStore::ReadContent(const std::filesystem::path& file, std::string& content) {
  std::error_code ec;
  // Another user's folder (or a shared one) could hold links planted to make us write elsewhere: the
  // run goes on with what it has in memory and writes nothing there.
  if (!file.is_absolute()) return Open::kFailed;
  if (std::filesystem::exists(file.parent_path(), ec) && !IsOwnPrivateFolder(file.parent_path()))
    return Open::kFailed;
  const auto status = std::filesystem::status(file, ec);
  if (status.type() == std::filesystem::file_type::not_found) {
    // A dangling link: the file it names is not made (CreateEmptyFile), nor is the link replaced.
    return std::filesystem::is_symlink(file, ec) ? Open::kFailed : Open::kMissing;
  }
  if (ec) return Open::kFailed;
  const bool is_file = status.type() == std::filesystem::file_type::regular;
  if (is_file && ReadFileBytes(file, content, kMaxFileBytes)) return Open::kOpened;
  // What is there cannot be the options (a folder, a FIFO, a device, a file too large to be ours):
  // kept aside for whoever wants to look, and the options start afresh from the defaults.
  const bool damaged = !is_file || std::filesystem::file_size(file, ec) > kMaxFileBytes;
  if (!damaged) return Open::kFailed;  // a read error: the file may be fine the next time
  std::filesystem::path aside = file;
  aside += ".damaged-" + std::to_string(static_cast<long long>(::time(nullptr)));
  if (std::rename(file.c_str(), aside.c_str()) != 0) {
    Log(kLogError, "options file %s is unusable and cannot be set aside", file.c_str());
    return Open::kFailed;
  }
  Log(kLogError, "options file %s was unusable; set aside as %s, the options start from the defaults",
      file.c_str(), aside.c_str());
  set_aside_ = aside;
  return Open::kMissing;
}

std::optional<std::filesystem::path> OptionStore::TakeSetAsideFile() {
  std::lock_guard lock(mutex_);
  std::optional<std::filesystem::path> aside;
  aside.swap(set_aside_);
  return aside;
}

std::optional<std::string> OptionStore::Unsaved(std::string_view name) const {
  for (const auto& [key, value] : unsaved_) {
    if (internal::EqualsIgnoringCase(key, name)) return value;
  }
  return std::nullopt;
}

std::optional<int> OptionStore::ReadCreating(std::string_view name) {
  std::lock_guard lock(mutex_);
  std::filesystem::path file = File();
  std::string content;
  std::optional<int> read;
  switch (ReadContent(file, content)) {
    case Open::kOpened:
      read = ValueToInt(internal::FindIniValue(content, name));
      break;
    case Open::kMissing:
      if (CreateDirectoryTree(file.parent_path()) && IsOwnPrivateFolder(file.parent_path()) &&
          CreateEmptyFile(file))
        read = 0;
      break;
    case Open::kFailed:
      break;
  }
  if (std::optional<std::string> unsaved = Unsaved(name)) return ValueToInt(unsaved);
  return read;
}

int OptionStore::ReadSavedLanguage() {
  return ReadCreating("LCID").value_or(kUnreadableLanguage);
}

int OptionStore::ReadOptionInt(std::string_view name) {
  return ReadCreating(name).value_or(0);
}

int OptionStore::ReadSavedDeviceType() {
  std::lock_guard lock(mutex_);
  std::string content;
  const bool read = ReadContent(File(), content) == Open::kOpened;
  if (std::optional<std::string> unsaved = Unsaved("DeviceType")) return ValueToInt(unsaved);
  return read ? ValueToInt(internal::FindIniValue(content, "DeviceType")) : 0;
}

bool OptionStore::WriteValue(std::string_view name, std::string_view text) {
  if (!internal::IsStorableIniPair(name, text)) return false;
  std::lock_guard lock(mutex_);
  std::filesystem::path file = File();
  std::string content;
  // What cannot be written is kept for the rest of the run: the device layer reads back the type it
  // saved, and a full disk or a refused folder must not make it forget the mouse it just chose.
  for (auto it = unsaved_.begin(); it != unsaved_.end(); ++it) {
    if (internal::EqualsIgnoringCase(it->first, name)) {
      unsaved_.erase(it);
      break;
    }
  }
  bool written = false;
  if (ReadContent(file, content) == Open::kOpened) {
    // Every write syncs the disk, and the window saves some options at every start: a value that is
    // stored already costs nothing.
    written = internal::FindIniValue(content, name) == text ||
              WriteFileAtomic(file, internal::SetIniValue(content, name, text));
  }
  if (!written) unsaved_.emplace_back(std::string(name), std::string(text));
  return written;
}

void OptionStore::SaveLanguage(int id) {
  WriteValue("LCID", std::to_string(id));
}

void OptionStore::SaveDeviceType(int type) {
  WriteValue("DeviceType", std::to_string(type));
}

bool OptionStore::SaveOption(std::string_view name, std::string_view text) {
  return WriteValue(name, text);
}

}  // namespace platform
