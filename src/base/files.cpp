#include "base/files.h"

#include <fcntl.h>
#include <unistd.h>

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

bool WriteFileAtomic(const std::filesystem::path& file, const std::string& data) {
  std::filesystem::path temp = file;
  temp += ".tmp";
  int fd = ::open(temp.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC | O_NOFOLLOW, 0644);
  if (fd < 0) return false;
  size_t written = 0;
  while (written < data.size()) {
    ssize_t n = ::write(fd, data.data() + written, data.size() - written);
    if (n <= 0) break;
    written += static_cast<size_t>(n);
  }
  bool ok = written == data.size() && ::fsync(fd) == 0;
  ok = (::close(fd) == 0) && ok;
  if (ok) ok = std::rename(temp.c_str(), file.c_str()) == 0;
  if (!ok) ::unlink(temp.c_str());
  return ok;
}

bool CreateDirectoryTree(const std::filesystem::path& path) {
  std::error_code ec;
  if (std::filesystem::is_directory(path, ec)) return true;
  std::filesystem::create_directories(path, ec);
  return std::filesystem::is_directory(path, ec);
}
