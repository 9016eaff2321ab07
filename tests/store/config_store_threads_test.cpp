// The interface thread and the worker using one store at the same time.
#include <atomic>
#include <chrono>
#include <thread>

#include <gtest/gtest.h>

#include "store_test_support.h"

namespace {

using ThreadsTest = StoreTest;

TEST_F(ThreadsTest, SettingsAndMacroEventsFromTwoThreadsLoseNothing) {
  ASSERT_TRUE(Open());
  ASSERT_EQ(store_.AddProfile(ProfileInfo{0, u"P", u"", 0, 0}), 1);
  const auto deadline = std::chrono::steady_clock::now() + std::chrono::milliseconds(400);
  std::atomic<int> failures{0};
  std::atomic<int> settings_rounds{0};
  std::vector<int> macros;  // written by the macro thread only

  // Settings: each round writes every DPI stage and reads it straight back.
  std::thread settings([&] {
    for (int round = 1; std::chrono::steady_clock::now() < deadline; ++round) {
      for (int stage = 0; stage < 8; ++stage) {
        std::u16string key = u"dpi_group" + IntToWide(stage) + u"_value";
        std::u16string value = IntToWide(round * 100 + stage);
        std::u16string read;
        if (!store_.SetConfig(1, key, value) || !store_.GetConfig(1, key, read) || read != value) ++failures;
      }
      settings_rounds = round;
    }
  });
  // Macros: each round creates a macro with five events in one transaction and lists them.
  std::thread macro_writer([&] {
    while (std::chrono::steady_clock::now() < deadline) {
      int id = store_.CreateMacro(u"m");
      if (id <= 0) {
        ++failures;
        continue;
      }
      MacroEventList events;
      for (int i = 0; i < 5; ++i) {
        auto e = std::make_unique<MacroEvent>();
        e->macro_id = id;
        e->record_index = i;
        e->value = id * 10 + i;
        events.push_back(std::move(e));
      }
      store_.AddMacroEvents(std::move(events));
      MacroEventList read;
      if (store_.ListMacroEvents(id, read) != 5 || read[4]->value != id * 10 + 4) ++failures;
      macros.push_back(id);
    }
  });
  settings.join();
  macro_writer.join();

  EXPECT_EQ(failures, 0);
  ASSERT_GT(settings_rounds, 0);
  ASSERT_FALSE(macros.empty());
  ASSERT_TRUE(store_.Close());
  // Everything is in the file, seen from another connection.
  EXPECT_EQ(QueryValue(DbPath(), "SELECT value FROM t_configdata WHERE key = 'dpi_group7_value'"),
            std::to_string(settings_rounds * 100 + 7));
  EXPECT_EQ(QueryValue(DbPath(), "SELECT count(*) FROM t_macro_data"), std::to_string(macros.size()));
  EXPECT_EQ(QueryValue(DbPath(), "SELECT count(*) FROM t_macrorecord"), std::to_string(macros.size() * 5));
  EXPECT_EQ(QueryValue(DbPath(), "SELECT count(*) FROM t_configdata"), "40");
}

}  // namespace
