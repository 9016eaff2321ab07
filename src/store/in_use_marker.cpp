#include "store/in_use_marker.h"

#include <dirent.h>
#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <filesystem>
#include <string_view>
#include <vector>

namespace {

std::string MarkerPrefix(const std::string& database) {
  return std::filesystem::path(database).filename().string() + ".open-";
}

std::string FolderOf(const std::string& database) {
  std::string folder = std::filesystem::path(database).parent_path().string();
  return folder.empty() ? "." : folder;
}

// Runs visit(path, fd) for every marker of database that no open store holds, with the marker locked
// for the visit; stops when visit returns false.
template <typename Visit>
void ForEachLeftBehind(const std::string& database, Visit visit) {
  const std::string folder = FolderOf(database);
  const std::string prefix = MarkerPrefix(database);
  DIR* dir = ::opendir(folder.c_str());
  if (!dir) return;
  std::vector<std::string> names;
  while (const dirent* entry = ::readdir(dir)) {
    if (std::string_view(entry->d_name).starts_with(prefix)) names.emplace_back(entry->d_name);
  }
  ::closedir(dir);
  for (const std::string& name : names) {
    const std::string path = folder + "/" + name;
    const int fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC | O_NOFOLLOW | O_NONBLOCK);
    if (fd < 0) continue;
    struct stat info {};
    // Its owner holds the lock for as long as it lives; only a regular file can be a marker.
    const bool left = ::fstat(fd, &info) == 0 && S_ISREG(info.st_mode) && ::flock(fd, LOCK_EX | LOCK_NB) == 0;
    const bool go_on = !left || visit(path, fd);
    ::close(fd);
    if (!go_on) return;
  }
}

}  // namespace

InUseMarker::~InUseMarker() {
  Release();
}

bool InUseMarker::LeftBehind(const std::string& database) {
  bool found = false;
  ForEachLeftBehind(database, [&](const std::string&, int) {
    found = true;
    return false;
  });
  return found;
}

void InUseMarker::ClearLeftBehind(const std::string& database) {
  // Removed while locked: a store that opened the marker meanwhile waits for the lock, then sees the name
  // gone (Take checks) and makes a new one.
  ForEachLeftBehind(database, [](const std::string& path, int) {
    ::unlink(path.c_str());
    return true;
  });
}

bool InUseMarker::Take(const std::string& database) {
  if (fd_ >= 0 && database_ == database) return true;
  Release();
  const std::string pattern = FolderOf(database) + "/" + MarkerPrefix(database) + "XXXXXX";
  for (int attempt = 0; attempt < 3; ++attempt) {
    std::string path = pattern;
    const int fd = ::mkostemp(path.data(), O_CLOEXEC);  // private (0600), a new name
    if (fd < 0) return false;
    // Between the creation and the lock another store may take the marker for a left-behind one and
    // remove it; the name then no longer leads to this file.
    struct stat mine {
    }, named{};
    if (::flock(fd, LOCK_EX) == 0 && ::fstat(fd, &mine) == 0 && ::stat(path.c_str(), &named) == 0 &&
        mine.st_ino == named.st_ino && mine.st_dev == named.st_dev) {
      fd_ = fd;
      path_ = std::move(path);
      database_ = database;
      return true;
    }
    ::close(fd);
  }
  return false;
}

void InUseMarker::Release() {
  if (fd_ < 0) return;
  ::unlink(path_.c_str());
  ::close(fd_);
  fd_ = -1;
  path_.clear();
  database_.clear();
}
