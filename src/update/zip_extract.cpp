#include "update/zip_extract.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <sys/statvfs.h>
#include <unistd.h>
#include <unzip.h>

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <string_view>

#include "base/text.h"

namespace {

constexpr size_t kMaxNameBytes = 1024;
constexpr size_t kReadBuffer = 64 * 1024;

// ---- minizip reading from memory ----

struct MemoryZip {
  std::span<const uint8_t> bytes;
  ZPOS64_T position = 0;
};

voidpf OpenMemory(voidpf opaque, const void*, int) {
  return opaque;
}

uLong ReadMemory(voidpf, voidpf stream, void* buffer, uLong size) {
  auto* zip = static_cast<MemoryZip*>(stream);
  const ZPOS64_T left = zip->bytes.size() - std::min<ZPOS64_T>(zip->position, zip->bytes.size());
  const uLong take = static_cast<uLong>(std::min<ZPOS64_T>(size, left));
  if (take > 0) std::memcpy(buffer, zip->bytes.data() + zip->position, take);
  zip->position += take;
  return take;
}

uLong WriteMemory(voidpf, voidpf, const void*, uLong) {
  return 0;
}

ZPOS64_T TellMemory(voidpf, voidpf stream) {
  return static_cast<MemoryZip*>(stream)->position;
}

long SeekMemory(voidpf, voidpf stream, ZPOS64_T offset, int origin) {
  auto* zip = static_cast<MemoryZip*>(stream);
  ZPOS64_T base = 0;
  switch (origin) {
    case ZLIB_FILEFUNC_SEEK_SET:
      base = 0;
      break;
    case ZLIB_FILEFUNC_SEEK_CUR:
      base = zip->position;
      break;
    case ZLIB_FILEFUNC_SEEK_END:
      base = zip->bytes.size();
      break;
    default:
      return -1;
  }
  if (offset > zip->bytes.size() || base > zip->bytes.size() - offset) return -1;
  zip->position = base + offset;
  return 0;
}

int CloseMemory(voidpf, voidpf) {
  return 0;
}

int ErrorMemory(voidpf, voidpf) {
  return 0;
}

struct UnzCloser {
  void operator()(void* zip) const { unzClose(zip); }
};

// ---- names ----

// The parts of a safe relative name, without a trailing "/" (directory entries); empty when unsafe.
std::vector<std::string> SafeParts(std::string_view name, std::string* why) {
  std::vector<std::string> parts;
  if (name.empty()) {
    *why = "an entry without a name";
    return {};
  }
  if (name.find('\0') != std::string_view::npos) {
    *why = "a name with a NUL byte";
    return {};
  }
  if (name.find('\\') != std::string_view::npos) {
    *why = Format("a name with a backslash (%.*s)", static_cast<int>(name.size()), name.data());
    return {};
  }
  if (name.front() == '/') {
    *why = Format("an absolute name (%.*s)", static_cast<int>(name.size()), name.data());
    return {};
  }
  if (name.size() >= 2 && name[1] == ':') {
    *why = Format("a name with a drive letter (%.*s)", static_cast<int>(name.size()), name.data());
    return {};
  }
  std::string_view rest = name;
  if (rest.back() == '/') rest.remove_suffix(1);
  size_t start = 0;
  while (start <= rest.size()) {
    size_t slash = rest.find('/', start);
    if (slash == std::string_view::npos) slash = rest.size();
    const std::string_view part = rest.substr(start, slash - start);
    if (part.empty() || part == "." || part == "..") {
      *why = Format("a name with an empty, \".\" or \"..\" part (%.*s)", static_cast<int>(name.size()),
                    name.data());
      return {};
    }
    parts.emplace_back(part);
    start = slash + 1;
  }
  return parts;
}

// ---- writing ----

class Extraction {
 public:
  Extraction(const std::filesystem::path& folder, const ExtractLimits& limits)
      : folder_(folder), limits_(limits) {}
  ~Extraction() {
    if (root_ >= 0) ::close(root_);
  }

  bool OpenRoot() {
    root_ = ::open(folder_.c_str(), O_RDONLY | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC);
    if (root_ < 0)
      return Fail(Format("cannot open the folder %s: %s", folder_.c_str(), std::strerror(errno)));
    return true;
  }

  bool Entry(unzFile zip) {
    unz_file_info64 info{};
    char name[kMaxNameBytes + 1] = {};
    if (unzGetCurrentFileInfo64(zip, &info, name, sizeof name, nullptr, 0, nullptr, 0) != UNZ_OK) {
      return Fail("an unreadable entry header");
    }
    if (info.size_filename > kMaxNameBytes) return Fail("an entry name longer than 1024 bytes");
    const std::string_view entry_name(name, info.size_filename);
    std::string why;
    const std::vector<std::string> parts = SafeParts(entry_name, &why);
    if (parts.empty()) return Fail(why);
    if (info.flag & 1) return Fail(Format("an encrypted entry (%s)", name));
    const unsigned mode = static_cast<unsigned>(info.external_fa >> 16);
    const unsigned type = mode & S_IFMT;
    const bool directory = entry_name.back() == '/';
    if (type != 0 && type != S_IFREG && !(directory && type == S_IFDIR)) {
      return Fail(Format("a link or special entry (%s)", name));
    }
    int dir = -1;
    std::filesystem::path parent;
    if (!OpenParent(parts, directory, &dir, &parent)) return false;
    if (directory) {
      ::close(dir);
      return true;
    }
    const bool ok = WriteFile(zip, dir, parent / parts.back(), parts.back(), info);
    ::close(dir);
    return ok;
  }

  bool Fail(std::string why) {
    if (reason_.empty()) reason_ = std::move(why);
    return false;
  }

  // Removes everything written, newest first.
  void Undo() {
    for (auto it = created_.rbegin(); it != created_.rend(); ++it) {
      std::error_code ignored;
      std::filesystem::remove(*it, ignored);
    }
    created_.clear();
    files_.clear();
  }

  std::string& Reason() { return reason_; }
  std::vector<std::filesystem::path>& Files() { return files_; }

 private:
  // Opens (creating as needed) the folder the entry goes into; for a directory entry, all its parts.
  bool OpenParent(const std::vector<std::string>& parts, bool directory, int* out,
                  std::filesystem::path* parent) {
    int dir = ::dup(root_);
    if (dir < 0) return Fail("out of file descriptors");
    std::filesystem::path path = folder_;
    const size_t folders = directory ? parts.size() : parts.size() - 1;
    for (size_t i = 0; i < folders; ++i) {
      path /= parts[i];
      if (::mkdirat(dir, parts[i].c_str(), 0700) == 0) {
        created_.push_back(path);
      } else if (errno != EEXIST) {
        ::close(dir);
        return Fail(Format("cannot create %s: %s", path.c_str(), std::strerror(errno)));
      }
      const int next = ::openat(dir, parts[i].c_str(), O_RDONLY | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC);
      ::close(dir);
      if (next < 0) return Fail(Format("cannot open %s: %s", path.c_str(), std::strerror(errno)));
      dir = next;
    }
    *out = dir;
    *parent = path;
    return true;
  }

  bool WriteFile(unzFile zip, int dir, const std::filesystem::path& path, const std::string& leaf,
                 const unz_file_info64& info) {
    if (info.uncompressed_size > limits_.max_entry_bytes ||
        info.uncompressed_size > limits_.max_total_bytes - std::min(total_, limits_.max_total_bytes)) {
      return Fail(Format("an entry larger than allowed (%s)", leaf.c_str()));
    }
    if (unzOpenCurrentFile(zip) != UNZ_OK)
      return Fail(Format("an entry that cannot be read (%s)", leaf.c_str()));
    const int fd = ::openat(dir, leaf.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, 0600);
    if (fd < 0) {
      unzCloseCurrentFile(zip);
      return Fail(Format("cannot create %s: %s", leaf.c_str(), std::strerror(errno)));
    }
    created_.push_back(path);
    uint64_t written = 0;
    bool ok = true;
    std::vector<char> buffer(kReadBuffer);
    while (ok) {
      const int got = unzReadCurrentFile(zip, buffer.data(), static_cast<unsigned>(buffer.size()));
      if (got < 0) {
        ok = Fail(Format("a damaged entry (%s)", leaf.c_str()));
        break;
      }
      if (got == 0) break;
      written += static_cast<uint64_t>(got);
      total_ += static_cast<uint64_t>(got);
      if (written > info.uncompressed_size) {
        ok = Fail(Format("an entry that inflates beyond its declared size (%s)", leaf.c_str()));
        break;
      }
      if (written > limits_.max_entry_bytes || total_ > limits_.max_total_bytes) {
        ok = Fail(Format("an entry larger than allowed (%s)", leaf.c_str()));
        break;
      }
      if (!WriteAll(fd, buffer.data(), static_cast<size_t>(got))) {
        ok = Fail(Format("cannot write %s: %s", leaf.c_str(), std::strerror(errno)));
      }
    }
    const int closed = unzCloseCurrentFile(zip);
    if (ok && written != info.uncompressed_size)
      ok = Fail(Format("an entry shorter than declared (%s)", leaf.c_str()));
    if (ok && closed == UNZ_CRCERROR)
      ok = Fail(Format("an entry whose CRC does not match (%s)", leaf.c_str()));
    if (ok && ::fsync(fd) != 0) ok = Fail(Format("cannot write %s: %s", leaf.c_str(), std::strerror(errno)));
    if (::close(fd) != 0 && ok) ok = Fail(Format("cannot write %s", leaf.c_str()));
    if (ok) files_.push_back(path);
    return ok;
  }

  static bool WriteAll(int fd, const char* data, size_t size) {
    while (size > 0) {
      const ssize_t n = ::write(fd, data, size);
      if (n < 0) {
        if (errno == EINTR) continue;
        return false;
      }
      data += n;
      size -= static_cast<size_t>(n);
    }
    return true;
  }

  std::filesystem::path folder_;
  ExtractLimits limits_;
  int root_ = -1;
  uint64_t total_ = 0;
  std::string reason_;
  std::vector<std::filesystem::path> created_;
  std::vector<std::filesystem::path> files_;
};

// What the directory declares, before anything is written: a package whose entries add up to more than
// the caps, or than the disk holds, is refused whole rather than after it filled the disk. The sizes
// are the package's word; the counting while inflating still holds them to it.
bool DeclaredSizesFit(unzFile zip, const std::filesystem::path& folder, const ExtractLimits& limits,
                      std::string* why) {
  uint64_t total = 0;
  size_t entries = 0;
  for (int step = unzGoToFirstFile(zip); step == UNZ_OK; step = unzGoToNextFile(zip)) {
    if (++entries > limits.max_entries) break;  // the extraction says so
    unz_file_info64 info{};
    char name[kMaxNameBytes + 1] = {};
    if (unzGetCurrentFileInfo64(zip, &info, name, sizeof name, nullptr, 0, nullptr, 0) != UNZ_OK) break;
    if (info.uncompressed_size > limits.max_entry_bytes) {
      *why = Format("an entry larger than allowed (%s)", name);
      return false;
    }
    total = info.uncompressed_size > UINT64_MAX - total ? UINT64_MAX : total + info.uncompressed_size;
    if (total > limits.max_total_bytes) {
      *why = Format("entries that add up to more than %llu bytes",
                    static_cast<unsigned long long>(limits.max_total_bytes));
      return false;
    }
  }
  struct statvfs disk {};
  if (::statvfs(folder.c_str(), &disk) == 0) {
    const uint64_t free_bytes = static_cast<uint64_t>(disk.f_bavail) * disk.f_frsize;
    if (total > free_bytes) {
      *why = Format("entries of %llu bytes in all, more than the %llu bytes of free space in %s",
                    static_cast<unsigned long long>(total), static_cast<unsigned long long>(free_bytes),
                    folder.c_str());
      return false;
    }
  }
  return true;
}

}  // namespace

ExtractResult ExtractPackage(std::span<const uint8_t> zip_bytes, const std::filesystem::path& folder,
                             const ExtractLimits& limits) {
  ExtractResult result;
  MemoryZip memory{zip_bytes, 0};
  zlib_filefunc64_def io{};
  io.zopen64_file = OpenMemory;
  io.zread_file = ReadMemory;
  io.zwrite_file = WriteMemory;
  io.ztell64_file = TellMemory;
  io.zseek64_file = SeekMemory;
  io.zclose_file = CloseMemory;
  io.zerror_file = ErrorMemory;
  io.opaque = &memory;
  std::unique_ptr<void, UnzCloser> zip(unzOpen2_64("package", &io));
  if (!zip) {
    result.reason = "not a ZIP file";
    return result;
  }
  unz_global_info64 global{};
  if (unzGetGlobalInfo64(zip.get(), &global) != UNZ_OK) {
    result.reason = "an unreadable ZIP directory";
    return result;
  }
  if (global.number_entry > limits.max_entries) {
    result.reason = Format("%llu entries, more than %zu",
                           static_cast<unsigned long long>(global.number_entry), limits.max_entries);
    return result;
  }
  if (!DeclaredSizesFit(zip.get(), folder, limits, &result.reason)) return result;
  Extraction extraction(folder, limits);
  bool ok = extraction.OpenRoot();
  size_t entries = 0;
  int step = ok ? unzGoToFirstFile(zip.get()) : UNZ_OK;
  if (ok && step != UNZ_OK) ok = extraction.Fail("an empty or damaged ZIP directory");
  while (ok && step == UNZ_OK) {
    if (++entries > limits.max_entries) {
      ok = extraction.Fail(Format("more than %zu entries", limits.max_entries));
      break;
    }
    ok = extraction.Entry(zip.get());
    if (!ok) break;
    step = unzGoToNextFile(zip.get());
  }
  if (ok && step != UNZ_END_OF_LIST_OF_FILE) ok = extraction.Fail("a damaged ZIP directory");
  if (!ok) {
    extraction.Undo();
    result.reason = extraction.Reason();
    return result;
  }
  result.ok = true;
  result.files = std::move(extraction.Files());
  return result;
}
