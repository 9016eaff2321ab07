// Settings store timings, printed as ratios measured in one run:
//  1. a settings save and a profile switch's reads, on the model's file against ":memory:"; and for the
//     save, what a commit on a file cannot go below here (its frame write and locks, bare sqlite3);
//  2. the first start on a model (file, schema, four profiles with their defaults) against raw
//     sqlite3 writing the same rows in one transaction with one reused statement;
//  3. statements compiled per operation, and what compiling anew for every call costs against a
//     statement kept prepared: raw sqlite3, and the store's own statement cache on and off.
#include <sqlite3.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <filesystem>
#include <functional>
#include <vector>

#include "base/text.h"
#include "save_floor.h"
#include "store/config_store.h"
#include "store/config_store_p.h"
#include "test_support/temp_dir.h"

namespace {

double Seconds(const std::function<void()>& work) {
  auto start = std::chrono::steady_clock::now();
  work();
  return std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
}

// The median of a few runs: neither a stray scheduling delay nor one lucky run decides the ratio.
double Median(int runs, const std::function<void()>& work) {
  std::vector<double> times;
  for (int i = 0; i < runs; ++i) times.push_back(Seconds(work));
  std::sort(times.begin(), times.end());
  return times[times.size() / 2];
}

const std::u16string* Keys(int* count) {
  static std::vector<std::u16string> keys;
  if (keys.empty()) {
    int n = 0;
    const store_internal::DefaultSetting* defaults = store_internal::DefaultSettings(&n);
    for (int i = 0; i < n; ++i) keys.push_back(Utf8ToWide(defaults[i].key));
  }
  *count = static_cast<int>(keys.size());
  return keys.data();
}

// Four profiles with defaults, a few button assignments and lights, as after some use.
void Populate(ConfigStore& store) {
  for (int p = 1; p <= 4; ++p) {
    store.AddProfile(ProfileInfo{0, u"Profile " + IntToWide(p), u"", 0, 0});
    for (int k = 0; k < 6; ++k) {
      KeyAssignment key;
      key.profile = p;
      key.key_code = k;
      key.macro_value = k + 1;
      store.SetKeyAssignment(key);
    }
    for (int m = 0; m < 5; ++m) store.AddLight(LightEffect{0, p, u"effect", m});
  }
}

bool OpenMemory(ConfigStore& store) {
  if (!store.Open(":memory:", SQLiteDB::kOpenCreate)) return false;
  int count = 0;
  const char* const* schema = store_internal::SchemaStatements(&count);
  for (int i = 0; i < count; ++i) store.Exec(schema[i]);
  // The same indexes as a file: the baseline must look rows up the same way.
  const store_internal::LookupIndex* indexes = store_internal::LookupIndexes(&count);
  for (int i = 0; i < count; ++i) store.Exec(indexes[i].sql);
  return true;
}

void SettingsSave(ConfigStore& store, int round) {
  store.SetConfig(1, u"dpi_group2_value", IntToWide(800 + round % 100));
}

void ProfileSwitchReads(ConfigStore& store, int profile) {
  store.SetActiveProfile(profile);
  int count = 0;
  const std::u16string* keys = Keys(&count);
  std::u16string value;
  for (int i = 0; i < count; ++i) store.GetConfig(profile, keys[i], value);
  KeyAssignmentList buttons;
  store.ListKeyAssignments(profile, buttons);
  LightEffectList lights;
  store.ListLights(profile, lights);
  store.GetActiveLightMode(profile);
}

constexpr int kSlowestOf = 5000;

// The slowest single save of kSlowestOf under policy; with in_pauses, the log is copied (untimed) after
// every 50 saves, as the quiet moments between a user's changes do.
double SlowestSave(ConfigStore& store, const ConfigStore::CheckpointPolicy& policy, bool in_pauses) {
  store.SetCheckpointPolicy(policy);
  double slowest = 0;
  for (int i = 0; i < kSlowestOf; ++i) {
    slowest = std::max(slowest, Seconds([&] { SettingsSave(store, i); }));
    if (in_pauses && i % 50 == 49) store.CheckpointIfDue();
  }
  return slowest;
}

// The save as users make it, a few changes and then a pause in which the log is copied into the file
// (here CheckpointIfDue between bursts, untimed); and what no save on a file can go below here.
void SaveAgainstItsFloor(ConfigStore& store, const std::filesystem::path& folder, double save_file,
                         double save_memory) {
  store.SetCheckpointPolicy({.quiet_ms = 3'600'000, .idle_pages = 0});
  store.CheckpointIfDue();
  constexpr int kBursts = 40;
  constexpr int kBurst = 50;
  std::vector<double> runs;
  for (int run = 0; run < 5; ++run) {
    double total = 0;
    for (int b = 0; b < kBursts; ++b) {
      total += Seconds([&] {
        for (int i = 0; i < kBurst; ++i) SettingsSave(store, b * kBurst + i);
      });
      store.CheckpointIfDue();
    }
    runs.push_back(total);
  }
  std::sort(runs.begin(), runs.end());
  const double bursts = runs[runs.size() / 2] / (kBursts * kBurst);
  const double slowest_in_save =
      SlowestSave(store, {.quiet_ms = 3'600'000, .idle_pages = 0, .fallback_pages = 1000}, false);
  const double slowest_in_pause = SlowestSave(store, {.quiet_ms = 3'600'000, .idle_pages = 0}, true);
  store.SetCheckpointPolicy({.quiet_ms = 3'600'000});
  const double frame = save_floor::FrameWrite(folder);
  const double lock_pair = save_floor::LockPair(folder);
  const double floor = frame + 3 * lock_pair;
  const double access_check = save_floor::AccessCheck(store.Path());
  const double bare_file = save_floor::BareSave(folder, false, 1000);
  const double bare_unchecked = save_floor::BareSave(folder, false, 0);
  const double bare_memory = save_floor::BareSave(folder, true, 0);
  std::printf(
      "  saves in bursts of %d, the log copied in the pause after each: file %.1f us, ratio %.2f to "
      ":memory:\n",
      kBurst, bursts * 1e6, bursts / save_memory);
  std::printf(
      "  slowest of %d saves: the log copied by the save that takes it past 1000 pages (SQLite's default) "
      "%.0f us, copied in pauses %.0f us\n",
      kSlowestOf, slowest_in_save * 1e6, slowest_in_pause * 1e6);
  std::printf(
      "  floor of a commit on a file here: one frame written (24 + 4096 bytes) %.1f us + 3 lock pairs on the "
      "index file (%.1f us each) = %.1f us, itself %.2f times the :memory: save; saves / floor: back to back "
      "%.2f, in bursts %.2f\n",
      frame * 1e6, lock_pair * 1e6, floor * 1e6, floor / save_memory, save_file / floor, bursts / floor);
  std::printf(
      "  bare sqlite3, the same prepared UPDATE in autocommit (WAL, NORMAL): file %.1f us (log copied every "
      "1000 "
      "pages), %.1f us (never), :memory: %.1f us; store / bare: file %.2f, :memory: %.2f\n",
      bare_file * 1e6, bare_unchecked * 1e6, bare_memory * 1e6, save_file / bare_file,
      save_memory / bare_memory);
  std::printf("  of the store's save on a file, its look at the file's write access (access()): %.1f us\n",
              access_check * 1e6);
}

void FileAgainstMemory() {
  TempDir dir;
  std::filesystem::create_directories(dir.path() / "db");
  ConfigStore file_store;
  ConfigStore memory_store;
  if (!file_store.OpenForModel(Utf8ToWide(dir.path().string()), u"Bench") || !OpenMemory(memory_store)) {
    std::printf("cannot open the stores\n");
    return;
  }
  // Back-to-back saves never leave the store a quiet moment: the log is copied only by the fallback
  // inside a save, as when changes come without a pause. The copy a pause brings is measured below.
  constexpr int kNever = 3'600'000;
  file_store.SetCheckpointPolicy({.quiet_ms = kNever});
  Populate(file_store);
  Populate(memory_store);
  constexpr int kSaves = 2000;
  constexpr int kSwitches = 200;
  double save_file = Median(5, [&] {
    for (int i = 0; i < kSaves; ++i) SettingsSave(file_store, i);
  });
  double save_memory = Median(5, [&] {
    for (int i = 0; i < kSaves; ++i) SettingsSave(memory_store, i);
  });
  double switch_file = Median(5, [&] {
    for (int i = 0; i < kSwitches; ++i) ProfileSwitchReads(file_store, i % 4 + 1);
  });
  double switch_memory = Median(5, [&] {
    for (int i = 0; i < kSwitches; ++i) ProfileSwitchReads(memory_store, i % 4 + 1);
  });
  std::printf("settings save:        file %7.1f us, :memory: %7.1f us, ratio %.2f (goal <= 2)\n",
              save_file / kSaves * 1e6, save_memory / kSaves * 1e6, save_file / save_memory);
  SaveAgainstItsFloor(file_store, dir.path(), save_file / kSaves, save_memory / kSaves);
  std::printf("profile switch reads: file %7.1f us, :memory: %7.1f us, ratio %.2f (goal <= 2)\n",
              switch_file / kSwitches * 1e6, switch_memory / kSwitches * 1e6, switch_file / switch_memory);

  // What the file's per-transaction locks cost: the same saves with the file held exclusively (which
  // would shut out every other reader of the file, so the store does not do it).
  {
    TempDir exclusive_dir;
    std::filesystem::create_directories(exclusive_dir.path() / "db");
    ConfigStore exclusive;
    exclusive.OpenForModel(Utf8ToWide(exclusive_dir.path().string()), u"Bench");
    exclusive.Exec("PRAGMA locking_mode = EXCLUSIVE");
    Populate(exclusive);
    double save_exclusive = Median(5, [&] {
      for (int i = 0; i < kSaves; ++i) SettingsSave(exclusive, i);
    });
    std::printf(
        "  (for scale: settings save on an exclusively locked file %.1f us, ratio %.2f to :memory:)\n",
        save_exclusive / kSaves * 1e6, save_exclusive / save_memory);
  }
  // What the checkpoints cost the saves: every 1000 pages one runs inside a save and waits for the disk
  // twice (the log, then the file); here none runs (the log only grows).
  {
    TempDir unchecked_dir;
    std::filesystem::create_directories(unchecked_dir.path() / "db");
    ConfigStore unchecked;
    unchecked.OpenForModel(Utf8ToWide(unchecked_dir.path().string()), u"Bench");
    Populate(unchecked);
    unchecked.Exec("PRAGMA wal_autocheckpoint = 0");
    double save_unchecked = Median(5, [&] {
      for (int i = 0; i < kSaves; ++i) SettingsSave(unchecked, i);
    });
    std::printf("  (for scale: settings save without checkpoints %.1f us, ratio %.2f to :memory:)\n",
                save_unchecked / kSaves * 1e6, save_unchecked / save_memory);
  }

  // Per call with the cache off: what each operation compiles when nothing is kept.
  file_store.SetStatementCache(false);
  uint64_t before = file_store.PrepareCount();
  SettingsSave(file_store, 0);
  uint64_t save_statements = file_store.PrepareCount() - before;
  before = file_store.PrepareCount();
  ProfileSwitchReads(file_store, 1);
  uint64_t switch_statements = file_store.PrepareCount() - before;
  before = file_store.PrepareCount();
  file_store.AddProfile(ProfileInfo{});
  uint64_t add_statements = file_store.PrepareCount() - before;
  before = file_store.PrepareCount();
  MacroEventList events;
  for (int i = 0; i < 20; ++i) events.push_back(std::make_unique<MacroEvent>());
  file_store.AddMacroEvents(std::move(events));
  uint64_t events_statements = file_store.PrepareCount() - before;
  file_store.SetStatementCache(true);
  std::printf(
      "statements compiled per call, cache off: settings save %llu, profile switch reads %llu, add profile "
      "%llu, "
      "20 macro events %llu\n",
      static_cast<unsigned long long>(save_statements), static_cast<unsigned long long>(switch_statements),
      static_cast<unsigned long long>(add_statements), static_cast<unsigned long long>(events_statements));

  // The same reads with one statement kept prepared, on the same file: the cost of compiling anew.
  sqlite3* raw = nullptr;
  sqlite3_open_v2(file_store.Path().c_str(), &raw, SQLITE_OPEN_READWRITE, nullptr);
  sqlite3_stmt* get = nullptr;
  sqlite3_prepare_v2(raw, "SELECT value FROM t_configdata WHERE profile = ? and key = ?", -1, &get, nullptr);
  int count = 0;
  const std::u16string* keys = Keys(&count);
  std::vector<std::string> utf8_keys;
  for (int i = 0; i < count; ++i) utf8_keys.push_back(WideToUtf8(keys[i]));
  constexpr int kReads = 200;
  double cached = Median(5, [&] {
    for (int r = 0; r < kReads; ++r) {
      for (const std::string& key : utf8_keys) {
        sqlite3_bind_int(get, 1, r % 4 + 1);
        sqlite3_bind_text(get, 2, key.c_str(), static_cast<int>(key.size()), SQLITE_STATIC);
        sqlite3_step(get);
        sqlite3_reset(get);
      }
    }
  });
  auto store_reads = [&] {
    std::u16string value;
    for (int r = 0; r < kReads; ++r)
      for (int i = 0; i < count; ++i) file_store.GetConfig(r % 4 + 1, keys[i], value);
  };
  file_store.SetStatementCache(false);
  double fresh = Median(5, store_reads);
  double switch_uncached = Median(5, [&] {
    for (int i = 0; i < kSwitches; ++i) ProfileSwitchReads(file_store, i % 4 + 1);
  });
  before = file_store.PrepareCount();
  ProfileSwitchReads(file_store, 1);
  uint64_t switch_uncached_statements = file_store.PrepareCount() - before;
  file_store.SetStatementCache(true);
  double store_cached = Median(5, store_reads);
  double switch_cached = Median(5, [&] {
    for (int i = 0; i < kSwitches; ++i) ProfileSwitchReads(file_store, i % 4 + 1);
  });
  before = file_store.PrepareCount();
  ProfileSwitchReads(file_store, 1);
  uint64_t switch_cached_statements = file_store.PrepareCount() - before;
  double all_in_one = Median(5, [&] {
    ConfigMap values;
    for (int r = 0; r < kReads; ++r) file_store.GetConfigs(r % 4 + 1, values);
  });
  sqlite3_finalize(get);
  sqlite3_close(raw);
  std::printf("40 settings reads: compiled per call %7.1f us, kept prepared (raw) %7.1f us, ratio %.2f\n",
              fresh / kReads * 1e6, cached / kReads * 1e6, fresh / cached);
  std::printf(
      "40 settings reads through the store: cache off %7.1f us, cache on %7.1f us (ratio %.2f), "
      "one GetConfigs %7.1f us (ratio %.2f)\n",
      fresh / kReads * 1e6, store_cached / kReads * 1e6, fresh / store_cached, all_in_one / kReads * 1e6,
      fresh / all_in_one);
  std::printf(
      "profile switch reads: cache off %7.1f us (%llu compiled), cache on %7.1f us (%llu compiled), "
      "ratio %.2f\n",
      switch_uncached / kSwitches * 1e6, static_cast<unsigned long long>(switch_uncached_statements),
      switch_cached / kSwitches * 1e6, static_cast<unsigned long long>(switch_cached_statements),
      switch_uncached / switch_cached);
}

// The raw baseline of a first start: the same schema and rows, one transaction, one reused insert.
void RawFirstStart(const std::string& path) {
  sqlite3* db = nullptr;
  sqlite3_open_v2(path.c_str(), &db, SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE, nullptr);
  sqlite3_exec(db, "PRAGMA journal_mode = WAL; PRAGMA synchronous = NORMAL;", nullptr, nullptr, nullptr);
  sqlite3_exec(db, "BEGIN", nullptr, nullptr, nullptr);
  int count = 0;
  const char* const* schema = store_internal::SchemaStatements(&count);
  for (int i = 0; i < count; ++i) sqlite3_exec(db, schema[i], nullptr, nullptr, nullptr);
  const store_internal::LookupIndex* indexes = store_internal::LookupIndexes(&count);
  for (int i = 0; i < count; ++i) sqlite3_exec(db, indexes[i].sql, nullptr, nullptr, nullptr);
  sqlite3_stmt* profile = nullptr;
  sqlite3_stmt* setting = nullptr;
  sqlite3_prepare_v2(db, "INSERT INTO t_profile_data(name, status, app, type) VALUES (?, 0, '', 0)", -1,
                     &profile, nullptr);
  sqlite3_prepare_v2(db, "INSERT INTO t_configdata(profile, key, value) VALUES (?, ?, ?)", -1, &setting,
                     nullptr);
  int defaults_count = 0;
  const store_internal::DefaultSetting* defaults = store_internal::DefaultSettings(&defaults_count);
  for (int p = 1; p <= 4; ++p) {
    sqlite3_bind_text(profile, 1, "Profile", -1, SQLITE_STATIC);
    sqlite3_step(profile);
    sqlite3_reset(profile);
    for (int i = 0; i < defaults_count; ++i) {
      sqlite3_bind_int(setting, 1, p);
      sqlite3_bind_text(setting, 2, defaults[i].key, -1, SQLITE_STATIC);
      sqlite3_bind_text(setting, 3, defaults[i].value, -1, SQLITE_STATIC);
      sqlite3_step(setting);
      sqlite3_reset(setting);
    }
  }
  sqlite3_exec(db, "UPDATE t_profile_data SET status = 1 WHERE profile = 1", nullptr, nullptr, nullptr);
  sqlite3_exec(db, "END", nullptr, nullptr, nullptr);
  sqlite3_finalize(profile);
  sqlite3_finalize(setting);
  sqlite3_close(db);
}

void FirstStart() {
  constexpr int kRuns = 30;
  double store_time = 0;
  double batch_time = 0;
  double raw_time = 0;
  for (int i = 0; i < kRuns; ++i) {
    TempDir dir;
    std::filesystem::create_directories(dir.path() / "db");
    std::u16string folder = Utf8ToWide(dir.path().string());
    store_time += Seconds([&] {
      ConfigStore store;
      store.OpenForModel(folder, u"First");
      for (int p = 1; p <= 4; ++p) store.AddProfile(ProfileInfo{0, u"Profile", u"", 0, 0});
      store.SetActiveProfile(1);
      store.Close();
    });
    batch_time += Seconds([&] {
      ConfigStore store;
      store.OpenForModel(folder, u"Batched");
      {
        ConfigStore::Batch batch(store);  // as the device load's first start does
        for (int p = 1; p <= 4; ++p) store.AddProfile(ProfileInfo{0, u"Profile", u"", 0, 0});
        store.SetActiveProfile(1);
      }
      store.Close();
    });
    raw_time += Seconds([&] { RawFirstStart((dir.path() / "db" / "Raw_data1.db").string()); });
  }
  std::printf(
      "first start (schema + 4 profiles): store %7.1f us, raw sqlite3 one transaction %7.1f us, "
      "ratio %.2f\n",
      store_time / kRuns * 1e6, raw_time / kRuns * 1e6, store_time / raw_time);
  std::printf("  the same in one ConfigStore::Batch %7.1f us, ratio %.2f to raw\n", batch_time / kRuns * 1e6,
              batch_time / raw_time);
}

}  // namespace

int main() {
  FileAgainstMemory();
  FirstStart();
  return 0;
}
