// A user's trace of the first connect and the device benchmark's floor describe the same traffic: the
// floor replays what the mouse received as one request and one answer each, so the trace must show
// exactly those requests, in order, each followed by its answer and by nothing else.
#include <gtest/gtest.h>

#include <cstdlib>
#include <sstream>
#include <string>
#include <vector>

#include "base/files.h"
#include "bench/device/bench_bed.h"
#include "session/device_session_tasks.h"
#include "test_support/temp_dir.h"
#include "transport/hid_trace.h"

namespace {

struct TraceLine {
  char direction = 0;
  std::string path;
  std::vector<uint8_t> bytes;
};

// "<microseconds> <W|R> <path> <hex bytes>" per line; false at a line that is not one.
bool ParseTrace(const std::string& text, std::vector<TraceLine>& lines) {
  std::istringstream in(text);
  std::string line;
  while (std::getline(in, line)) {
    std::istringstream fields(line);
    std::string time, direction, path, hex;
    if (!(fields >> time >> direction >> path) || direction.size() != 1) return false;
    TraceLine parsed{direction[0], path, {}};
    while (fields >> hex) {
      char* end = nullptr;
      const unsigned long byte = std::strtoul(hex.c_str(), &end, 16);
      if (hex.size() != 2 || *end != '\0' || byte > 0xFF) return false;
      parsed.bytes.push_back(static_cast<uint8_t>(byte));
    }
    lines.push_back(std::move(parsed));
  }
  return true;
}

TEST(ConnectTrace, ListsExactlyTheTransactionsTheBenchmarkFloorReplays) {
  DeviceCatalogue catalogue;
  ASSERT_TRUE(bench::LoadShippedCatalogue(catalogue));
  TempDir dir;
  const std::filesystem::path file = dir.path() / "trace.txt";
  std::vector<std::vector<uint8_t>> floor;
  {
    std::shared_ptr<device::HidTraceFile> trace = device::HidTraceFile::Open(file);
    ASSERT_TRUE(trace);
    bench::Hardware hw(trace);
    hw.SetLatency({});
    // As the benchmark's fresh start: a new database, then enumerate, identify and read every setting.
    bench::Program program(hw, dir.path() / "data", false);
    hw.cable->Mouse().ClearReceivedReports();
    RunConnectAtStart(program.Session());
    EXPECT_EQ(hw.counters->timed_out_reads.load(), 0);
    floor = bench::FloorTransactions(hw);
  }

  std::string text;
  ASSERT_TRUE(ReadFileBytes(file, text));
  std::vector<TraceLine> lines;
  ASSERT_TRUE(ParseTrace(text, lines)) << text;
  // Each enumeration's identity request, then every setting group.
  ASSERT_GT(floor.size(), 3u);
  ASSERT_EQ(lines.size(), 2 * floor.size()) << text;
  for (size_t i = 0; i < floor.size(); ++i) {
    SCOPED_TRACE("transaction " + std::to_string(i));
    const TraceLine& request = lines[2 * i];
    const TraceLine& answer = lines[2 * i + 1];
    EXPECT_EQ(request.direction, 'W');
    EXPECT_EQ(request.bytes, floor[i]);
    EXPECT_EQ(answer.direction, 'R');
    EXPECT_EQ(answer.path, request.path);
    ASSERT_GE(request.bytes.size(), 2u);
    ASSERT_GE(answer.bytes.size(), 2u);
    EXPECT_EQ(answer.bytes[0], request.bytes[1]) << "the answer echoes its command";
    EXPECT_EQ(answer.bytes[1], 0) << "and was accepted";
  }
}

}  // namespace
