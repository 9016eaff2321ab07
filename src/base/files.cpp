#include "base/files.h"

#include <fcntl.h>
#include <poll.h>
#include <sys/stat.h>
#include <unistd.h>

#include <atomic>
#include <cerrno>
#include <cstdio>
#include <cstring>
#include <system_error>

#include "base/log.h"

int OpenForReading(const std::filesystem::path& file, bool* stream) {
  *stream = false;
  const int fd = ::open(file.c_str(), O_RDONLY | O_CLOEXEC | O_NONBLOCK);
  if (fd < 0) return -1;
  struct stat st {};
  if (::fstat(fd, &st) != 0) {
    const int error = errno;
    ::close(fd);
    errno = error;
    return -1;
  }
  *stream = S_ISFIFO(st.st_mode) || S_ISSOCK(st.st_mode) || S_ISCHR(st.st_mode);
  return fd;
}

long ReadFromStream(int fd, bool stream, char* buffer, size_t size, int quiet_ms) {
  for (;;) {
    if (stream) {
      // A FIFO without a writer yet reads as its end at once; poll waits for the writer and its bytes
      // (a FIFO named for an import usually gets its writer a moment later: `import ... f & cat x > f`).
      pollfd wait{fd, POLLIN, 0};
      const int ready = ::poll(&wait, 1, quiet_ms);
      if (ready < 0 && errno == EINTR) continue;
      if (ready < 0) return -1;
      if (ready == 0) {
        errno = ETIMEDOUT;
        return -1;
      }
    }
    const ssize_t n = ::read(fd, buffer, size);
    if (n < 0 && (errno == EINTR || (stream && errno == EAGAIN))) continue;
    return static_cast<long>(n);
  }
}

bool ReadFileBytes(const std::filesystem::path& file, std::string& out, size_t max_bytes) {
  out.clear();
  bool stream = false;
  const int fd = OpenForReading(file, &stream);
  if (fd < 0) return false;
  std::string data;
  char chunk[65536];
  bool ok = true;
  for (;;) {
    const long n = ReadFromStream(fd, stream, chunk, sizeof chunk);
    if (n < 0) {
      ok = false;
      break;
    }
    if (n == 0) break;
    if (data.size() + static_cast<size_t>(n) > max_bytes) {
      ok = false;
      break;
    }
    data.append(chunk, static_cast<size_t>(n));
  }
  ::close(fd);
  if (ok) out.swap(data);
  return ok;
}

namespace {

constexpr int kMaxLinkHops = 16;
// A FIFO named for an export usually gets its reader a moment later (`cmd > f & cat f`).
constexpr int kFifoReaderWaitMs = 10000;
constexpr int kFifoRetryMs = 20;

// Where a write to `file` lands: through symbolic links to the file they name, so that a link the user
// made stays a link. Empty after a chain too long to be meant (a loop).
std::filesystem::path FollowLinks(std::filesystem::path file) {
  std::error_code ec;
  for (int hop = 0; hop < kMaxLinkHops; ++hop) {
    if (!std::filesystem::is_symlink(file, ec)) return file;
    const std::filesystem::path target = std::filesystem::read_symlink(file, ec);
    if (ec) return {};
    file = target.is_absolute() ? target : file.parent_path() / target;
  }
  return {};
}

int Refuse(const std::filesystem::path& file, int error, const char* why) {
  Log(kLogWarn, "not written: %s %s", file.c_str(), why);
  return error;
}

int WriteAll(int fd, std::string_view data) {
  size_t written = 0;
  while (written < data.size()) {
    const ssize_t n = ::write(fd, data.data() + written, data.size() - written);
    if (n < 0 && errno == EINTR) continue;
    if (n <= 0) return n < 0 ? errno : EIO;
    written += static_cast<size_t>(n);
  }
  return 0;
}

// Opens a FIFO or device for writing without blocking on a FIFO that has no reader yet, then writes
// with blocking, as a shell's redirection would.
int WriteInPlace(const std::filesystem::path& file, std::string_view data) {
  int fd = -1;
  for (int waited = 0;; waited += kFifoRetryMs) {
    fd = ::open(file.c_str(), O_WRONLY | O_NONBLOCK | O_NOCTTY | O_CLOEXEC);
    if (fd >= 0 || errno != ENXIO || waited >= kFifoReaderWaitMs) break;
    ::usleep(kFifoRetryMs * 1000);
  }
  if (fd < 0) return errno;
  struct stat opened {};
  int error = 0;
  // What was opened is what was checked: a FIFO or a character device, never a regular file truncated
  // here or a file put there meanwhile.
  if (::fstat(fd, &opened) != 0) {
    error = errno;
  } else if (!S_ISFIFO(opened.st_mode) && !S_ISCHR(opened.st_mode)) {
    error = EINVAL;
  } else {
    const int flags = ::fcntl(fd, F_GETFL);
    if (flags < 0 || ::fcntl(fd, F_SETFL, flags & ~O_NONBLOCK) != 0) error = errno;
  }
  if (error == 0) error = WriteAll(fd, data);
  if (::close(fd) != 0 && error == 0) error = errno;
  return error;
}

int ReplaceFile(const std::filesystem::path& target, std::string_view data) {
  static std::atomic<unsigned> counter{0};
  std::filesystem::path temp = target;
  temp += ".tmp-" + std::to_string(::getpid()) + "-" + std::to_string(counter.fetch_add(1));
  // Private unless the file being replaced was shared on purpose: keep its mode.
  mode_t mode = 0600;
  struct stat existing {};
  if (::stat(target.c_str(), &existing) == 0 && S_ISREG(existing.st_mode)) mode = existing.st_mode & 07777;
  // A new name each time, made here (O_EXCL): nothing planted under it is written through.
  int fd = ::open(temp.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC | O_NOFOLLOW, 0600);
  if (fd < 0) return errno;
  int error = WriteAll(fd, data);
  if (error == 0 && ::fchmod(fd, mode) != 0) error = errno;
  if (error == 0 && ::fsync(fd) != 0) error = errno;
  if (::close(fd) != 0 && error == 0) error = errno;
  if (error == 0 && std::rename(temp.c_str(), target.c_str()) != 0) error = errno;
  if (error != 0) ::unlink(temp.c_str());
  return error;
}

}  // namespace

int WriteFileChecked(const std::filesystem::path& file, std::string_view data, WriteMode mode) {
  struct stat here {};
  if (::lstat(file.c_str(), &here) != 0) {
    if (errno != ENOENT) return errno;
    return ReplaceFile(file, data);
  }
  struct stat named {};
  if (::stat(file.c_str(), &named) != 0) {
    if (errno == ELOOP) return Refuse(file, ELOOP, "is a loop of links");
    if (errno == ENOENT) return Refuse(file, ENOENT, "is a link to nothing");
    return errno;
  }
  if (S_ISFIFO(named.st_mode) || S_ISCHR(named.st_mode)) {
    if (mode == WriteMode::kReplaceOrStream) return WriteInPlace(file, data);
    return Refuse(file, EINVAL, "is a FIFO or a device, not a file");
  }
  if (S_ISDIR(named.st_mode)) return Refuse(file, EISDIR, "is a folder");
  if (!S_ISREG(named.st_mode)) return Refuse(file, EINVAL, "is neither a file nor a FIFO");
  if (named.st_uid != ::geteuid()) return Refuse(file, EPERM, "belongs to another user");
  if (!S_ISLNK(here.st_mode)) return ReplaceFile(file, data);
  const std::filesystem::path target = FollowLinks(file);
  if (target.empty()) return Refuse(file, ELOOP, "is a chain of links too long to follow");
  return ReplaceFile(target, data);
}

bool WriteFileAtomic(const std::filesystem::path& file, const std::string& data) {
  return WriteFileChecked(file, data, WriteMode::kReplace) == 0;
}

bool IsOwnPrivateFolder(const std::filesystem::path& folder) {
  struct stat info {};
  if (::stat(folder.c_str(), &info) != 0) {
    Log(kLogWarn, "folder %s: %s", folder.c_str(), std::strerror(errno));
    return false;
  }
  if (!S_ISDIR(info.st_mode)) {
    Log(kLogError, "refused %s: not a folder", folder.c_str());
    return false;
  }
  if (info.st_uid != ::geteuid()) {
    Log(kLogError, "refused %s: the folder belongs to another user (uid %u)", folder.c_str(),
        static_cast<unsigned>(info.st_uid));
    return false;
  }
  if (info.st_mode & S_IWOTH) {
    Log(kLogError, "refused %s: anybody may write in the folder", folder.c_str());
    return false;
  }
  return true;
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
