// HTTP and HTTPS GETs of version texts and update packages (libcurl, opened on the first request),
// blocking on the calling thread (the device worker). The system's proxy settings apply through libcurl's
// proxy environment (http_proxy, https_proxy, no_proxy). Redirects are followed only to http and https
// addresses, and from an https address only to https.
//
// Every request is bounded: a connect timeout, a total timeout, a speed floor and a size cap, so that a
// dead server, one that never answers, one that trickles and one that sends forever all end the request
// in bounded time. An HTTP error status (4xx, 5xx) is a failed request, not a body. A request can also be
// called off from outside (FetchLimits::cancelled), which ends it within about a second.
//
// Threads: any; each call is independent. DownloadProgress belongs to the thread that downloads.
#pragma once

#include <chrono>
#include <cstddef>
#include <filesystem>
#include <functional>
#include <string>

struct FetchLimits {
  std::chrono::milliseconds connect_timeout{std::chrono::seconds(10)};
  std::chrono::milliseconds total_timeout{std::chrono::seconds(30)};
  // The request ends when fewer than min_bytes_per_second arrived, on average, for this long.
  std::chrono::seconds stall_timeout{std::chrono::seconds(30)};
  size_t min_bytes_per_second = 1;
  size_t max_bytes = 64 * 1024;
  // Asked on the fetching thread about once a second and after each received block; true ends the
  // request with kCancelled. Empty: never.
  std::function<bool()> cancelled;
};

// Limits for a version text or a signature: a few KiB within half a minute.
FetchLimits TextFetchLimits();
// Limits for a package: up to 512 MiB; ten minutes in all, and never slower than 1 KiB/s for half a
// minute, so that a server trickling a few bytes holds nobody for the whole ten minutes.
FetchLimits PackageFetchLimits();

// Results of FetchText and FetchFile.
enum class FetchStatus : int {
  kOk = 1,
  kNoSession = 0,   // the HTTP client could not be set up
  kFailed = -1,     // bad address, no connection, HTTP error, total timeout, too large, file not writable
  kCancelled = -2,  // FetchLimits::cancelled said so
  kTooSlow = -3,    // below the speed floor for the stall time, or past a timeout
};

struct FetchResult {
  FetchStatus status = FetchStatus::kFailed;
  std::string reason;  // for the log; empty on success
  bool ok() const { return status == FetchStatus::kOk; }
};

// The download client's state: the last percentage posted, so that each value is posted once and a new
// download starts by taking back what the previous one showed (0).
class DownloadProgress {
 public:
  explicit DownloadProgress(std::function<void(int percent)> post) : post_(std::move(post)) {}
  // Posts percent when it differs from the last one posted.
  void Post(int percent);
  // A download begins: when something was posted before, posts 0 and forgets it.
  void Restart();
  int LastPosted() const { return last_; }

 private:
  std::function<void(int)> post_;
  int last_ = -1;
};

// GET of url; on success text holds the body as UTF-8 (invalid sequences replaced). On failure text is
// empty.
FetchResult FetchText(const std::string& url, std::u16string& text,
                      const FetchLimits& limits = TextFetchLimits());
// The same, the body as bytes.
FetchResult FetchBytes(const std::string& url, std::string& bytes,
                       const FetchLimits& limits = TextFetchLimits());

// GET of url into file (an existing file is replaced once the server answered). Progress, when given:
// Restart, 2 once the client is set up, 8 once the server answered, 10 once the length is known, then
// after each 10240-byte chunk 10 + 90 x chunks / (length / 10240) (never above 100) when the server gave
// a length of at least one chunk, and 100 at the end. On failure the file is removed.
FetchResult FetchFile(const std::string& url, const std::filesystem::path& file, DownloadProgress* progress,
                      const FetchLimits& limits = PackageFetchLimits());
