#include "update/http_fetch.h"

#include <fcntl.h>
#include <strings.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <memory>

#include "base/text.h"
#include "update/curl_library_p.h"

namespace {

constexpr size_t kChunkBytes = 10240;
constexpr char kUserAgent[] = "IIC2.0/PC 5.5.0000";

using update_internal::CurlLibrary;

struct CurlDeleter {
  const CurlLibrary* lib;
  void operator()(CURL* curl) const { lib->easy_cleanup(curl); }
};
struct HeaderListDeleter {
  const CurlLibrary* lib;
  void operator()(curl_slist* list) const { lib->slist_free_all(list); }
};
using CurlHandle = std::unique_ptr<CURL, CurlDeleter>;
using HeaderList = std::unique_ptr<curl_slist, HeaderListDeleter>;

// libcurl's progress callback, called about once a second even while nothing arrives.
int AskCancelled(void* user, curl_off_t, curl_off_t, curl_off_t, curl_off_t) {
  const auto* cancelled = static_cast<const std::function<bool()>*>(user);
  return (*cancelled)() ? 1 : 0;
}

// The request settings both kinds share. False when libcurl refuses one of them.
bool Configure(const CurlLibrary& lib, CURL* curl, const std::string& url, const FetchLimits& limits,
               curl_slist* headers, char* error_buffer) {
  bool ok = true;
  auto set = [&ok](CURLcode code) { ok = ok && code == CURLE_OK; };
  set(lib.easy_setopt(curl, CURLOPT_ERRORBUFFER, error_buffer));
  set(lib.easy_setopt(curl, CURLOPT_URL, url.c_str()));
  set(lib.easy_setopt(curl, CURLOPT_PROTOCOLS_STR, "http,https"));
  // A secure request stays secure: a redirect from https to plain http would hand the answer to
  // whoever is on the path.
  const bool secure = ::strncasecmp(url.c_str(), "https:", 6) == 0;
  set(lib.easy_setopt(curl, CURLOPT_REDIR_PROTOCOLS_STR, secure ? "https" : "http,https"));
  set(lib.easy_setopt(curl, CURLOPT_FOLLOWLOCATION, 1L));
  set(lib.easy_setopt(curl, CURLOPT_MAXREDIRS, 5L));
  set(lib.easy_setopt(curl, CURLOPT_NOSIGNAL, 1L));
  set(lib.easy_setopt(curl, CURLOPT_FAILONERROR, 1L));
  set(lib.easy_setopt(curl, CURLOPT_USERAGENT, kUserAgent));
  set(lib.easy_setopt(curl, CURLOPT_HTTPHEADER, headers));
  set(lib.easy_setopt(curl, CURLOPT_CONNECTTIMEOUT_MS, static_cast<long>(limits.connect_timeout.count())));
  set(lib.easy_setopt(curl, CURLOPT_TIMEOUT_MS, static_cast<long>(limits.total_timeout.count())));
  set(lib.easy_setopt(curl, CURLOPT_LOW_SPEED_LIMIT, static_cast<long>(limits.min_bytes_per_second)));
  set(lib.easy_setopt(curl, CURLOPT_LOW_SPEED_TIME, static_cast<long>(limits.stall_timeout.count())));
  set(lib.easy_setopt(curl, CURLOPT_MAXFILESIZE_LARGE, static_cast<curl_off_t>(limits.max_bytes)));
  set(lib.easy_setopt(curl, CURLOPT_BUFFERSIZE, static_cast<long>(kChunkBytes)));
  if (limits.cancelled) {
    set(lib.easy_setopt(curl, CURLOPT_XFERINFOFUNCTION, AskCancelled));
    set(lib.easy_setopt(curl, CURLOPT_XFERINFODATA, &limits.cancelled));
    set(lib.easy_setopt(curl, CURLOPT_NOPROGRESS, 0L));
  }
  return ok;
}

// The status of a transfer libcurl ended with `code`.
FetchStatus StatusOf(CURLcode code, const FetchLimits& limits) {
  if (code == CURLE_ABORTED_BY_CALLBACK && limits.cancelled && limits.cancelled())
    return FetchStatus::kCancelled;
  // The speed floor, the connect timeout and the total timeout: a server too slow to wait for.
  if (code == CURLE_OPERATION_TIMEDOUT) return FetchStatus::kTooSlow;
  return FetchStatus::kFailed;
}

HeaderList RequestHeaders(const CurlLibrary& lib) {
  // Always from the server: an update check must not see a cached answer.
  curl_slist* list = lib.slist_append(nullptr, "Accept: */*");
  if (list) list = lib.slist_append(list, "Cache-Control: no-cache");
  if (list) list = lib.slist_append(list, "Pragma: no-cache");
  return HeaderList(list, HeaderListDeleter{&lib});
}

FetchResult Failure(FetchStatus status, std::string reason) {
  return FetchResult{status, std::move(reason)};
}

std::string Describe(const CurlLibrary& lib, CURLcode code, const char* error_buffer) {
  if (error_buffer[0] != '\0') return error_buffer;
  return lib.easy_strerror(code);
}

// ---- text ----

struct TextSink {
  std::string* body;
  size_t max_bytes;
  bool too_large = false;
};

size_t WriteText(char* data, size_t size, size_t count, void* user) {
  auto* sink = static_cast<TextSink*>(user);
  const size_t bytes = size * count;
  if (sink->body->size() + bytes > sink->max_bytes) {
    sink->too_large = true;
    return 0;  // aborts the transfer
  }
  sink->body->append(data, bytes);
  return bytes;
}

// ---- file ----

struct FileSink {
  FileSink(const CurlLibrary& library, const std::filesystem::path* target, DownloadProgress* post,
           size_t cap)
      : lib(library), file(target), progress(post), max_bytes(cap) {}
  const CurlLibrary& lib;
  const std::filesystem::path* file;
  DownloadProgress* progress;
  size_t max_bytes;
  CURL* curl = nullptr;
  int fd = -1;
  bool opened = false;
  bool failed = false;
  std::string failure;
  size_t received = 0;
  std::string chunk;
  curl_off_t steps = 0;
  long long counter = 0;

  void Post(int percent) {
    if (progress) progress->Post(percent);
  }

  // The server's final answer has arrived: the file is made anew and the length asked for.
  bool Open() {
    opened = true;
    Post(8);
    std::error_code ignored;
    std::filesystem::remove(*file, ignored);
    fd = ::open(file->c_str(), O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, 0600);
    if (fd < 0) {
      failed = true;
      failure = Format("cannot create %s: %s", file->c_str(), std::strerror(errno));
      return false;
    }
    curl_off_t length = -1;
    if (lib.easy_getinfo(curl, CURLINFO_CONTENT_LENGTH_DOWNLOAD_T, &length) != CURLE_OK || length < 0) {
      length = 0;
    }
    Post(10);
    steps = length / static_cast<curl_off_t>(kChunkBytes);
    return true;
  }

  bool WriteChunk() {
    const char* at = chunk.data();
    size_t left = chunk.size();
    while (left > 0) {
      const ssize_t written = ::write(fd, at, left);
      if (written < 0) {
        if (errno == EINTR) continue;
        failed = true;
        failure = Format("cannot write %s: %s", file->c_str(), std::strerror(errno));
        return false;
      }
      at += written;
      left -= static_cast<size_t>(written);
    }
    chunk.clear();
    counter += 90;
    if (steps != 0) Post(static_cast<int>(std::min<long long>(100, counter / steps + 10)));
    return true;
  }

  ~FileSink() {
    if (fd >= 0) ::close(fd);
  }
};

size_t HeaderLine(char* data, size_t size, size_t count, void* user) {
  auto* sink = static_cast<FileSink*>(user);
  const size_t bytes = size * count;
  const bool end_of_headers =
      (bytes == 2 && data[0] == '\r' && data[1] == '\n') || (bytes == 1 && data[0] == '\n');
  if (end_of_headers && !sink->opened) {
    long code = 0;
    sink->lib.easy_getinfo(sink->curl, CURLINFO_RESPONSE_CODE, &code);
    // 1xx and the redirects that will be followed come with headers of their own.
    if (code >= 200 && code < 300 && !sink->Open()) return 0;
  }
  return bytes;
}

size_t WriteFile(char* data, size_t size, size_t count, void* user) {
  auto* sink = static_cast<FileSink*>(user);
  const size_t bytes = size * count;
  if (!sink->opened && !sink->Open()) return 0;
  if (sink->fd < 0) return 0;
  sink->received += bytes;
  if (sink->received > sink->max_bytes) {
    sink->failed = true;
    sink->failure = Format("more than %zu bytes", sink->max_bytes);
    return 0;
  }
  size_t used = 0;
  while (used < bytes) {
    const size_t take = std::min(bytes - used, kChunkBytes - sink->chunk.size());
    sink->chunk.append(data + used, take);
    used += take;
    if (sink->chunk.size() == kChunkBytes && !sink->WriteChunk()) return 0;
  }
  return bytes;
}

}  // namespace

FetchLimits TextFetchLimits() {
  return FetchLimits{};
}

FetchLimits PackageFetchLimits() {
  FetchLimits limits;
  limits.total_timeout = std::chrono::minutes(10);
  limits.min_bytes_per_second = 1024;
  limits.max_bytes = size_t(512) * 1024 * 1024;
  return limits;
}

void DownloadProgress::Post(int percent) {
  if (percent == last_) return;
  last_ = percent;
  if (post_) post_(percent);
}

void DownloadProgress::Restart() {
  if (last_ < 0) return;
  if (post_) post_(0);
  last_ = -1;
}

FetchResult FetchBytes(const std::string& url, std::string& bytes, const FetchLimits& limits) {
  bytes.clear();
  std::string missing;
  const CurlLibrary* lib = update_internal::Curl(&missing);
  if (!lib) return Failure(FetchStatus::kNoSession, missing);
  CurlHandle curl(lib->easy_init(), CurlDeleter{lib});
  if (!curl) return Failure(FetchStatus::kNoSession, "no libcurl handle");
  HeaderList headers = RequestHeaders(*lib);
  char error_buffer[CURL_ERROR_SIZE] = {};
  TextSink sink{&bytes, limits.max_bytes};
  if (!Configure(*lib, curl.get(), url, limits, headers.get(), error_buffer) ||
      lib->easy_setopt(curl.get(), CURLOPT_WRITEFUNCTION, WriteText) != CURLE_OK ||
      lib->easy_setopt(curl.get(), CURLOPT_WRITEDATA, &sink) != CURLE_OK) {
    return Failure(FetchStatus::kNoSession, "libcurl refused the request settings");
  }
  const CURLcode code = lib->easy_perform(curl.get());
  if (code != CURLE_OK) {
    bytes.clear();
    if (sink.too_large)
      return Failure(FetchStatus::kFailed, Format("%s: more than %zu bytes", url.c_str(), limits.max_bytes));
    return Failure(StatusOf(code, limits), url + ": " + Describe(*lib, code, error_buffer));
  }
  return FetchResult{FetchStatus::kOk, {}};
}

FetchResult FetchText(const std::string& url, std::u16string& text, const FetchLimits& limits) {
  text.clear();
  std::string bytes;
  FetchResult result = FetchBytes(url, bytes, limits);
  if (result.ok()) text = Utf8ToWide(bytes);
  return result;
}

FetchResult FetchFile(const std::string& url, const std::filesystem::path& file, DownloadProgress* progress,
                      const FetchLimits& limits) {
  if (progress) progress->Restart();
  std::string missing;
  const CurlLibrary* lib = update_internal::Curl(&missing);
  if (!lib) return Failure(FetchStatus::kNoSession, missing);
  CurlHandle curl(lib->easy_init(), CurlDeleter{lib});
  if (!curl) return Failure(FetchStatus::kNoSession, "no libcurl handle");
  if (progress) progress->Post(2);
  HeaderList headers = RequestHeaders(*lib);
  char error_buffer[CURL_ERROR_SIZE] = {};
  FileSink sink(*lib, &file, progress, limits.max_bytes);
  sink.curl = curl.get();
  if (!Configure(*lib, curl.get(), url, limits, headers.get(), error_buffer) ||
      lib->easy_setopt(curl.get(), CURLOPT_HEADERFUNCTION, HeaderLine) != CURLE_OK ||
      lib->easy_setopt(curl.get(), CURLOPT_HEADERDATA, &sink) != CURLE_OK ||
      lib->easy_setopt(curl.get(), CURLOPT_WRITEFUNCTION, WriteFile) != CURLE_OK ||
      lib->easy_setopt(curl.get(), CURLOPT_WRITEDATA, &sink) != CURLE_OK) {
    return Failure(FetchStatus::kNoSession, "libcurl refused the request settings");
  }
  const CURLcode code = lib->easy_perform(curl.get());
  bool ok = code == CURLE_OK && !sink.failed;
  // An empty body never reaches the write function; the answer still makes the (empty) file.
  if (ok && !sink.opened) ok = sink.Open();
  if (ok && !sink.chunk.empty()) ok = sink.WriteChunk();
  if (ok && ::fsync(sink.fd) != 0) {
    ok = false;
    sink.failure = Format("cannot write %s: %s", file.c_str(), std::strerror(errno));
  }
  if (!ok) {
    std::string reason =
        sink.failed || !sink.failure.empty() ? sink.failure : Describe(*lib, code, error_buffer);
    if (sink.fd >= 0 || sink.opened) {
      std::error_code ignored;
      std::filesystem::remove(file, ignored);
    }
    const FetchStatus status = sink.failed ? FetchStatus::kFailed : StatusOf(code, limits);
    return Failure(status, url + ": " + reason);
  }
  if (progress) progress->Post(100);
  return FetchResult{FetchStatus::kOk, {}};
}
