#include "base/files.h"

#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <chrono>
#include <iterator>
#include <thread>

#include "base/text.h"

#include "test_support/temp_dir.h"
#include "test_support/unprivileged.h"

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

// What is at a path decides what a write may do: only a regular file of the user's own (directly or
// through links) is replaced; a FIFO or a device named for an export gets the bytes in place; anything
// else is refused and stays as it was.
TEST(Files, WhatIsAtThePathDecidesWhetherItIsReplacedWrittenInPlaceOrRefused) {
  enum class Kind { kFolder, kDanglingLink, kFifo, kLinkLoop };
  struct Case {
    const char* name;
    Kind kind;
    WriteMode mode;
    int error;
  };
  const Case cases[] = {
      {"folder", Kind::kFolder, WriteMode::kReplaceOrStream, EISDIR},
      {"dangling link", Kind::kDanglingLink, WriteMode::kReplace, ENOENT},
      {"fifo for settings", Kind::kFifo, WriteMode::kReplace, EINVAL},
      {"link loop", Kind::kLinkLoop, WriteMode::kReplace, ELOOP},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    TempDir dir;
    const std::filesystem::path path = dir.path() / "out";
    switch (c.kind) {
      case Kind::kFolder:
        std::filesystem::create_directory(path);
        break;
      case Kind::kDanglingLink:
        std::filesystem::create_symlink(dir.path() / "elsewhere", path);
        break;
      case Kind::kFifo:
        ASSERT_EQ(::mkfifo(path.c_str(), 0600), 0);
        break;
      case Kind::kLinkLoop:
        std::filesystem::create_symlink(path, path);
        break;
    }
    const std::filesystem::file_type before = std::filesystem::symlink_status(path).type();
    EXPECT_EQ(WriteFileChecked(path, "data", c.mode), c.error);
    EXPECT_EQ(std::filesystem::symlink_status(path).type(), before) << "never replaced";
    EXPECT_FALSE(std::filesystem::exists(dir.path() / "elsewhere")) << "a dangling link makes nothing";
    EXPECT_EQ(std::distance(std::filesystem::directory_iterator(dir.path()), {}), 1) << "no temporary left";
  }
}

TEST(Files, AFifoOrADeviceGetsAnExportInPlace) {
  TempDir dir;
  const std::filesystem::path fifo = dir.path() / "f";
  ASSERT_EQ(::mkfifo(fifo.c_str(), 0600), 0);
  std::string read;
  // The reader comes a moment after the writer, as with `korvanectl export profile f & cat f`.
  std::thread reader([&] {
    std::this_thread::sleep_for(std::chrono::milliseconds(100));
    ReadFileBytes(fifo, read);
  });
  EXPECT_EQ(WriteFileChecked(fifo, "<profile/>", WriteMode::kReplaceOrStream), 0);
  reader.join();
  EXPECT_EQ(read, "<profile/>");
  EXPECT_TRUE(std::filesystem::is_fifo(fifo));
  EXPECT_EQ(WriteFileChecked("/dev/null", "x", WriteMode::kReplaceOrStream), 0);
  EXPECT_TRUE(std::filesystem::is_character_file("/dev/null"));
  if (std::filesystem::is_character_file("/dev/full")) {
    EXPECT_EQ(WriteFileChecked("/dev/full", "x", WriteMode::kReplaceOrStream), ENOSPC);
  }
  EXPECT_EQ(WriteFileChecked(dir.path() / "new", "x", WriteMode::kReplaceOrStream), 0);
  EXPECT_EQ(ModeOf(dir.path() / "new"), 0600u) << "exports hold keystrokes: private, whatever the umask";
}

// An import named a FIFO waits for its writer, and a FIFO nobody writes to ends as an error: it held
// korvanectl, or the window's worker taking the import, for ever.
TEST(Files, AFifoIsReadWhenItsWriterComesAndGivenUpWhenNoneDoes) {
  TempDir dir;
  const std::filesystem::path fifo = dir.path() / "f";
  ASSERT_EQ(::mkfifo(fifo.c_str(), 0600), 0);
  std::thread writer([&] {  // as with `korvanectl import macros f & cat x > f`
    std::this_thread::sleep_for(std::chrono::milliseconds(100));
    WriteFileChecked(fifo, "<macros/>", WriteMode::kReplaceOrStream);
  });
  std::string read;
  EXPECT_TRUE(ReadFileBytes(fifo, read));
  writer.join();
  EXPECT_EQ(read, "<macros/>");

  bool stream = false;
  const int fd = OpenForReading(fifo, &stream);
  ASSERT_GE(fd, 0);
  EXPECT_TRUE(stream);
  char byte;
  EXPECT_EQ(ReadFromStream(fd, stream, &byte, 1, 50), -1);
  EXPECT_EQ(errno, ETIMEDOUT);
  ::close(fd);
}

// As root, a link to another user's file used to be followed and the file replaced by one of root's.
TEST(Files, ALinkToAnotherUsersFileIsRefused) {
  uid_t uid = 0;
  gid_t gid = 0;
  if (geteuid() != 0 || !UnprivilegedIds(&uid, &gid)) GTEST_SKIP() << "needs root and another user";
  TempDir dir;
  const std::filesystem::path theirs = dir.path() / "theirs";
  ASSERT_TRUE(WriteFileAtomic(theirs, "theirs"));
  ASSERT_EQ(::chown(theirs.c_str(), uid, gid), 0);
  std::filesystem::create_symlink(theirs, dir.path() / "link");
  EXPECT_EQ(WriteFileChecked(dir.path() / "link", "ours"), EPERM);
  EXPECT_EQ(WriteFileChecked(theirs, "ours"), EPERM) << "not through a link either";
  std::string text;
  ASSERT_TRUE(ReadFileBytes(theirs, text));
  EXPECT_EQ(text, "theirs");
  struct stat info {};
  ASSERT_EQ(::stat(theirs.c_str(), &info), 0);
  EXPECT_EQ(info.st_uid, uid);
}

TEST(Files, OnlyTheUsersOwnFolderClosedToOthersHoldsItsFiles) {
  TempDir dir;
  EXPECT_TRUE(IsOwnPrivateFolder(dir.path()));
  ASSERT_EQ(::chmod(dir.path().c_str(), 01777), 0);
  EXPECT_FALSE(IsOwnPrivateFolder(dir.path())) << "a shared folder such as /tmp";
  ASSERT_EQ(::chmod(dir.path().c_str(), 0755), 0);
  EXPECT_TRUE(IsOwnPrivateFolder(dir.path()));
  EXPECT_FALSE(IsOwnPrivateFolder(dir.path() / "missing"));
  ASSERT_TRUE(WriteFileAtomic(dir.path() / "file", "x"));
  EXPECT_FALSE(IsOwnPrivateFolder(dir.path() / "file"));
  uid_t uid = 0;
  gid_t gid = 0;
  if (geteuid() == 0 && UnprivilegedIds(&uid, &gid)) {
    ASSERT_TRUE(CreateDirectoryTree(dir.path() / "theirs"));
    ASSERT_EQ(::chown((dir.path() / "theirs").c_str(), uid, gid), 0);
    EXPECT_FALSE(IsOwnPrivateFolder(dir.path() / "theirs"));
  }
}

TEST(Files, PlainFileNames) {
  for (const char16_t* name : {u"glide", u"glide.png", u"M_data1", u"a b"})
    EXPECT_TRUE(IsPlainFileName(name));
  for (std::u16string name :
       {std::u16string(u""), std::u16string(u"."), std::u16string(u".."), std::u16string(u"../x"),
        std::u16string(u"a/b"), std::u16string(u"a\\b"), std::u16string(u"x..y"), std::u16string(u"a\0b", 3)})
    EXPECT_FALSE(IsPlainFileName(name)) << WideToUtf8(name);
}
