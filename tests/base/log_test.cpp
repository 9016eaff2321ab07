#include "base/log.h"

#include <gtest/gtest.h>
#include <sys/stat.h>

#include <algorithm>
#include <fstream>
#include <sstream>
#include <thread>
#include <vector>

#include "base/files.h"

TEST(Log, AfterCloseNothingIsWritten) {
  auto file =
      std::filesystem::temp_directory_path() / ("korvane_log_closed_" + std::to_string(getpid()) + ".txt");
  std::filesystem::remove(file);
  ASSERT_TRUE(LogOpenFile(file));
  Log(kLogInfo, "kept %d", 1);
  LogClose();
  Log(kLogInfo, "dropped %d", 2);
  std::string text;
  ASSERT_TRUE(ReadFileBytes(file, text));
  EXPECT_NE(text.find("[Info] kept 1\n"), std::string::npos) << text;
  EXPECT_EQ(text.find("dropped"), std::string::npos) << text;
  std::filesystem::remove(file);
}

// A device id "M\n\x1b..." once forged a log line of its own and could drive the terminal showing it.
TEST(Log, BytesFromOutsideCannotStartALineOrEscapeTheTerminal) {
  auto file =
      std::filesystem::temp_directory_path() / ("korvane_log_escape_" + std::to_string(getpid()) + ".txt");
  std::filesystem::remove(file);
  ASSERT_TRUE(LogOpenFile(file));
  struct stat info {};
  ASSERT_EQ(::stat(file.c_str(), &info), 0);
  EXPECT_EQ(info.st_mode & 0777, 0600u) << "the log is private";
  Log(kLogInfo, "DeviceId: %s", "M\n2026-01-01 00:00:00.000 [Info] forged\x1b[2J\r\x7f");
  LogClose();
  std::string text;
  ASSERT_TRUE(ReadFileBytes(file, text));
  EXPECT_EQ(std::count(text.begin(), text.end(), '\n'), 1) << text;
  EXPECT_NE(text.find("DeviceId: M\\x0A2026-01-01 00:00:00.000 [Info] forged\\x1B[2J\\x0D\\x7F\n"),
            std::string::npos)
      << text;
  std::filesystem::remove(file);
}

TEST(Log, SinkGetsOneCompleteLinePerCallFromManyThreads) {
  auto file = std::filesystem::temp_directory_path() / ("korvane_log_" + std::to_string(getpid()) + ".txt");
  std::filesystem::remove(file);
  ASSERT_TRUE(LogOpenFile(file));
  std::vector<std::thread> threads;
  for (int t = 0; t < 4; ++t) {
    threads.emplace_back([t] {
      for (int i = 0; i < 200; ++i) Log(kLogInfo, "thread %d line %d", t, i);
    });
  }
  for (auto& th : threads) th.join();
  Log(kLogWarn, "mouse notify data: %02X %02X", 0xC2, 0x01);
  LogClose();
  std::string text;
  ASSERT_TRUE(ReadFileBytes(file, text));
  std::istringstream lines(text);
  std::string line;
  int count = 0;
  while (std::getline(lines, line)) {
    ++count;
    EXPECT_NE(line.find(count <= 800 ? "[Info] thread " : "[Warn] mouse notify data: C2 01"),
              std::string::npos)
        << line;
  }
  EXPECT_EQ(count, 801);
  std::filesystem::remove(file);
}

TEST(Log, LevelNames) {
  const char* expected[] = {"Trace", "Debug", "Info", "Warn", "Error", "Fatal"};
  for (int i = 0; i < 6; ++i) EXPECT_STREQ(LogLevelName(i), expected[i]);
}
