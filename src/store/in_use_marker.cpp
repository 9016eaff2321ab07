#include "store/in_use_marker.h"

#include <unistd.h>

#include "store/held_file.h"

namespace {
constexpr char kMarkerInfix[] = ".open-";
}  // namespace

InUseMarker::~InUseMarker() {
  Release();
}

bool InUseMarker::LeftBehind(const std::string& database) {
  bool found = false;
  store_internal::ForEachUnheldFile(database, kMarkerInfix, [&](const std::string&) {
    found = true;
    return false;
  });
  return found;
}

void InUseMarker::ClearLeftBehind(const std::string& database) {
  store_internal::RemoveUnheldFiles(database, kMarkerInfix);
}

bool InUseMarker::Take(const std::string& database) {
  if (fd_ >= 0 && database_ == database) return true;
  Release();
  std::string path;
  const int fd = store_internal::CreateHeldFile(database, kMarkerInfix, &path);
  if (fd < 0) return false;
  fd_ = fd;
  path_ = std::move(path);
  database_ = database;
  return true;
}

void InUseMarker::Release() {
  if (fd_ < 0) return;
  ::unlink(path_.c_str());
  ::close(fd_);
  fd_ = -1;
  path_.clear();
  database_.clear();
}
