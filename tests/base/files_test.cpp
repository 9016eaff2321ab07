#include "base/files.h"

#include <gtest/gtest.h>

#include "test_support/temp_dir.h"

TEST(Files, AtomicWriteThenReadAndLimit) {
  TempDir dir;
  auto file = dir.path() / "a.bin";
  std::string payload(100000, '\0');
  for (size_t i = 0; i < payload.size(); ++i) payload[i] = static_cast<char>(i * 7);
  ASSERT_TRUE(WriteFileAtomic(file, payload));
  std::string read;
  ASSERT_TRUE(ReadFileBytes(file, read));
  EXPECT_EQ(read, payload);
  EXPECT_FALSE(ReadFileBytes(file, read, 1000));
  EXPECT_TRUE(read.empty());
  EXPECT_FALSE(ReadFileBytes(dir.path() / "missing", read));
  EXPECT_FALSE(std::filesystem::exists(dir.path() / "a.bin.tmp"));
}

TEST(Files, CreateDirectoryTree) {
  TempDir dir;
  EXPECT_TRUE(CreateDirectoryTree(dir.path() / "x" / "y" / "db"));
  EXPECT_TRUE(CreateDirectoryTree(dir.path() / "x" / "y" / "db"));  // existing is fine
  ASSERT_TRUE(WriteFileAtomic(dir.path() / "file", "x"));
  EXPECT_FALSE(CreateDirectoryTree(dir.path() / "file" / "sub"));
}
