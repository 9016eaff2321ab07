#include "sim/virtual_mouse.h"

#include <gtest/gtest.h>

#include <string>
#include <thread>

#include "sim/bootloader.h"
#include "sim/fault_plan.h"
#include "sim/virtual_hid_api.h"
#include "sim/virtual_mice.h"

namespace {

using std::chrono::milliseconds;

std::vector<uint8_t> Request(uint8_t command, size_t length = 33) {
  std::vector<uint8_t> request(length, 0);
  request[1] = command;
  return request;
}

// A cable mouse plugged in and its command interface opened, as the transport sees it.
struct Rig {
  Rig() {
    api.Plug(cable);
    handle = api.OpenPath(cable->CommandInterface()->Info().path);
    cable->Mouse().SetLatency({});
  }
  // Writes a request and reads one report (64 bytes), waiting up to timeout_ms. Empty on no report.
  std::vector<uint8_t> Exchange(const std::vector<uint8_t>& request, int timeout_ms = 50) {
    EXPECT_EQ(handle->Write(request), static_cast<int>(request.size()));
    return Read(timeout_ms);
  }
  std::vector<uint8_t> Read(int timeout_ms) {
    std::vector<uint8_t> answer(64, 0);
    const int n = handle->ReadTimeout(answer, timeout_ms);
    answer.resize(n > 0 ? static_cast<size_t>(n) : 0);
    return answer;
  }
  sim::VirtualHidApi api;
  std::shared_ptr<sim::CableMouse> cable = std::make_shared<sim::CableMouse>();
  std::unique_ptr<device::HidDevice> handle;
};

TEST(VirtualMouse, AnswersGetDeviceInfoFromItsState) {
  Rig rig;
  sim::MouseState state;
  state.device_id = "Q9Z1";
  state.info_word = 0x1234;
  state.sensor_id = 17;
  state.report_rate_capability = 0x10;
  state.battery_first = 55;
  state.battery_second = 2;
  state.link = 0;
  rig.cable->Mouse().SetState(state);

  const std::vector<uint8_t> answer = rig.Exchange(Request(sim::kCommandGetDeviceInfo));
  ASSERT_EQ(answer.size(), 64u);
  EXPECT_EQ(answer[0], 0x10);
  EXPECT_EQ(answer[1], 0x00) << "status";
  EXPECT_EQ(answer[3], 11) << "data length";
  EXPECT_EQ(std::string(answer.begin() + 4, answer.begin() + 8), "Q9Z1");
  EXPECT_EQ(answer[8], 0x34);
  EXPECT_EQ(answer[9], 0x12);
  EXPECT_EQ(answer[10], 17);
  EXPECT_EQ(answer[11], 0x10);
  EXPECT_EQ(answer[12], 55);
  EXPECT_EQ(answer[13], 2);
  EXPECT_EQ(answer[14], 0);
  unsigned sum = 0;
  for (size_t i = 4; i < 31; ++i) sum += answer[i];
  EXPECT_EQ(answer[31], sum & 0xFF) << "answer checksum";
}

TEST(VirtualMouse, RefusesBrokenFramingAcknowledgesUnknownCodesAndRecordsEveryReport) {
  Rig rig;
  struct Case {
    const char* name;
    std::vector<uint8_t> request;
    uint8_t status;
  };
  std::vector<uint8_t> bad_checksum = Request(0x7F);
  bad_checksum[5] = 0xAB;  // byte 32 still 0
  std::vector<uint8_t> good_checksum = bad_checksum;
  good_checksum[32] = 0xAB;
  const Case cases[] = {
      {"unknown code, 65 bytes: plain acknowledgement", Request(0x7F, 65), 0},
      {"unknown code with its checksum", good_checksum, 0},
      {"checksum does not match bytes 5..31", bad_checksum, sim::kStatusBadChecksum},
      {"short transfer without a checksum byte", Request(0x12, 20), sim::kStatusMalformed},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    const std::vector<uint8_t> answer = rig.Exchange(c.request);
    ASSERT_EQ(answer.size(), 64u);
    EXPECT_EQ(answer[0], c.request[1]);
    EXPECT_EQ(answer[1], c.status);
    EXPECT_EQ(answer[3], 0) << "no data";
  }
  rig.handle->Write(std::vector<uint8_t>{0x00});  // too short to carry a command: recorded, not answered
  EXPECT_TRUE(rig.Read(5).empty());

  const auto received = rig.cable->Mouse().ReceivedReports();
  ASSERT_EQ(received.size(), 5u);
  EXPECT_EQ(received[0], Request(0x7F, 65));
  EXPECT_EQ(received[2], bad_checksum);
  EXPECT_EQ(received[4], std::vector<uint8_t>{0x00});
}

TEST(VirtualMouse, Faults) {
  struct Case {
    const char* name;
    sim::Fault fault;
    bool answered;
    uint8_t status;
  };
  const Case cases[] = {
      {"no answer", sim::Fault::kNoAnswer, false, 0},
      {"bad status", sim::Fault::kBadStatus, true, 0x01},
      {"late answer misses the next reads", sim::Fault::kLateAnswer, false, 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    Rig rig;
    rig.cable->Mouse().InjectFault(c.fault);
    const std::vector<uint8_t> faulted = rig.Exchange(Request(0x12), 5);
    EXPECT_EQ(!faulted.empty(), c.answered);
    if (c.answered) {
      EXPECT_EQ(faulted[1], c.status);
    }
    // One report only: the next is answered normally.
    const std::vector<uint8_t> next = rig.Exchange(Request(0x13));
    ASSERT_FALSE(next.empty());
    EXPECT_EQ(next[1], 0);
    EXPECT_EQ(rig.cable->Mouse().ReceivedReports().size(), 2u);
  }
}

TEST(VirtualMouse, LateAnswerArrivesAfterTheConfiguredMissedReads) {
  Rig rig;
  rig.cable->Mouse().SetLateAnswerMissedReads(3);
  rig.cable->Mouse().InjectFault(sim::Fault::kLateAnswer);
  ASSERT_EQ(rig.handle->Write(Request(0x15)), 33);
  for (int i = 0; i < 3; ++i) EXPECT_TRUE(rig.Read(1).empty()) << i;
  const std::vector<uint8_t> late = rig.Read(0);
  ASSERT_FALSE(late.empty());
  EXPECT_EQ(late[0], 0x15);
}

TEST(VirtualMouse, GarbageIsRepeatableAndTheLengthOfAReport) {
  Rig first;
  Rig second;
  first.cable->Mouse().InjectFault(sim::Fault::kGarbage, 2);
  second.cable->Mouse().InjectFault(sim::Fault::kGarbage, 2);
  const auto a = first.Exchange(Request(0x10));
  EXPECT_EQ(a.size(), 64u);
  EXPECT_EQ(a, second.Exchange(Request(0x10)));
  EXPECT_NE(a, first.Exchange(Request(0x10))) << "each garbage report differs";
}

TEST(VirtualMouse, FaultCountsAndClearing) {
  Rig rig;
  sim::VirtualMouse& mouse = rig.cable->Mouse();
  mouse.InjectFault(sim::Fault::kNoAnswer, 2);
  EXPECT_TRUE(rig.Exchange(Request(0x12), 2).empty());
  EXPECT_TRUE(rig.Exchange(Request(0x12), 2).empty());
  EXPECT_FALSE(rig.Exchange(Request(0x12)).empty());

  mouse.InjectFault(sim::Fault::kBadStatus, sim::VirtualMouse::kAlways);
  mouse.SetBadStatus(0x05);
  for (int i = 0; i < 3; ++i) EXPECT_EQ(rig.Exchange(Request(0x12))[1], 0x05);
  mouse.InjectFault(sim::Fault::kNone);
  EXPECT_EQ(rig.Exchange(Request(0x12))[1], 0x00);
}

// --simulate-fault: the faults come by turns on every other report, so the mouse stays usable, and an
// injected fault still goes first.
TEST(VirtualMouse, FaultRotationHitsEveryOtherReportByTurns) {
  Rig rig;
  sim::VirtualMouse& mouse = rig.cable->Mouse();
  sim::FaultPlan plan;
  std::string unknown;
  ASSERT_TRUE(sim::ParseFaultNames("bad-status,no-answer,bad-status", plan, unknown));
  EXPECT_EQ(sim::DescribeFaultPlan(plan), "no-answer,bad-status");  // once each, in the table's order
  sim::ApplyFaultPlan(mouse, plan);
  const std::vector<uint8_t> first_good = rig.Exchange(Request(0x12));
  ASSERT_FALSE(first_good.empty());
  EXPECT_EQ(first_good[1], 0x00);
  EXPECT_EQ(rig.Exchange(Request(0x12))[1], 0x01);  // bad status
  EXPECT_EQ(rig.Exchange(Request(0x12))[1], 0x00);
  EXPECT_TRUE(rig.Exchange(Request(0x12), 2).empty());  // no answer
  EXPECT_EQ(rig.Exchange(Request(0x12))[1], 0x00);
  EXPECT_EQ(rig.Exchange(Request(0x12))[1], 0x01);  // and round again
  mouse.InjectFault(sim::Fault::kNoAnswer);
  EXPECT_TRUE(rig.Exchange(Request(0x12), 2).empty());
  mouse.SetFaultRotation({});
  for (int i = 0; i < 3; ++i) EXPECT_EQ(rig.Exchange(Request(0x12))[1], 0x00);
}

TEST(FaultPlan, NamesAndOutOfRangeSettings) {
  struct Case {
    const char* text;
    bool ok;
    const char* unknown;
  } cases[] = {
      {"garbage", true, ""},
      {"flood,late-answer", true, ""},
      {"out-of-range", true, ""},
      {"", false, ""},
      {"garbage,", false, ""},
      {"Garbage", false, "Garbage"},
      {"no-answer,slow", false, "slow"},
  };
  for (const Case& c : cases) {
    sim::FaultPlan plan;
    std::string unknown;
    EXPECT_EQ(sim::ParseFaultNames(c.text, plan, unknown), c.ok) << c.text;
    if (!c.ok) {
      EXPECT_EQ(unknown, c.unknown) << c.text;
      EXPECT_TRUE(plan.Empty()) << c.text;
    }
  }
  // Every name the help texts list is taken.
  sim::FaultPlan all;
  std::string names = sim::FaultNames(), unknown;
  for (size_t at; (at = names.find(", ")) != std::string::npos;) names.replace(at, 2, ",");
  ASSERT_TRUE(sim::ParseFaultNames(names, all, unknown)) << unknown;
  EXPECT_EQ(sim::DescribeFaultPlan(all), names);

  Rig rig;
  sim::FaultPlan plan;
  plan.out_of_range = true;
  sim::ApplyFaultPlan(rig.cable->Mouse(), plan);
  const sim::MouseSettings held = rig.cable->Mouse().State().settings;
  EXPECT_GT(held.dpi_count, sim::kSimDpiStages);
  EXPECT_GT(held.button_respondtime, 20);
  EXPECT_EQ(held.sleep_light, 0);
}

// korvane --simulate may answer a script for hours: what the devices record for tests stays bounded,
// the newest reports kept.
TEST(VirtualMouse, RecordsKeepOnlyTheLatestReports) {
  Rig rig;
  const size_t kept = sim::VirtualMouse::kReceivedKept;
  ASSERT_EQ(kept, sim::VirtualInterface::kWrittenKept);
  std::vector<uint8_t> last;
  for (size_t i = 0; i < kept + 10; ++i) {
    last = Request(0x12);
    last[5] = static_cast<uint8_t>(i);
    last[32] = static_cast<uint8_t>(i);  // the checksum of bytes 5..31
    rig.handle->Write(last);
  }
  const auto received = rig.cable->Mouse().ReceivedReports();
  const auto written = rig.cable->CommandInterface()->Written();
  ASSERT_EQ(received.size(), kept);
  ASSERT_EQ(written.size(), kept);
  EXPECT_EQ(received.back(), last);
  EXPECT_EQ(written.back(), last);
  EXPECT_EQ(received.front()[5], 10);
  EXPECT_EQ(rig.cable->CommandInterface()->WriteCount(), static_cast<int>(kept + 10));
}

TEST(VirtualMouse, HandlerTableCanBeExtended) {
  Rig rig;
  rig.cable->Mouse().SetHandler(0x12, [](sim::MouseState& state, std::span<const uint8_t>) {
    sim::CommandAnswer answer;
    answer.data = {state.sensor_id, 0x04};
    return answer;
  });
  rig.cable->Mouse().SetHandler(0x0F, [](sim::MouseState&, std::span<const uint8_t>) {
    sim::CommandAnswer answer;
    answer.silent = true;
    return answer;
  });
  const auto rate = rig.Exchange(Request(0x12));
  EXPECT_EQ(rate[3], 2);
  EXPECT_EQ(rate[4], 150);
  EXPECT_EQ(rate[5], 0x04);
  EXPECT_TRUE(rig.Exchange(Request(0x0F), 2).empty());
  rig.cable->Mouse().SetHandler(sim::kCommandGetDeviceInfo, nullptr);  // back to a plain acknowledgement
  EXPECT_EQ(rig.Exchange(Request(0x10))[3], 0);
}

TEST(VirtualMouse, LatencyDelaysTheAnswer) {
  Rig rig;
  rig.cable->Mouse().SetLatency(milliseconds(200));
  const auto start = std::chrono::steady_clock::now();
  ASSERT_EQ(rig.handle->Write(Request(0x12)), 33);
  EXPECT_TRUE(rig.Read(0).empty()) << "not there at once";
  EXPECT_FALSE(rig.Read(5000).empty());
  EXPECT_GE(std::chrono::steady_clock::now() - start, milliseconds(200));
}

TEST(VirtualMouse, ReceiverForwardsOnlyWhileTheMouseIsInReach) {
  sim::VirtualHidApi api;
  auto receiver = std::make_shared<sim::Receiver>();
  receiver->Mouse().SetLatency({});
  api.Plug(receiver);
  auto handle = api.OpenPath(receiver->CommandInterface()->Info().path);
  std::vector<uint8_t> answer(33, 0);

  ASSERT_EQ(handle->Write(Request(0x10)), 33);
  ASSERT_EQ(handle->ReadTimeout(answer, 50), 32) << "32-byte input reports";
  EXPECT_EQ(std::string(answer.begin() + 4, answer.begin() + 8), "M001");

  receiver->SetMouseInReach(false);
  ASSERT_EQ(handle->Write(Request(0x10)), 33);
  EXPECT_EQ(handle->ReadTimeout(answer, 5), 0);
  EXPECT_EQ(receiver->Mouse().ReceivedReports().size(), 1u) << "nothing reached the mouse";

  EXPECT_EQ(handle->Write(Request(0x02, 65)), -1) << "longer than the receiver's output report";
}

// The test thread drives faults and reads the records while the worker exchanges reports.
TEST(VirtualMouse, ControlsFromAnotherThreadWhileTrafficRuns) {
  Rig rig;
  constexpr int kExchanges = 300;
  std::atomic<bool> done{false};
  std::thread worker([&] {
    std::vector<uint8_t> answer(64);
    for (int i = 0; i < kExchanges; ++i) {
      rig.handle->Write(Request(0x10));
      rig.handle->ReadTimeout(answer, 0);
    }
    done = true;
  });
  for (int i = 0; !done; ++i) {
    rig.cable->Mouse().InjectFault(i % 2 ? sim::Fault::kGarbage : sim::Fault::kLateAnswer);
    sim::MouseState state = rig.cable->Mouse().State();
    state.battery_first = static_cast<uint8_t>(i);
    rig.cable->Mouse().SetState(state);
    rig.cable->Mouse().ReceivedReports();
    rig.cable->Mouse().SetLatency(std::chrono::microseconds(i % 3 * 100));
    rig.cable->CommandInterface()->PendingInput();
  }
  worker.join();
  EXPECT_EQ(rig.cable->Mouse().ReceivedReports().size(), size_t{kExchanges});
}

// Whatever the host writes, the mouse and the bootloader answer or refuse it; nothing reads outside the
// report (the sanitizers watch) and the mouse keeps answering afterwards.
TEST(VirtualMouse, ArbitraryReportsNeverBreakTheDevice) {
  sim::VirtualMouse mouse;
  sim::Bootloader bootloader;
  uint32_t seed = 12345;
  auto next = [&seed] {
    seed = seed * 1103515245u + 12345u;
    return static_cast<uint8_t>(seed >> 16);
  };
  for (int i = 0; i < 3000; ++i) {
    std::vector<uint8_t> report(next() % 70);
    for (uint8_t& byte : report) byte = next();
    if (report.size() > 1 && i % 2 == 0) report[1] = static_cast<uint8_t>(next() % 0x22);  // known codes
    if (report.size() > 32) {
      unsigned sum = 0;
      for (size_t b = 5; b < 32; ++b) sum += report[b];
      report[32] = static_cast<uint8_t>(sum);  // past the checksum, into the handlers
    }
    mouse.Receive(report, i % 3 == 0 ? 32 : 64);
    bool ended = false;
    bootloader.Receive(report, &ended);
  }
  const auto answer = mouse.Receive(Request(sim::kCommandGetDeviceInfo), 64);
  ASSERT_TRUE(answer);
  EXPECT_EQ(answer->bytes[1], 0);
  EXPECT_EQ(std::string(answer->bytes.begin() + 4, answer->bytes.begin() + 8), "M001");
}

}  // namespace
