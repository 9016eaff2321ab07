#include "store/held_file.h"

#include <dirent.h>
#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cctype>
#include <filesystem>
#include <vector>

namespace store_internal {

namespace {

constexpr size_t kUniqueLength = 6;  // the XXXXXX mkstemp fills with letters and digits

std::string FolderOf(const std::string& database) {
  std::string folder = std::filesystem::path(database).parent_path().string();
  return folder.empty() ? "." : folder;
}

std::string PrefixOf(const std::string& database, std::string_view infix) {
  return std::filesystem::path(database).filename().string() + std::string(infix);
}

bool IsHeldName(std::string_view name, std::string_view prefix) {
  if (name.size() != prefix.size() + kUniqueLength || !name.starts_with(prefix)) return false;
  for (const char c : name.substr(prefix.size()))
    if (!std::isalnum(static_cast<unsigned char>(c))) return false;
  return true;
}

// The name still leads to the file open as fd (not to a link, nor to another file put there since).
bool NameLeadsTo(const std::string& path, int fd) {
  struct stat open_file {
  }, named{};
  return ::fstat(fd, &open_file) == 0 && ::lstat(path.c_str(), &named) == 0 &&
         open_file.st_ino == named.st_ino && open_file.st_dev == named.st_dev;
}

}  // namespace

int CreateHeldFile(const std::string& database, std::string_view infix, std::string* path) {
  const std::string pattern = FolderOf(database) + "/" + PrefixOf(database, infix) + "XXXXXX";
  for (int attempt = 0; attempt < 3; ++attempt) {
    std::string name = pattern;
    const int fd = ::mkostemp(name.data(), O_CLOEXEC);
    if (fd < 0) return -1;
    // Between the creation and the lock another program may take the file for a left-behind one and
    // remove it; the name then no longer leads to this file.
    if (::flock(fd, LOCK_EX) == 0 && NameLeadsTo(name, fd)) {
      *path = std::move(name);
      return fd;
    }
    ::close(fd);
  }
  return -1;
}

void ForEachUnheldFile(const std::string& database, std::string_view infix,
                       const std::function<bool(const std::string& path)>& visit) {
  const std::string folder = FolderOf(database);
  const std::string prefix = PrefixOf(database, infix);
  DIR* dir = ::opendir(folder.c_str());
  if (!dir) return;
  std::vector<std::string> names;
  while (const dirent* entry = ::readdir(dir)) {
    if (IsHeldName(entry->d_name, prefix)) names.emplace_back(entry->d_name);
  }
  ::closedir(dir);
  for (const std::string& name : names) {
    const std::string path = folder + "/" + name;
    const int fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC | O_NOFOLLOW | O_NONBLOCK);
    if (fd < 0) continue;
    struct stat info {};
    // Its owner holds the lock for as long as it lives; only a regular file can be one of these.
    const bool left = ::fstat(fd, &info) == 0 && S_ISREG(info.st_mode) &&
                      ::flock(fd, LOCK_EX | LOCK_NB) == 0 && NameLeadsTo(path, fd);
    const bool go_on = !left || visit(path);
    ::close(fd);
    if (!go_on) return;
  }
}

void RemoveUnheldFiles(const std::string& database, std::string_view infix) {
  // Removed while locked: an owner that made the file meanwhile waits for the lock, then sees the name
  // gone and makes another.
  ForEachUnheldFile(database, infix, [](const std::string& path) {
    ::unlink(path.c_str());
    return true;
  });
}

}  // namespace store_internal
