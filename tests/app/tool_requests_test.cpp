// korvanectl's requests as the window runs them: over the window's session (the mouse it has, its
// store), one task each, the pages refreshed after a change, and refusals answered without a task.
#include "app/tool_requests.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "base/text.h"
#include "session/device_session_tasks.h"
#include "session/device_task.h"
#include "session/notification_poll.h"
#include "session/session_bed.h"
#include "sim/bootloader.h"
#include "test_support/update_fixtures.h"

namespace {

struct Answered {
  int code = -1;
  CtlOutput output;
};

struct RequestBed {
  explicit RequestBed(int plug, bool simulated = true) : bed(plug) {
    ToolRequests::Parts parts;
    parts.session = [this] { return &bed.session; };
    parts.queue_task = [this](int code) { queued.push_back(code); };
    parts.post_to_ui = [this](std::function<void()> fn) { posted.push_back(std::move(fn)); };
    parts.firmware_flashed = [this] { ++flashed; };
    parts.simulated = simulated;
    requests = std::make_unique<ToolRequests>(std::move(parts));
    RunConnectAtStart(bed.session);  // what the window did when it started
    bed.sink.calls.clear();
  }

  // Submits, runs the queued task as the worker would and the posted answer as the UI thread would.
  Answered Run(const std::vector<std::string>& fields) {
    Answered answered;
    requests->Submit(fields, [&answered](int code, const CtlOutput& output) {
      answered.code = code;
      answered.output = output;
    });
    for (int code : std::exchange(queued, {})) {
      EXPECT_EQ(code, static_cast<int>(DeviceTask::ToolRequest));
      requests->RunNext();
    }
    for (auto& fn : std::exchange(posted, {})) fn();
    return answered;
  }

  SessionBed bed;
  std::vector<int> queued;
  std::vector<std::function<void()>> posted;
  int flashed = 0;  // firmware_flashed calls
  std::unique_ptr<ToolRequests> requests;
};

TEST(ToolRequests, ASetRunsOverTheWindowsMouseAndItsPagesShowIt) {
  RequestBed t(SessionBed::kCable);
  const size_t rate_writes = SessionBed::Sent(t.bed.cable->Mouse(), 0x02).size();
  const std::string before = t.bed.Config("report_rate");
  Answered set = t.Run({"--", "set", "rate", "250"});
  ASSERT_EQ(set.code, 0) << set.output.err;
  EXPECT_NE(t.bed.Config("report_rate"), before);
  EXPECT_EQ(SessionBed::Sent(t.bed.cable->Mouse(), 0x02).size(), rate_writes + 1);
  EXPECT_EQ(t.bed.cable->Mouse().State().settings.report_rate, 4) << "the code of 250 Hz";
  EXPECT_TRUE(t.bed.sink.Has("RefreshPerformance"));
  EXPECT_TRUE(t.bed.sink.Has("RefreshDpi"));
  EXPECT_TRUE(t.bed.sink.Has("RefreshProfiles"));

  // Looking changes nothing the pages show.
  t.bed.sink.calls.clear();
  Answered show = t.Run({"--json", "--", "show"});
  ASSERT_EQ(show.code, 0) << show.output.err;
  EXPECT_NE(show.output.out.find("\"rate\": 250"), std::string::npos) << show.output.out;
  EXPECT_TRUE(t.bed.sink.calls.empty()) << t.bed.sink.calls.front();
}

TEST(ToolRequests, AValueTheMouseCannotTakeIsExitTwoAndStoresNothing) {
  RequestBed t(SessionBed::kCable);
  const std::string before = t.bed.Config("report_rate");
  Answered answered = t.Run({"--", "set", "rate", "333"});
  EXPECT_EQ(answered.code, 2);
  EXPECT_THAT(answered.output.err, ::testing::HasSubstr("125, 250, 500, 1000"));
  EXPECT_EQ(t.bed.Config("report_rate"), before);
}

TEST(ToolRequests, WithoutAMouseTheWindowSaysSoAndSearchesForNone) {
  RequestBed t(0);
  const int opened_before = t.bed.api->OpenCount();
  Answered answered = t.Run({"--", "set", "rate", "500"});
  EXPECT_EQ(answered.code, 1);
  EXPECT_THAT(answered.output.err, ::testing::HasSubstr("no device found"));
  EXPECT_EQ(t.bed.api->OpenCount(), opened_before);
}

TEST(ToolRequests, AMouseOutOfItsReceiversReachIsNamedSoAndNothingIsSent) {
  RequestBed t(SessionBed::kReceiver);
  ASSERT_TRUE(t.bed.receiver->LeaveReach());
  ASSERT_TRUE(PollNotification(t.bed.session));  // the window's worker reads the link report
  t.bed.receiver->Mouse().ClearReceivedReports();
  Answered set = t.Run({"--", "set", "rate", "250"});
  EXPECT_EQ(set.code, 1);
  EXPECT_EQ(set.output.err, "korvanectl: the mouse is out of reach of its receiver\n");
  EXPECT_EQ(SessionBed::Commands(t.bed.receiver->Mouse()), 0u);
  Answered list = t.Run({"--", "list"});
  EXPECT_EQ(list.code, 0) << list.output.err;
  EXPECT_THAT(list.output.out, ::testing::HasSubstr("receiver\tversion 1.02\tno battery\tnot linked"));
}

TEST(ToolRequests, MalformedRequestsAreRefusedWithoutATask) {
  const std::vector<std::vector<std::string>> bad = {
      {},                                 // nothing
      {"set", "rate", "500"},             // no end of the options
      {"--"},                             // no command
      {"--", "format", "disk"},           // no such command
      {"--trace=/tmp/x", "--", "list"},   // an option the window does not take
      {"--profile=9", "--", "show"},      // out of range
      {"--profile=1; rm", "--", "show"},  // not a number
  };
  RequestBed t(SessionBed::kCable);
  for (const auto& fields : bad) {
    Answered answered = t.Run(fields);
    EXPECT_EQ(answered.code, 2) << fields.size();
    EXPECT_FALSE(answered.output.err.empty());
  }
  EXPECT_TRUE(t.bed.sink.calls.empty()) << "nothing ran";
}

// A flash through the window forgets what the window knew of the old firmware and reads the mouse
// again, so that its page shows the version now in it rather than offer it once more. A refused
// package changes nothing.
TEST(ToolRequests, AFlashReadsTheMouseAgain) {
  RequestBed t(SessionBed::kCable);
  const SigningKey key = NewSigningKey();
  {
    std::lock_guard lock(t.bed.state.model_mutex);
    t.bed.state.description.firmware_public_key = Utf8ToWide(key.PublicHex());
  }
  t.bed.cable->SetUpdateInterfaceAlwaysShown(true);
  t.bed.cable->GetBootloader().SetLatency(std::chrono::microseconds(0));
  ASSERT_EQ(t.bed.state.firmware_version, "105");
  const std::vector<uint8_t> image = sim::MakeVirtualFirmwareImage(0x01, 0x06, 480);
  const std::string zip = BuildZip({{"firmware     -106.bin", std::string(image.begin(), image.end())}});
  const std::filesystem::path package = t.bed.dir.path() / "fw.zip";
  WriteAll(package, zip);

  WriteAll(t.bed.dir.path() / "fw.zip.sig", "not a signature");
  auto run_flash = [&t, &package] {
    Answered answered;
    t.requests->Submit({"--", "flash", package.string()},
                       [&answered](int code, const CtlOutput&) { answered.code = code; });
    EXPECT_EQ(std::exchange(t.queued, {}), (std::vector<int>{static_cast<int>(DeviceTask::ToolRequest)}));
    t.requests->RunNext();
    for (auto& fn : std::exchange(t.posted, {})) fn();
    return answered.code;
  };
  EXPECT_EQ(run_flash(), 2);
  EXPECT_TRUE(t.queued.empty());
  EXPECT_EQ(t.flashed, 0);

  WriteAll(t.bed.dir.path() / "fw.zip.sig", SignatureFile(key, zip, "firmware", "106"));
  ASSERT_EQ(run_flash(), 0);
  EXPECT_EQ(t.flashed, 1);
  ASSERT_EQ(t.queued, (std::vector<int>{static_cast<int>(DeviceTask::DeviceArrived)}));
  t.bed.sink.calls.clear();
  RunDeviceArrived(t.bed.session);
  EXPECT_EQ(t.bed.state.firmware_version, "106");
  EXPECT_TRUE(t.bed.sink.Has("ShowFirmwareVersion(Mouse firmware: 1.06)"));
}

TEST(ToolRequests, VirtualDevicesAskedOfAWindowOnRealOnesAreRefused) {
  RequestBed t(SessionBed::kCable, /*simulated=*/false);
  const size_t commands = SessionBed::Commands(t.bed.cable->Mouse());
  Answered answered = t.Run({"--simulate", "--", "set", "rate", "500"});
  EXPECT_EQ(answered.code, 2);
  EXPECT_THAT(answered.output.err, ::testing::HasSubstr("real mouse"));
  EXPECT_EQ(SessionBed::Commands(t.bed.cable->Mouse()), commands);
  EXPECT_EQ(t.Run({"--", "set", "rate", "500"}).code, 0);
}

}  // namespace
