// Device-layer timings against the virtual mouse, printed as ratios measured in one run, for a per-report
// latency L of 1 ms and of 0.125 ms:
//  1. connect-and-read-all (task 1 on a fresh settings database: enumerate, identify, first start on the
//     model, read every setting group), and the same on the database the first run left; the fresh
//     case also on tmpfs, since creating a database waits for the disk once (its file system is named);
//  2. a profile switch (task 5: every setting group of the profile written).
// The floor of each is a bare write-then-read loop over the same virtual interface, replaying the very
// reports the mouse received during the operation: the transactions' own cost with nothing around them.
// The protocol's pauses are shown both slept and skipped, and every answer read that waited out its
// whole timeout is counted: in a healthy run there is none.
#include <sqlite3.h>
#include <stdlib.h>
#include <sys/vfs.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <functional>
#include <map>
#include <optional>
#include <string>
#include <vector>

#include "bench/device/bench_bed.h"
#include "session/device_discovery.h"
#include "session/device_session_tasks.h"
#include "session/device_settings_io.h"
#include "session/device_settings_reply.h"
#include "store/config_store.h"
#include "store/sqlite_auto_transaction.h"
#include "test_support/temp_dir.h"

namespace {

using Clock = std::chrono::steady_clock;
using Reports = std::vector<std::vector<uint8_t>>;

constexpr int kConnectRuns = 9;
constexpr int kSwitchWarmUp = 4;  // one visit per profile: the first creates its lighting records
constexpr int kSwitchRuns = 20;
constexpr int kFloorRuns = 15;
constexpr int kReadTimeoutMs = HidDeviceManager::kAnswerReadTimeoutMs;

// SQL statements the store runs while a counter is installed on its connection, and how many of them
// write (each write outside BEGIN..END is a transaction of its own).
struct SqlCount {
  int statements = 0;
  int writes = 0;
};

int CountStatement(unsigned, void* context, void* statement, void*) {
  SqlCount* count = static_cast<SqlCount*>(context);
  ++count->statements;
  if (!sqlite3_stmt_readonly(static_cast<sqlite3_stmt*>(statement))) ++count->writes;
  return 0;
}

void CountSql(ConfigStore& store, SqlCount* count) {
  sqlite3_trace_v2(store.Handle(), count ? SQLITE_TRACE_STMT : 0, count ? CountStatement : nullptr, count);
}

// The file system a folder is on, as statfs names it.
std::string FileSystemOf(const std::filesystem::path& folder) {
  struct statfs info {};
  if (statfs(folder.c_str(), &info) != 0) return "unknown";
  const unsigned long type = static_cast<unsigned long>(info.f_type);
  const char* name = "other";
  switch (type) {
    case 0xEF53:
      name = "ext2/ext3/ext4";
      break;
    case 0x01021994:
      name = "tmpfs";
      break;
    case 0x9123683E:
      name = "btrfs";
      break;
    case 0x58465342:
      name = "xfs";
      break;
    case 0xF2F52010:
      name = "f2fs";
      break;
    case 0x2FC12FC1:
      name = "zfs";
      break;
    case 0x794C7630:
      name = "overlayfs";
      break;
    case 0x6969:
      name = "nfs";
      break;
    case 0x65735546:
      name = "fuse";
      break;
  }
  char text[64];
  std::snprintf(text, sizeof text, "%s (0x%lx)", name, type);
  return text;
}

// A folder on tmpfs for the fresh database without the disk: $XDG_RUNTIME_DIR, else /dev/shm.
std::filesystem::path TmpfsBase() {
  for (const char* candidate : {static_cast<const char*>(getenv("XDG_RUNTIME_DIR")), "/dev/shm"}) {
    if (candidate && *candidate && FileSystemOf(candidate).starts_with("tmpfs")) return candidate;
  }
  return {};
}

double Seconds(const std::function<void()>& work) {
  const Clock::time_point start = Clock::now();
  work();
  return std::chrono::duration<double>(Clock::now() - start).count();
}

struct Figure {
  double median = 0;
  double best = 0;
};

Figure Summarise(std::vector<double> samples) {
  std::sort(samples.begin(), samples.end());
  if (samples.empty()) return {};
  return {samples[samples.size() / 2], samples.front()};
}

// What one kind of operation did, over all its measured runs.
struct Operation {
  std::vector<double> seconds;
  std::vector<double> io_seconds;  // inside HID writes and reads
  Reports reports;                 // received by the mouse in the last run
  int timed_out_reads = 0;         // summed over the runs
  double timed_out_seconds = 0;
  int refused_answers = 0;
  std::vector<int> pauses;  // of the last run
  size_t min_transactions = SIZE_MAX;
  size_t max_transactions = 0;

  void Add(double s, bench::Hardware& hw, const std::vector<int>& run_pauses) {
    seconds.push_back(s);
    io_seconds.push_back(static_cast<double>(hw.counters->io_nanoseconds.load()) * 1e-9);
    reports = bench::FloorTransactions(hw);
    timed_out_reads += hw.counters->timed_out_reads.load();
    timed_out_seconds += static_cast<double>(hw.counters->timed_out_nanoseconds.load()) * 1e-9;
    refused_answers += hw.counters->refused_answers.load();
    pauses = run_pauses;
    min_transactions = std::min(min_transactions, reports.size());
    max_transactions = std::max(max_transactions, reports.size());
  }
};

void Prepare(bench::Hardware& hw) {
  hw.cable->Mouse().ClearReceivedReports();
  hw.counters->Reset();
}

// The bare loop: each report written, then one read of its answer. Counts the reads that timed out.
Figure Floor(bench::Hardware& hw, const Reports& reports, int* timed_out) {
  const std::string path = hw.cable->CommandInterface()->Info().path;
  std::unique_ptr<device::HidDevice> handle = hw.api->OpenPath(path);
  if (!handle) return {};
  std::vector<uint8_t> answer(64);
  std::vector<double> samples;
  *timed_out = 0;
  for (int run = 0; run < kFloorRuns; ++run) {
    samples.push_back(Seconds([&] {
      for (const std::vector<uint8_t>& report : reports) {
        handle->Write(report);
        if (handle->ReadTimeout(answer, kReadTimeoutMs) == 0) ++*timed_out;
      }
    }));
  }
  hw.cable->Mouse().ClearReceivedReports();
  return Summarise(samples);
}

std::string CommandMix(const Reports& reports) {
  std::map<int, int> counts;
  for (const std::vector<uint8_t>& report : reports) {
    if (report.size() > 1) ++counts[report[1]];
  }
  std::string text;
  char item[24];
  for (const auto& [code, count] : counts) {
    std::snprintf(item, sizeof item, "%s%02X x%d", text.empty() ? "" : ", ", code, count);
    text += item;
  }
  return text;
}

std::string PauseList(const std::vector<int>& pauses) {
  if (pauses.empty()) return "none";
  std::string text;
  int total = 0;
  for (int ms : pauses) {
    text += (text.empty() ? "" : ", ") + std::to_string(ms) + " ms";
    total += ms;
  }
  return text + " (total " + std::to_string(total) + " ms)";
}

void PrintRow(const char* name, const Operation& op, const Figure& floor, double latency_s) {
  const Figure time = Summarise(op.seconds);
  const Figure io = Summarise(op.io_seconds);
  const size_t n = op.reports.size();
  std::printf(
      "  %-34s %3zu tx  median %8.3f ms  best %8.3f ms  floor %8.3f ms (n*L %6.3f)  "
      "ratio %5.2f (best %5.2f)  not HID %6.3f ms  %s\n",
      name, n, time.median * 1e3, time.best * 1e3, floor.median * 1e3,
      static_cast<double>(n) * latency_s * 1e3, time.median / floor.median, time.best / floor.best,
      (time.median - io.median) * 1e3,
      time.median / floor.median <= 1.10 ? "goal met" : "goal <= 1.10 missed");
}

void PrintDetails(const char* name, const Operation& op) {
  std::printf("    %s: transactions %zu..%zu per run; commands %s\n", name, op.min_transactions,
              op.max_transactions, CommandMix(op.reports).c_str());
  std::printf("    %s: pauses %s; answer reads that waited out %d ms: %d (%.1f ms); refused answers: %d\n",
              name, PauseList(op.pauses).c_str(), kReadTimeoutMs, op.timed_out_reads,
              op.timed_out_seconds * 1e3, op.refused_answers);
}

// Where the time of connect-and-read-all goes: the steps of task 1 one by one, in its order (the
// program's own functions; only the sequencing is repeated here), each split into HID time and the rest,
// median of a few starts (each fresh one on a database of its own).
void PrintConnectBreakdown(bench::Hardware& hw, const std::filesystem::path& root, bool fresh) {
  constexpr int kRuns = 5;
  const std::vector<const char*> names = {"RebuildDeviceList (enumerate, identify, model)",
                                          "UpdateDeviceList (again, select, model file)",
                                          "QueryDeviceSettings (db opening meanwhile)",
                                          "wait for the db to open",
                                          "LoadProfiles",
                                          "ApplyDeviceSettings (store the read)",
                                          "RefreshSettingPages, RefreshPerformance"};
  const size_t counted_step = 5;  // the SQL of storing the read
  std::vector<std::vector<double>> total(names.size()), rest(names.size());
  std::vector<size_t> transactions(names.size());
  SqlCount read_sql;
  for (int run = 0; run < kRuns; ++run) {
    const std::filesystem::path folder = root / ("breakdown-" + std::to_string(fresh ? run : 0));
    if (!fresh && run == 0) bench::Program(hw, folder, true);  // leaves the database behind
    bench::Program program(hw, folder, true);
    DeviceSession& session = program.Session();
    DeviceSettingsReply read;
    const std::vector<std::function<void()>> steps = {
        [&] { RebuildDeviceList(session); },
        [&] {
          session.Pause(0);
          session.state.mouse_linked = false;
          UpdateDeviceList(session, StoreOpen::kInBackground);
        },
        [&] { read = QueryDeviceSettings(session, SettingsRead::Full); },
        [&] { session.state.store_opening.Finish(); },
        [&] { LoadProfiles(session); },
        [&] { ApplyDeviceSettings(session, SettingsRead::Full, read); },
        [&] {
          RefreshSettingPages(session);
          session.sink.RefreshPerformance();
        },
    };
    if (!fresh && run == 0) {
      for (const auto& step : steps) step();  // the first start creates the database
      continue;
    }
    for (size_t i = 0; i < steps.size(); ++i) {
      Prepare(hw);
      SqlCount sql;
      if (i == counted_step) CountSql(program.Store(), &sql);
      const double s = Seconds(steps[i]);
      if (i == counted_step) {
        CountSql(program.Store(), nullptr);
        read_sql = sql;
      }
      total[i].push_back(s);
      rest[i].push_back(s - static_cast<double>(hw.counters->io_nanoseconds.load()) * 1e-9);
      transactions[i] = bench::FloorTransactions(hw).size();
    }
  }
  std::printf("    breakdown of connect-and-read-all, %s (median of %d):\n",
              fresh ? "fresh db" : "second start (db exists)", fresh ? kRuns : kRuns - 1);
  double sum = 0;
  for (size_t i = 0; i < names.size(); ++i) {
    const double t = Summarise(total[i]).median;
    const double r = Summarise(rest[i]).median;
    sum += t;
    std::printf("      %-48s %2zu tx  %7.3f ms  (not HID %7.3f ms)\n", names[i], transactions[i], t * 1e3,
                r * 1e3);
  }
  std::printf("      %-48s        %7.3f ms\n", "sum", sum * 1e3);
  std::printf("      ApplyDeviceSettings ran %d SQL statements, %d of them writes\n", read_sql.statements,
              read_sql.writes);
  hw.cable->Mouse().ClearReceivedReports();
}

// The store writes a settings read makes (one SetConfig per value, each its own transaction) against
// the same writes inside one transaction: what batching them would save.
void PrintSettingsReadStoreCost(bench::Hardware& hw, const std::filesystem::path& folder) {
  bench::Program program(hw, folder, true);
  RunConnectAtStart(program.Session());
  ConfigStore& store = program.Store();
  const int profile = program.State().current_profile;
  std::vector<std::u16string> keys = {
      u"report_rate", u"report_rate_wireless", u"dpi_flag",          u"dpi_count",
      u"dpi_index",   u"liftoff_height",       u"sensor_flag",       u"sleep_light",
      u"move_wakeup", u"move_closelight",      u"button_respondtime"};
  for (int k = 0; k < 6; ++k) {
    keys.push_back(u"dpi_group" + std::u16string(1, static_cast<char16_t>(u'0' + k)) + u"_value");
    keys.push_back(u"dpi_group" + std::u16string(1, static_cast<char16_t>(u'0' + k)) + u"_rgb");
  }
  std::vector<std::u16string> values(keys.size());
  for (size_t i = 0; i < keys.size(); ++i) store.GetConfig(profile, keys[i], values[i]);
  auto write_all = [&] {
    for (size_t i = 0; i < keys.size(); ++i) store.SetConfig(profile, keys[i], values[i]);
  };
  std::vector<double> single, batched;
  for (int run = 0; run < 21; ++run) {
    single.push_back(Seconds(write_all));
    batched.push_back(Seconds([&] {
      SQLiteAutoTransaction transaction(&store);
      transaction.Begin();
      write_all();
      transaction.Commit();
    }));
  }
  const double a = Summarise(single).median, b = Summarise(batched).median;
  std::printf(
      "    the settings read's %zu SetConfig writes: one transaction each %.3f ms, all in one "
      "transaction %.3f ms (%.1fx)\n",
      keys.size(), a * 1e3, b * 1e3, a / b);
}

void RunLatency(bench::Hardware& hw, std::chrono::nanoseconds latency) {
  hw.SetLatency(latency);
  const double latency_s = std::chrono::duration<double>(latency).count();
  std::printf("\nL = %.3f ms per report\n", latency_s * 1e3);

  TempDir dir;
  const std::filesystem::path tmpfs_base = TmpfsBase();
  std::optional<TempDir> tmpfs_dir;
  if (!tmpfs_base.empty()) tmpfs_dir.emplace(tmpfs_base);
  std::printf("data folders in %s, on %s; the tmpfs case in %s\n", dir.path().c_str(),
              FileSystemOf(dir.path()).c_str(),
              tmpfs_dir && !tmpfs_dir->path().empty() ? tmpfs_dir->path().c_str() : "(no tmpfs found)");
  Operation fresh, fresh_no_pause, fresh_tmpfs, existing, profile_switch;
  SqlCount switch_sql;
  for (int run = 0; run < kConnectRuns; ++run) {
    for (bool real_pauses : {true, false}) {
      // A database of its own for every fresh start, so that each creates it.
      const std::filesystem::path folder =
          dir.path() / ("data-" + std::to_string(run) + (real_pauses ? "-p" : "-n"));
      bench::Program program(hw, folder, real_pauses);
      Prepare(hw);
      const double s = Seconds([&] { RunConnectAtStart(program.Session()); });
      (real_pauses ? fresh : fresh_no_pause).Add(s, hw, program.Pauses());
    }
    if (tmpfs_dir && !tmpfs_dir->path().empty()) {
      bench::Program program(hw, tmpfs_dir->path() / ("data-" + std::to_string(run)), true);
      Prepare(hw);
      const double s = Seconds([&] { RunConnectAtStart(program.Session()); });
      fresh_tmpfs.Add(s, hw, program.Pauses());
    }
    // The next start of the program on the database the fresh one left.
    bench::Program program(hw, dir.path() / ("data-" + std::to_string(run) + "-p"), true);
    Prepare(hw);
    const double s = Seconds([&] { RunConnectAtStart(program.Session()); });
    existing.Add(s, hw, program.Pauses());

    if (run != 0) continue;
    // Profile switches on the connected program: make a profile current, as the profile page does,
    // then task 5.
    SqlCount sql;
    for (int i = 0; i < kSwitchWarmUp + kSwitchRuns; ++i) {
      if (i == kSwitchWarmUp) CountSql(program.Store(), &sql);
      const int profile = (i + 1) % 4 + 1;
      program.Store().SetActiveProfile(profile);
      program.State().current_profile = profile;
      Prepare(hw);
      const double t = Seconds([&] { RunWriteAllSettings(program.Session()); });
      if (i >= kSwitchWarmUp) profile_switch.Add(t, hw, program.Pauses());
    }
    CountSql(program.Store(), nullptr);
    switch_sql = {sql.statements / kSwitchRuns, sql.writes / kSwitchRuns};
  }

  int floor_timeouts_connect = 0, floor_timeouts_switch = 0, floor_timeouts_existing = 0;
  const Figure floor_connect = Floor(hw, fresh.reports, &floor_timeouts_connect);
  const Figure floor_existing = Floor(hw, existing.reports, &floor_timeouts_existing);
  const Figure floor_switch = Floor(hw, profile_switch.reports, &floor_timeouts_switch);

  PrintRow("connect-and-read-all, fresh db", fresh, floor_connect, latency_s);
  PrintRow("  same, protocol pauses skipped", fresh_no_pause, floor_connect, latency_s);
  if (!fresh_tmpfs.seconds.empty())
    PrintRow("  same, fresh db on tmpfs", fresh_tmpfs, floor_connect, latency_s);
  PrintRow("  same, second start (db exists)", existing, floor_existing, latency_s);
  PrintRow("profile switch (WriteAllSettings)", profile_switch, floor_switch, latency_s);
  PrintDetails("connect (fresh)", fresh);
  PrintDetails("connect (db exists)", existing);
  PrintDetails("profile switch", profile_switch);
  std::printf("    profile switch: SQL statements per switch %d, of them writes %d\n", switch_sql.statements,
              switch_sql.writes);
  std::printf("    floor loops: answer reads that timed out: connect %d, second start %d, switch %d\n",
              floor_timeouts_connect, floor_timeouts_existing, floor_timeouts_switch);
  const Figure f = Summarise(fresh.seconds);
  const Figure e = Summarise(existing.seconds);
  std::printf("    store share of connect: fresh - existing = %.3f ms (%.0f%% of the fresh figure)\n",
              (f.median - e.median) * 1e3, 100.0 * (f.median - e.median) / f.median);
  PrintConnectBreakdown(hw, dir.path() / "fresh", true);
  PrintConnectBreakdown(hw, dir.path() / "existing", false);
  PrintSettingsReadStoreCost(hw, dir.path() / "store-cost");
}

}  // namespace

int main() {
  DeviceCatalogue catalogue;
  if (!bench::LoadShippedCatalogue(catalogue)) {
    std::printf("cannot read the shipped config.xml in %s\n", KORVANE_DATA_DIR);
    return 1;
  }
  bench::Hardware hw;
  std::printf("device layer against the virtual mouse on its cable (answer read timeout %d ms)\n",
              kReadTimeoutMs);
  std::printf(
      "ratio = median time / median floor; floor = the same reports written and answered in a "
      "bare loop; goal <= 1.10\n");
  std::printf("not HID = median time outside HID writes and reads (store, files, logic)\n");
  RunLatency(hw, std::chrono::milliseconds(1));
  RunLatency(hw, std::chrono::microseconds(125));
  return 0;
}
