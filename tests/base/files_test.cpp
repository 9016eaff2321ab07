#include "base/files.h"

#include <gtest/gtest.h>
#include <sys/stat.h>

#include "base/text.h"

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

namespace {
unsigned ModeOf(const std::filesystem::path& path) {
  struct stat info {};
  return ::lstat(path.c_str(), &info) == 0 ? info.st_mode & 07777 : 0;
}
}  // namespace

// Settings, macros (keystrokes) and logs are nobody else's business: what the program creates is
// private, whatever the umask lets through.
TEST(Files, WhatIsCreatedIsPrivateAndAReplacedFileKeepsItsMode) {
  TempDir dir;
  const mode_t old_mask = ::umask(022);
  ASSERT_TRUE(CreateDirectoryTree(dir.path() / "data" / "Korvane Files" / "db"));
  EXPECT_EQ(ModeOf(dir.path() / "data"), 0700u);
  EXPECT_EQ(ModeOf(dir.path() / "data" / "Korvane Files" / "db"), 0700u);
  ASSERT_TRUE(WriteFileAtomic(dir.path() / "new.conf", "x"));
  EXPECT_EQ(ModeOf(dir.path() / "new.conf"), 0600u);
  ASSERT_EQ(::chmod((dir.path() / "new.conf").c_str(), 0644), 0);
  ASSERT_TRUE(WriteFileAtomic(dir.path() / "new.conf", "y"));
  EXPECT_EQ(ModeOf(dir.path() / "new.conf"), 0644u) << "a file shared on purpose stays shared";
  ::umask(old_mask);
}

// A link the user made (dotfiles kept elsewhere) used to be replaced by a regular file.
TEST(Files, AtomicWriteGoesThroughSymbolicLinks) {
  TempDir dir;
  ASSERT_TRUE(CreateDirectoryTree(dir.path() / "dotfiles"));
  ASSERT_TRUE(WriteFileAtomic(dir.path() / "dotfiles" / "Korvane.conf", "old"));
  std::filesystem::create_symlink("dotfiles/Korvane.conf", dir.path() / "link1");
  std::filesystem::create_symlink(dir.path() / "link1", dir.path() / "Korvane.conf");
  ASSERT_TRUE(WriteFileAtomic(dir.path() / "Korvane.conf", "new"));
  EXPECT_TRUE(std::filesystem::is_symlink(dir.path() / "Korvane.conf"));
  EXPECT_TRUE(std::filesystem::is_symlink(dir.path() / "link1"));
  std::string text;
  ASSERT_TRUE(ReadFileBytes(dir.path() / "dotfiles" / "Korvane.conf", text));
  EXPECT_EQ(text, "new");
  EXPECT_FALSE(std::filesystem::exists(dir.path() / "dotfiles" / "Korvane.conf.tmp"));
}

TEST(Files, PlainFileNames) {
  for (const char16_t* name : {u"glide", u"glide.png", u"M_data1", u"a b"})
    EXPECT_TRUE(IsPlainFileName(name));
  for (std::u16string name :
       {std::u16string(u""), std::u16string(u"."), std::u16string(u".."), std::u16string(u"../x"),
        std::u16string(u"a/b"), std::u16string(u"a\\b"), std::u16string(u"x..y"), std::u16string(u"a\0b", 3)})
    EXPECT_FALSE(IsPlainFileName(name)) << WideToUtf8(name);
}
