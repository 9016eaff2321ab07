// The traced door: every report written and read is recorded as it went, and the reports themselves are
// the same with the trace as without it.
#include "transport/hid_trace.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "base/files.h"
#include "sim/virtual_hid_api.h"
#include "sim/virtual_mice.h"
#include "test_support/temp_dir.h"
#include "transport/hid_device_manager.h"

namespace {

// Bytes print as two lower-case hex digits with a blank between them. An empty report still keeps
// the blank after the path, hence "R p ".
TEST(HidTrace, LineIsDirectionPathAndHexBytes) {
  const std::vector<uint8_t> report = {0x00, 0x10, 0xAB, 0x0F};
  EXPECT_EQ(device::HidTraceLine('W', "sim:hidraw1", report), "W sim:hidraw1 00 10 ab 0f");
  EXPECT_EQ(device::HidTraceLine('R', "p", {}), "R p ");
}

TEST(HidTrace, RecordsEachReportAndChangesNone) {
  TempDir dir;
  const std::filesystem::path file = dir.path() / "trace.txt";
  auto api = std::make_shared<sim::VirtualHidApi>();
  auto cable = std::make_shared<sim::CableMouse>();
  // Without latency the answer is there within the 2 ms read timeout set below.
  cable->Mouse().SetLatency(std::chrono::microseconds(0));
  api->Plug(cable);
  std::shared_ptr<device::HidTraceFile> trace = device::HidTraceFile::Open(file);
  ASSERT_TRUE(trace);
  HidDeviceManager manager(device::TraceHidApi(api, trace));
  manager.SetAnswerReadTimeoutMs(2);

  const device::HidInterfaceInfo info = cable->CommandInterface()->Info();
  HidDeviceEntry entry;
  ASSERT_TRUE(manager.OpenEntry(info, 0, kCableMode, &entry));
  ASSERT_TRUE(manager.ReadDeviceInfo(entry));
  // The identity the mouse gave arrived whole through the trace.
  EXPECT_EQ(std::string(entry.identity_answer.begin() + 4, entry.identity_answer.begin() + 8), "M001");
  trace.reset();

  std::string text;
  ASSERT_TRUE(ReadFileBytes(file, text));
  const std::vector<std::vector<uint8_t>> received = cable->Mouse().ReceivedReports();
  ASSERT_EQ(received.size(), 1u);
  // The expected line is built from what the mouse itself received, so a report altered on its way
  // through the trace would not be found.
  const std::string written = device::HidTraceLine('W', info.path, received[0]);
  const size_t at = text.find(written);
  ASSERT_NE(at, std::string::npos) << text;
  // The search starts at the write, so the answer must come after it. The cut of three characters
  // drops a blank and the two digits of the last byte: of the 33 bytes, 32 are compared.
  const std::string answer = device::HidTraceLine('R', info.path, {entry.identity_answer.data(), 33});
  EXPECT_NE(text.find(answer.substr(0, answer.size() - 3), at), std::string::npos) << text;
}

TEST(HidTrace, AFileThatCannotBeOpenedGivesNoTrace) {
  // Failure is told by a null pointer, not by an exception.
  EXPECT_EQ(device::HidTraceFile::Open("/nonexistent-folder/trace.txt"), nullptr);
}

}  // namespace
