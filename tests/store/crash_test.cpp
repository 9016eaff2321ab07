// Crash safety: a child process runs a fixed sequence of store operations and is killed at its n-th
// file write or sync, for n = 1, 2, ... until a run completes. After each kill the file must open,
// pass integrity_check, hold each operation whole or not at all, and hold the operations as a prefix
// of the sequence; after a process kill, every operation that returned before it must be there.
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <functional>
#include <iostream>

#include <gtest/gtest.h>

#include "crash_vfs.h"
#include "store_test_support.h"

namespace {

struct Step {
  const char* name;
  std::function<bool(ConfigStore&, const std::u16string& folder)> run;
  std::function<bool(ConfigStore&)> present;  // its effect is in the file; null: nothing to see
  bool makes_durable = false;                 // once it returned, a power cut loses nothing before it
};

KeyAssignment Button() {
  KeyAssignment k;
  k.profile = 1;
  k.key_code = 3;
  k.macro_type = 1;
  k.macro_value = 1;
  return k;
}

std::u16string Config(ConfigStore& s, int profile, const char16_t* key) {
  std::u16string value;
  s.GetConfig(profile, key, value);
  return value;
}

std::u16string Name(ConfigStore& s, int profile) {
  std::u16string name;
  s.GetProfileName(profile, name);
  return name;
}

const std::vector<Step>& Steps() {
  static const std::vector<Step> steps = {
      {"open", [](ConfigStore& s, const std::u16string& f) { return s.OpenForModel(f, u"M"); }, nullptr},
      {"add profile 1",
       [](ConfigStore& s, auto&) {
         return s.AddProfile(ProfileInfo{0, u"One", u"", 0, 0}) == 1;
       },
       [](ConfigStore& s) { return Name(s, 1) == u"One" || Name(s, 1) == u"Renamed"; }},
      {"set a setting", [](ConfigStore& s, auto&) { return s.SetConfig(1, u"dpi_index", u"4"); },
       [](ConfigStore& s) { return Config(s, 1, u"dpi_index") == u"4"; }},
      {"add profile 2",
       [](ConfigStore& s, auto&) {
         return s.AddProfile(ProfileInfo{0, u"Two", u"", 0, 0}) == 2;
       },
       [](ConfigStore& s) { return Name(s, 2) == u"Two"; }},
      {"activate profile 2", [](ConfigStore& s, auto&) { return s.SetActiveProfile(2); },
       [](ConfigStore& s) { return s.GetActiveProfile() == 2; }},
      {"create a macro", [](ConfigStore& s, auto&) { return s.CreateMacro(u"Macro") == 1; },
       [](ConfigStore& s) {
         MacroInfo m;
         return s.GetMacro(1, m);
       }},
      {"write its events",
       [](ConfigStore& s, auto&) {
         MacroEventList events;
         for (int i = 0; i < 5; ++i) {
           events.push_back(std::make_unique<MacroEvent>());
           events.back()->macro_id = 1;
           events.back()->record_index = i;
         }
         s.AddMacroEvents(std::move(events));
         return true;
       },
       [](ConfigStore& s) {
         MacroEventList list;
         return s.ListMacroEvents(1, list) > 0;
       }},
      {"assign a button", [](ConfigStore& s, auto&) { return s.SetKeyAssignment(Button()) == 1; },
       [](ConfigStore& s) {
         KeyAssignment k;
         return s.GetKeyAssignment(1, 3, k);
       }},
      {"set a setting of profile 2",
       [](ConfigStore& s, auto&) { return s.SetConfig(2, u"report_rate", u"4"); },
       [](ConfigStore& s) { return Config(s, 2, u"report_rate") == u"4"; }},
      {"rename profile 1", [](ConfigStore& s, auto&) { return s.RenameProfile(1, u"Renamed"); },
       [](ConfigStore& s) { return Name(s, 1) == u"Renamed"; }},
      {"add a light",
       [](ConfigStore& s, auto&) {
         return s.AddLight(LightEffect{0, 1, u"L", 2}) == 1;
       },
       [](ConfigStore& s) { return s.CountLights(1) == 1; }},
      // The copy a quiet moment makes: the log goes into the file, which is synced, and is emptied; the
      // next commit starts the log again without waiting for the disk.
      {"copy the log",
       [](ConfigStore& s, auto&) {
         s.SetCheckpointPolicy({.quiet_ms = 3'600'000, .idle_pages = 0});
         return s.CheckpointIfDue();
       },
       nullptr, true},
      {"set a setting into the emptied log",
       [](ConfigStore& s, auto&) { return s.SetConfig(1, u"sleep_light", u"7"); },
       [](ConfigStore& s) { return Config(s, 1, u"sleep_light") == u"7"; }},
      {"set another after it", [](ConfigStore& s, auto&) { return s.SetConfig(1, u"report_count", u"9"); },
       [](ConfigStore& s) { return Config(s, 1, u"report_count") == u"9"; }},
      // A close checkpoints the file: from here on everything before it must survive a power cut too.
      {"close", [](ConfigStore& s, auto&) { return s.Close(); }, nullptr, true},
      {"reopen", [](ConfigStore& s, const std::u16string& f) { return s.OpenForModel(f, u"M"); }, nullptr},
      {"set a setting after reopening",
       [](ConfigStore& s, auto&) { return s.SetConfig(1, u"dpi_count", u"3"); },
       [](ConfigStore& s) { return Config(s, 1, u"dpi_count") == u"3"; }},
      {"add profile 3",
       [](ConfigStore& s, auto&) {
         return s.AddProfile(ProfileInfo{0, u"Three", u"", 0, 0}) == 3;
       },
       [](ConfigStore& s) { return Name(s, 3) == u"Three"; }},
      {"close again", [](ConfigStore& s, auto&) { return s.Close(); }, nullptr, true},
  };
  return steps;
}

// Runs the steps in a child killed at its kill_at-th write or sync. Returns the number of steps it
// acknowledged, or -1 when it ran to the end without being killed.
int RunChild(const std::u16string& folder, crash_vfs::Mode mode, long kill_at, bool lose_every_other) {
  int fds[2];
  if (pipe(fds) != 0) return -2;
  pid_t pid = fork();
  if (pid == 0) {
    close(fds[0]);
    crash_vfs::Install(mode, kill_at, lose_every_other);
    {
      ConfigStore store;
      for (size_t i = 0; i < Steps().size(); ++i) {
        if (!Steps()[i].run(store, folder)) _exit(10 + static_cast<int>(i));
        char ack = static_cast<char>(i);
        if (write(fds[1], &ack, 1) != 1) _exit(3);
      }
    }
    _exit(0);
  }
  close(fds[1]);
  int acked = 0;
  char ack;
  while (read(fds[0], &ack, 1) == 1) ++acked;
  close(fds[0]);
  int status = 0;
  waitpid(pid, &status, 0);
  if (WIFSIGNALED(status) && WTERMSIG(status) == SIGKILL) return acked;
  if (WIFEXITED(status) && WEXITSTATUS(status) == 0) return -1;
  ADD_FAILURE() << "child failed on its own, status " << status << " after " << acked << " steps";
  return -2;
}

int IntegrityCallback(void* out, int, char** values, char**) {
  *static_cast<std::string*>(out) += values[0] ? values[0] : "<null>";
  return 0;
}

// Checks the file after a kill: the first `kept` steps must be present.
void CheckAfterCrash(const std::u16string& folder, const std::string& path, int kept,
                     const std::string& where) {
  SCOPED_TRACE(where);
  ConfigStore store;
  ASSERT_TRUE(store.OpenForModel(folder, u"M"));
  // The store would replace a damaged file with a new one; here that would be data lost to the crash.
  for (const auto& entry : std::filesystem::directory_iterator(std::filesystem::path(path).parent_path()))
    EXPECT_EQ(entry.path().filename().string().find(".corrupt-"), std::string::npos) << entry.path();
  std::string integrity;
  ASSERT_EQ(store.Exec("PRAGMA integrity_check", IntegrityCallback, &integrity), 0);
  EXPECT_EQ(integrity, "ok");

  // Whole or not at all: a profile has all 40 settings; a macro's events all five.
  ProfileList profiles;
  store.ListProfiles(profiles);
  for (const auto& p : profiles) {
    EXPECT_EQ(
        QueryValue(path, "SELECT count(*) FROM t_configdata WHERE profile = " + std::to_string(p->profile)),
        "40");
  }
  EXPECT_EQ(QueryValue(path,
                       "SELECT count(*) FROM t_configdata WHERE profile NOT IN "
                       "(SELECT profile FROM t_profile_data)"),
            "0");
  MacroEventList events;
  int event_count = store.ListMacroEvents(1, events);
  EXPECT_TRUE(event_count == 0 || event_count == 5) << event_count;

  // A prefix of the sequence, and at least the steps that must have been kept.
  bool gap = false;
  for (int i = 0; i < static_cast<int>(Steps().size()); ++i) {
    if (!Steps()[i].present) continue;
    bool present = Steps()[i].present(store);
    if (i < kept) {
      EXPECT_TRUE(present) << Steps()[i].name << " returned before the crash";
    }
    if (gap) {
      EXPECT_FALSE(present) << Steps()[i].name << " is there but an earlier step is not";
    }
    if (!present) gap = true;
  }
}

void SweepKillPoints(crash_vfs::Mode mode, const char* label) {
  constexpr long kMaxKillPoints = 1000;
  long n = 1;
  for (; n <= kMaxKillPoints; ++n) {
    TempDir dir;
    std::filesystem::create_directories(dir.path() / "db");
    std::u16string folder = Utf8ToWide(dir.path().string());
    bool lose_every_other = mode == crash_vfs::Mode::kPowerLoss && n % 2 == 0;
    int acked = RunChild(folder, mode, n, lose_every_other);
    if (acked == -1) break;  // ran to the end: every kill point is covered
    ASSERT_GE(acked, 0);
    // A killed process loses nothing that returned; a power cut may lose what no close made durable.
    int kept = acked;
    if (mode == crash_vfs::Mode::kPowerLoss) {
      kept = 0;
      for (int i = 0; i < acked; ++i)
        if (Steps()[i].makes_durable) kept = i + 1;
    }
    CheckAfterCrash(folder, (dir.path() / "db" / "M_data1.db").string(), kept,
                    std::string(label) + " at write/sync " + std::to_string(n) + " after " +
                        std::to_string(acked) + " steps");
    if (::testing::Test::HasFailure()) return;
  }
  ASSERT_LE(n, kMaxKillPoints) << "the sequence never completed";
  std::cout << label << ": " << n - 1 << " kill points covered\n";
}

TEST(CrashTest, ProcessKilledAtEveryWrite) {
  SweepKillPoints(crash_vfs::Mode::kKill, "process kill");
}

TEST(CrashTest, PowerLostAtEveryWrite) {
  SweepKillPoints(crash_vfs::Mode::kPowerLoss, "power loss");
}

}  // namespace
