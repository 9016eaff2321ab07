#include "base/files.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <system_error>

bool ReadFileBytes(const std::filesystem::path& file, std::string& out, size_t max_bytes) {
  out.clear();
  FILE* f = std::fopen(file.c_str(), "rbe");
  if (!f) return false;
  std::string data;
  char chunk[65536];
  bool ok = true;
  for (;;) {
    size_t n = std::fread(chunk, 1, sizeof chunk, f);
    if (n > 0) {
      if (data.size() + n > max_bytes) {
        ok = false;
        break;
      }
      data.append(chunk, n);
    }
    if (n < sizeof chunk) {
      ok = ok && !std::ferror(f);
      break;
    }
  }
  std::fclose(f);
  if (ok) out.swap(data);
  return ok;
}

namespace {

// Where a write to `file` lands: through symbolic links to the file they name, so that a link the user
// made stays a link. Gives up after a chain too long to be meant (a loop).
std::filesystem::path FollowLinks(std::filesystem::path file) {
  std::error_code ec;
  for (int hop = 0; hop < 16 && std::filesystem::is_symlink(file, ec); ++hop) {
    const std::filesystem::path target = std::filesystem::read_symlink(file, ec);
    if (ec) break;
    file = target.is_absolute() ? target : file.parent_path() / target;
  }
  return file;
}

}  // namespace

bool WriteFileAtomic(const std::filesystem::path& file, const std::string& data) {
  const std::filesystem::path target = FollowLinks(file);
  std::filesystem::path temp = target;
  temp += ".tmp";
  // Private unless the file being replaced was shared on purpose: keep its mode.
  mode_t mode = 0600;
  struct stat existing {};
  if (::stat(target.c_str(), &existing) == 0 && S_ISREG(existing.st_mode)) mode = existing.st_mode & 07777;
  int fd = ::open(temp.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC | O_NOFOLLOW, 0600);
  if (fd < 0) return false;
  size_t written = 0;
  while (written < data.size()) {
    ssize_t n = ::write(fd, data.data() + written, data.size() - written);
    if (n <= 0) break;
    written += static_cast<size_t>(n);
  }
  bool ok = written == data.size() && ::fchmod(fd, mode) == 0 && ::fsync(fd) == 0;
  ok = (::close(fd) == 0) && ok;
  if (ok) ok = std::rename(temp.c_str(), target.c_str()) == 0;
  if (!ok) ::unlink(temp.c_str());
  return ok;
}

bool CreateDirectoryTree(const std::filesystem::path& path) {
  std::error_code ec;
  if (std::filesystem::is_directory(path, ec)) return true;
  // Each missing folder is made private: they hold settings and recorded macros (keystrokes). Folders
  // that exist keep the mode they have.
  std::filesystem::path partial;
  for (const std::filesystem::path& part : path) {
    partial /= part;
    if (std::filesystem::is_directory(partial, ec)) continue;
    if (::mkdir(partial.c_str(), 0700) != 0 && errno != EEXIST) return false;
  }
  return std::filesystem::is_directory(path, ec);
}

bool IsPlainFileName(std::u16string_view name) {
  if (name.empty() || name == u"." || name.find(u"..") != std::u16string_view::npos) return false;
  return name.find_first_of(std::u16string_view(u"/\\\0", 3)) == std::u16string_view::npos;
}
