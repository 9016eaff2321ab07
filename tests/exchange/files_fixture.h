// A settings store with two profiles carrying the default lighting records, and file helpers, for the
// profile and macro file tests.
#pragma once

#include <filesystem>
#include <fstream>
#include <string>

#include <gtest/gtest.h>

#include "base/files.h"
#include "base/text.h"
#include "session/device_settings_io.h"
#include "store/config_store.h"
#include "store/store_test_support.h"
#include "test_support/temp_dir.h"

class FilesTest : public ::testing::Test {
 protected:
  void SetUp() override {
    std::filesystem::create_directories(dir_.path() / "db");
    ASSERT_TRUE(store_.OpenForModel(Utf8ToWide(dir_.path().string()), u"M"));
    for (int n = 1; n <= 2; ++n) {
      ProfileInfo info;
      info.name = u"Profile " + IntToWide(n);
      ASSERT_EQ(store_.AddProfile(info), n);
      AddDefaultLightRecords(store_, n, {true, true, true, true, true, true});
    }
  }
  std::string DbPath() const { return (dir_.path() / "db" / "M_data1.db").string(); }
  std::filesystem::path File(const std::string& name) const { return dir_.path() / name; }
  std::filesystem::path Write(const std::string& name, const std::string& bytes) const {
    EXPECT_TRUE(WriteFileAtomic(File(name), bytes));
    return File(name);
  }
  std::string Read(const std::filesystem::path& path) const {
    std::string bytes;
    ReadFileBytes(path, bytes);
    return bytes;
  }
  // Rows of a table for one profile (or one macro), without their row ids, as text.
  Rows Query(const std::string& sql) const { return QueryFile(DbPath(), sql); }

  TempDir dir_;
  ConfigStore store_;
};
