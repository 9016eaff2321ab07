// FetchText and FetchFile against a real server on 127.0.0.1.
#include "update/http_fetch.h"

#include <gtest/gtest.h>

#include <chrono>
#include <cstdlib>
#include <vector>

#include "test_support/temp_dir.h"
#include "test_support/test_http_server.h"
#include "test_support/update_fixtures.h"

namespace {

using namespace std::chrono_literals;

FetchLimits Quick() {
  FetchLimits limits;
  limits.connect_timeout = 500ms;
  limits.total_timeout = 1000ms;
  limits.stall_timeout = 1s;
  limits.max_bytes = 1 << 20;
  return limits;
}

class HttpFetchTest : public ::testing::Test {
 protected:
  void SetUp() override { ASSERT_NE(server_.port(), 0); }
  std::vector<int> Download(const std::string& path, FetchResult* result = nullptr) {
    posted_.clear();
    FetchResult r = FetchFile(server_.Url(path), file_, &progress_, Quick());
    if (result) *result = r;
    return posted_;
  }

  TestHttpServer server_;
  TempDir dir_;
  std::filesystem::path file_ = dir_.path() / "package.zip";
  std::vector<int> posted_;
  DownloadProgress progress_{[this](int percent) { posted_.push_back(percent); }};
};

TEST_F(HttpFetchTest, TextBodyAndFailures) {
  server_.Serve("/version", "1.0.10");
  std::u16string text;
  EXPECT_TRUE(FetchText(server_.Url("/version"), text, Quick()).ok());
  EXPECT_EQ(text, u"1.0.10");

  // An error page is a failure, not a version text.
  const FetchResult missing = FetchText(server_.Url("/nothing"), text, Quick());
  EXPECT_EQ(missing.status, FetchStatus::kFailed);
  EXPECT_TRUE(text.empty());
  EXPECT_FALSE(missing.reason.empty());

  // A port nobody listens on.
  std::string dead;
  {
    TestHttpServer gone;
    dead = gone.Url("/version");
  }
  EXPECT_EQ(FetchText(dead, text, Quick()).status, FetchStatus::kFailed);

  EXPECT_EQ(FetchText("file:///etc/passwd", text, Quick()).status, FetchStatus::kFailed);
  EXPECT_TRUE(text.empty());
}

TEST_F(HttpFetchTest, RedirectsOnlyToHttp) {
  server_.Serve("/version", "1.2.3");
  server_.Serve("/moved", TestHttpServer::Response{302, "", true, server_.Url("/version")});
  server_.Serve("/to-file", TestHttpServer::Response{302, "", true, "file:///etc/passwd"});
  std::u16string text;
  EXPECT_TRUE(FetchText(server_.Url("/moved"), text, Quick()).ok());
  EXPECT_EQ(text, u"1.2.3");
  EXPECT_FALSE(FetchText(server_.Url("/to-file"), text, Quick()).ok());
  EXPECT_TRUE(text.empty());
}

// The system's proxy settings reach libcurl through the environment: the request for a host that
// does not exist goes to the proxy, which answers it.
TEST_F(HttpFetchTest, TheProxyEnvironmentIsUsed) {
  server_.Serve("http://updates.invalid/version", "2.0.0");
  ::setenv("http_proxy", server_.Url("").c_str(), 1);
  ::unsetenv("no_proxy");
  ::unsetenv("NO_PROXY");
  std::u16string text;
  const FetchResult result = FetchText("http://updates.invalid/version", text, Quick());
  ::unsetenv("http_proxy");
  EXPECT_TRUE(result.ok()) << result.reason;
  EXPECT_EQ(text, u"2.0.0");
  EXPECT_EQ(server_.Requests("http://updates.invalid/version"), 1);
}

TEST_F(HttpFetchTest, ServersThatNeverAnswerOrNeverStopEndInTime) {
  server_.Serve("/silent", TestHttpServer::Response{200, "", true, "", TestHttpServer::Behaviour::kSilent});
  server_.Serve("/endless",
                TestHttpServer::Response{200, "", false, "", TestHttpServer::Behaviour::kEndless});
  for (const char* path : {"/silent", "/endless"}) {
    SCOPED_TRACE(path);
    const auto start = std::chrono::steady_clock::now();
    std::u16string text;
    EXPECT_FALSE(FetchText(server_.Url(path), text, Quick()).ok());
    FetchResult result;
    Download(path, &result);
    EXPECT_FALSE(result.ok());
    EXPECT_FALSE(std::filesystem::exists(file_)) << "a failed download leaves no file";
    EXPECT_LT(std::chrono::steady_clock::now() - start, 5s);
  }
  // Without a time limit the size cap still ends the endless one.
  FetchLimits capped = Quick();
  capped.total_timeout = 60s;
  capped.max_bytes = 256 * 1024;
  std::string bytes;
  EXPECT_FALSE(FetchBytes(server_.Url("/endless"), bytes, capped).ok());
  EXPECT_TRUE(bytes.empty());
}

// A server sending ten bytes a second is below a 1 KiB/s floor: the transfer ends once the floor's time
// is up, long before the total timeout, as too slow. A transfer called off ends within about a second
// as cancelled. Neither leaves its file.
TEST_F(HttpFetchTest, TricklingAndCalledOffTransfersEndWithTheirOwnStatus) {
  server_.Serve("/trickle", TestHttpServer::Response{200, std::string(1000, 'x'), true, "",
                                                     TestHttpServer::Behaviour::kTrickle});
  FetchLimits floor = Quick();
  floor.total_timeout = 60s;
  floor.min_bytes_per_second = 1024;
  auto start = std::chrono::steady_clock::now();
  FetchResult slow = FetchFile(server_.Url("/trickle"), file_, nullptr, floor);
  EXPECT_EQ(slow.status, FetchStatus::kTooSlow) << slow.reason;
  EXPECT_LT(std::chrono::steady_clock::now() - start, 5s);
  EXPECT_FALSE(std::filesystem::exists(file_));

  FetchLimits open_ended = Quick();
  open_ended.total_timeout = 60s;
  open_ended.stall_timeout = 60s;
  start = std::chrono::steady_clock::now();
  open_ended.cancelled = [start] { return std::chrono::steady_clock::now() - start > 300ms; };
  FetchResult cancelled = FetchFile(server_.Url("/trickle"), file_, nullptr, open_ended);
  EXPECT_EQ(cancelled.status, FetchStatus::kCancelled) << cancelled.reason;
  EXPECT_LT(std::chrono::steady_clock::now() - start, 2500ms);
  EXPECT_FALSE(std::filesystem::exists(file_));
  std::u16string text;
  EXPECT_EQ(FetchText(server_.Url("/trickle"), text, open_ended).status, FetchStatus::kCancelled);
}

TEST_F(HttpFetchTest, ProgressFollowsTheChunksOfTheLength) {
  const std::string body(10240 * 4, 'a');
  server_.Serve("/sized", body);
  FetchResult result;
  EXPECT_EQ(Download("/sized", &result), (std::vector<int>{2, 8, 10, 32, 55, 77, 100}));
  EXPECT_TRUE(result.ok()) << result.reason;
  EXPECT_EQ(ReadAll(file_), body);

  // A length that is not a whole number of chunks never shows more than 100.
  server_.Serve("/uneven", std::string(25000, 'b'));
  // The previous download ended at 100: the next starts by taking it back.
  EXPECT_EQ(Download("/uneven"), (std::vector<int>{0, 2, 8, 10, 55, 100}));
  EXPECT_EQ(std::filesystem::file_size(file_), 25000u);
}

TEST_F(HttpFetchTest, NoContentLengthPostsTwoEightTenHundred) {
  server_.Serve("/unsized", TestHttpServer::Response{200, std::string(50000, 'c'), false});
  progress_.Restart();
  FetchResult result;
  EXPECT_EQ(Download("/unsized", &result), (std::vector<int>{2, 8, 10, 100}));
  EXPECT_TRUE(result.ok()) << result.reason;
  EXPECT_EQ(std::filesystem::file_size(file_), 50000u);

  // An empty answer still makes the (empty) file.
  server_.Serve("/empty", "");
  posted_.clear();
  EXPECT_TRUE(FetchFile(server_.Url("/empty"), file_, nullptr, Quick()).ok());
  EXPECT_TRUE(std::filesystem::exists(file_));
  EXPECT_EQ(std::filesystem::file_size(file_), 0u);
}

TEST_F(HttpFetchTest, AFailedDownloadReplacesNothingButRemovesItsFile) {
  WriteAll(file_, "old");
  FetchResult result;
  EXPECT_EQ(Download("/missing", &result), (std::vector<int>{2}));
  EXPECT_EQ(result.status, FetchStatus::kFailed);
  // The old file stays until the server answers; then it goes either way.
  EXPECT_EQ(ReadAll(file_), "old");

  FetchResult unwritable =
      FetchFile(server_.Url("/missing"), dir_.path() / "no" / "such" / "file", nullptr, Quick());
  EXPECT_EQ(unwritable.status, FetchStatus::kFailed);
  server_.Serve("/x", "x");
  EXPECT_FALSE(FetchFile(server_.Url("/x"), dir_.path() / "no" / "such" / "file", nullptr, Quick()).ok());
}

}  // namespace
