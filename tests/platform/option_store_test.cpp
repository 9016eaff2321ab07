/*
 * Runs the option store against real files in temporary folders and compares what its reads return
 * with what its saves leave on disk. Two of the reads create a missing file, while the saves
 * refuse to, so a save reaches the disk only after such a read or a prepared file. Where the file
 * or its folder is refused, the store goes on with values kept in memory. Tests that change the
 * environment or the application name put them back, because the whole process shares both.
 */
#include "platform/option_store.h"

#include <gtest/gtest.h>
#include <stdlib.h>
#include <sys/stat.h>

#include <pwd.h>

#include <filesystem>
#include <functional>
#include <optional>
#include <string>

#include "base/app_paths.h"
#include "base/files.h"
#include "platform/option_store_p.h"
#include "test_support/case_name.h"
#include "test_support/temp_dir.h"
#include "test_support/unprivileged.h"

namespace {

using platform::OptionStore;

// Tells whether a file was rewritten: a replaced file has a new inode, one left alone keeps its
// number. A file that cannot be examined gives 0.
ino_t InodeOf(const std::filesystem::path& file) {
  struct stat info {};
  return ::stat(file.c_str(), &info) == 0 ? info.st_ino : 0;
}

// The result of the read is dropped, so a failed read is not reported here. Where existence
// matters, the tests ask the filesystem separately.
std::string Content(const std::filesystem::path& file) {
  std::string text;
  ReadFileBytes(file, text);
  return text;
}

// What stands at the options path before a read: nothing, a file with the given content, a folder,
// or a path whose parent is a regular file and so cannot become a folder.
enum class FileState { kMissing, kContent, kDirectory, kUncreatable };

struct ReadCase {
  const char* name;
  FileState state;
  std::string content;
  int language;     // ReadSavedLanguage
  int option;       // ReadOptionInt("exit_mode")
  int device_type;  // ReadSavedDeviceType
  // Holds for the language and option reads. The device type read has its own expectation in the
  // test body.
  bool created;     // the file exists after the reads
};

// gtest finds this overload by argument type and prints the case's name. Without it a failure
// would dump the bytes of the struct.
void PrintTo(const ReadCase& c, std::ostream* os) {
  *os << c.name;
}

class OptionStoreReads : public testing::TestWithParam<ReadCase> {};

// Each read runs on a fresh copy of the state, so one read's creating the file does not hide another's.
TEST_P(OptionStoreReads, FollowTheRegistrySemantics) {
  const ReadCase& c = GetParam();
  for (int read = 0; read < 3; ++read) {
    TempDir dir;
    // The file lies one folder down, so the missing case lacks the folder too and the store has to
    // create both.
    std::filesystem::path file = dir.path() / "cfg" / "Korvane.conf";
    switch (c.state) {
      case FileState::kMissing:
        break;
      case FileState::kContent:
        ASSERT_TRUE(CreateDirectoryTree(file.parent_path()));
        ASSERT_TRUE(WriteFileAtomic(file, c.content));
        break;
      case FileState::kDirectory:
        ASSERT_TRUE(CreateDirectoryTree(file));
        break;
      case FileState::kUncreatable:  // the parent "folder" is a file
        ASSERT_TRUE(WriteFileAtomic(dir.path() / "cfg", "x"));
        break;
    }
    OptionStore store(file);
    int got = 0, want = 0;
    bool creates = c.created;
    if (read == 0) {
      got = store.ReadSavedLanguage(), want = c.language;
    } else if (read == 1) {
      got = store.ReadOptionInt("exit_mode"), want = c.option;
    } else {
      got = store.ReadSavedDeviceType(), want = c.device_type;
      // The file was there beforehand in the kContent cases and must remain. In the others this
      // read leaves things as they are, so even a folder in the file's place is not replaced here.
      creates = c.state == FileState::kContent;  // never creates
    }
    EXPECT_EQ(got, want) << "read " << read;
    // A path that leads through a regular file counts as not found, so the kUncreatable case gives
    // false here and does not throw.
    EXPECT_EQ(std::filesystem::is_regular_file(file), creates) << "read " << read;
  }
}

// Language 2052 comes back when no file can be made, whereas a fresh or empty file gives 0.
// Numbers read up to the first other character, so "1x" is 1 and "abc" is 0. The last case marks
// the length limit: 255 digits give 0, while 253 zeros and a 1, 254 characters, still read as 1.
// Had that value been cut short, its final digit would be lost and the result would be 0.
INSTANTIATE_TEST_SUITE_P(
    Table, OptionStoreReads,
    testing::Values(ReadCase{.name = "MissingFileIsCreatedAndReadsZero",
                             .state = FileState::kMissing,
                             .content = "",
                             .language = 0,
                             .option = 0,
                             .device_type = 0,
                             .created = true},
                    ReadCase{.name = "UncreatableGivesChineseForLanguageOnly",
                             .state = FileState::kUncreatable,
                             .content = "",
                             .language = 2052,
                             .option = 0,
                             .device_type = 0,
                             .created = false},
                    ReadCase{.name = "AFolderInItsPlaceIsSetAsideAndTheOptionsStartAfresh",
                             .state = FileState::kDirectory,
                             .content = "",
                             .language = 0,
                             .option = 0,
                             .device_type = 0,
                             .created = true},
                    ReadCase{.name = "EmptyFileHasNoValues",
                             .state = FileState::kContent,
                             .content = "",
                             .language = 0,
                             .option = 0,
                             .device_type = 0,
                             .created = true},
                    ReadCase{.name = "DecimalValues",
                             .state = FileState::kContent,
                             .content = "[General]\nLCID=1031\nexit_mode=1\nDeviceType=101\n",
                             .language = 1031,
                             .option = 1,
                             .device_type = 101,
                             .created = true},
                    ReadCase{.name = "NamesIgnoreCaseAndSpaces",
                             .state = FileState::kContent,
                             .content = "lcid = 1049\r\nEXIT_MODE=1\r\n  devicetype=7\r\n",
                             .language = 1049,
                             .option = 1,
                             .device_type = 7,
                             .created = true},
                    ReadCase{.name = "TextReadsAsAtoiDoes",
                             .state = FileState::kContent,
                             .content = "LCID=abc\nexit_mode=1x\nDeviceType=-5\n",
                             .language = 0,
                             .option = 1,
                             .device_type = -5,
                             .created = true},
                    ReadCase{.name = "EmptyValuesAreZero",
                             .state = FileState::kContent,
                             .content = "LCID=\nexit_mode=\nDeviceType=\n",
                             .language = 0,
                             .option = 0,
                             .device_type = 0,
                             .created = true},
                    ReadCase{.name = "CommentsAndSectionsAreNotValues",
                             .state = FileState::kContent,
                             .content = "; LCID=1033\n#exit_mode=1\n[DeviceType=3]\n",
                             .language = 0,
                             .option = 0,
                             .device_type = 0,
                             .created = true},
                    ReadCase{.name = "FirstOfTwoWins",
                             .state = FileState::kContent,
                             .content = "LCID=1036\nLCID=1040\n",
                             .language = 1036,
                             .option = 0,
                             .device_type = 0,
                             .created = true},
                    ReadCase{.name = "ValueTooLongForTheBufferIsZero",
                             .state = FileState::kContent,
                             .content = "LCID=" + std::string(255, '7') +
                                        "\nexit_mode=" + std::string(253, '0') + "1\n",
                             .language = 0,
                             .option = 1,
                             .device_type = 0,
                             .created = true}),
    CaseName());

TEST(OptionStore, SavesReplaceInPlaceAndKeepOtherLines) {
  TempDir dir;
  std::filesystem::path file = dir.path() / "Korvane.conf";
  OptionStore store(file);
  // The saves below need this read first, since they do not create the file themselves.
  EXPECT_EQ(store.ReadSavedLanguage(), 0);  // creates the file
  store.SaveLanguage(1033);
  store.SaveDeviceType(101);
  EXPECT_TRUE(store.SaveOption("exit_mode", "1"));
  EXPECT_EQ(Content(file), "[General]\nLCID=1033\nDeviceType=101\nexit_mode=1\n");
  store.SaveLanguage(2052);
  EXPECT_TRUE(store.SaveOption("EXIT_MODE", "0"));
  // Each changed value stays on its line, so the order of the first saves is kept. The name takes
  // the spelling of the latest save, and the read below finds it under the other spelling.
  EXPECT_EQ(Content(file), "[General]\nLCID=2052\nDeviceType=101\nEXIT_MODE=0\n");
  EXPECT_EQ(store.ReadSavedLanguage(), 2052);
  EXPECT_EQ(store.ReadOptionInt("exit_mode"), 0);
  EXPECT_EQ(store.ReadSavedDeviceType(), 101);
  // The temporary file of a write must not stay behind beside the options.
  EXPECT_FALSE(std::filesystem::exists(dir.path() / "Korvane.conf.tmp"));
}

// Each write replaces the file (a new inode) and syncs the disk; the window saves options at every
// start, so a value stored already is left alone.
TEST(OptionStore, ASaveOfTheStoredValueLeavesTheFileAlone) {
  TempDir dir;
  std::filesystem::path file = dir.path() / "Korvane.conf";
  // Spaces and another letter case, so the saves below can match only if stored values are
  // compared after parsing and not as whole lines.
  ASSERT_TRUE(WriteFileAtomic(file, "LCID = 1033\ndevicetype=101\n"));
  auto inode = [&] { return InodeOf(file); };
  const ino_t before = inode();
  OptionStore store(file);
  store.SaveLanguage(1033);
  store.SaveDeviceType(101);
  EXPECT_TRUE(store.SaveOption("LCID", "1033"));
  EXPECT_EQ(inode(), before);
  EXPECT_EQ(Content(file), "LCID = 1033\ndevicetype=101\n");

  // A changed value, and a value not stored before, are written.
  store.SaveDeviceType(3);
  // The new file is made while the old one still exists, so it cannot be given the same inode
  // number.
  EXPECT_NE(inode(), before);
  // An empty value differs from a missing one: the line is written, although both would read as 0.
  EXPECT_TRUE(store.SaveOption("exit_mode", ""));
  // The line that changed is written in the plain form with the caller's spelling. The untouched
  // line keeps its spaces.
  EXPECT_EQ(Content(file), "LCID = 1033\nDeviceType=3\nexit_mode=\n");
}

TEST(OptionStore, ASymlinkedFileIsWrittenThroughTheLink) {
  TempDir dir;
  std::filesystem::create_directories(dir.path() / "dotfiles");
  ASSERT_TRUE(WriteFileAtomic(dir.path() / "dotfiles" / "Korvane.conf", "LCID=1033\n"));
  std::filesystem::path file = dir.path() / "Korvane.conf";
  std::filesystem::create_symlink(dir.path() / "dotfiles" / "Korvane.conf", file);
  OptionStore store(file);
  EXPECT_TRUE(store.SaveOption("exit_mode", "1"));
  // A new file renamed onto the link itself would leave a regular file here and the target without
  // the new option.
  EXPECT_TRUE(std::filesystem::is_symlink(file)) << "the link stays a link";
  EXPECT_EQ(Content(dir.path() / "dotfiles" / "Korvane.conf"), "LCID=1033\nexit_mode=1\n");
}

TEST(OptionStore, SavesDoNothingWithoutTheFileOrWithUnsafeText) {
  TempDir dir;
  std::filesystem::path file = dir.path() / "Korvane.conf";
  OptionStore store(file);
  // These two saves return nothing, so the missing file checked below is the evidence that they
  // did nothing.
  store.SaveLanguage(1033);
  store.SaveDeviceType(101);
  EXPECT_FALSE(store.SaveOption("exit_mode", "1"));
  EXPECT_FALSE(std::filesystem::exists(file));

  ASSERT_TRUE(WriteFileAtomic(file, "LCID=1033\n"));
  // A line break would smuggle in another value; a name with '=' or a section mark would be misread.
  EXPECT_FALSE(store.SaveOption("exit_mode", "1\nLCID=1049"));
  EXPECT_FALSE(store.SaveOption("exit=mode", "1"));
  EXPECT_FALSE(store.SaveOption("[x", "1"));
  EXPECT_FALSE(store.SaveOption("", "1"));
  EXPECT_EQ(Content(file), "LCID=1033\n");
  // The same file accepts a harmless name and value, so the refusals above came from their text
  // and not from the file.
  EXPECT_TRUE(store.SaveOption("autorun_minimize", "1"));
  EXPECT_EQ(Content(file), "LCID=1033\nautorun_minimize=1\n");
}

TEST(OptionStore, DefaultFileFollowsXdgConfigHomeAndASafeName) {
  TempDir dir;
  // The name is shared by the whole process, so it is kept here and set again at the end.
  std::string saved_name = ApplicationName();
  const char* old = getenv("XDG_CONFIG_HOME");
  std::string old_value = old ? old : "";
  setenv("XDG_CONFIG_HOME", dir.path().c_str(), 1);
  SetApplicationName("Mouse/../Pro");
  // Slashes become underscores, which turns the name into a single path component. The dots inside
  // it can then no longer climb out of the folder.
  EXPECT_EQ(OptionStore::DefaultFile(), dir.path() / "Mouse_.._Pro" / "Mouse_.._Pro.conf");
  SetApplicationName("..");
  // A name of just two dots would still mean the parent folder, so the built-in name takes its
  // place.
  EXPECT_EQ(OptionStore::DefaultFile(), dir.path() / "Korvane" / "Korvane.conf");
  setenv("XDG_CONFIG_HOME", "relative/path", 1);  // not absolute: ignored, as XDG says
  // rfind with position 0 tests for a prefix: it returns 0 when the text starts with the word, and
  // another value otherwise.
  EXPECT_NE(OptionStore::DefaultFile().string().rfind("relative", 0), 0u);
  SetApplicationName(saved_name);
  if (old) {
    setenv("XDG_CONFIG_HOME", old_value.c_str(), 1);
  } else {
    unsetenv("XDG_CONFIG_HOME");
  }
}

// A folder, a FIFO or a file too large to be the options used to turn the device session off (the
// remembered type read back as 0): it is set aside, told once, and the options start afresh.
TEST(OptionStore, ADamagedFileIsSetAsideOnceAndTheOptionsWorkAgain) {
  struct Case {
    const char* name;
    std::function<void(const std::filesystem::path&)> make;
  };
  // An ASSERT inside one of these lambdas leaves the lambda and not the test, so a failed setup is
  // reported and the case still runs on.
  const Case cases[] = {
      {"folder", [](const std::filesystem::path& f) { std::filesystem::create_directory(f); }},
      {"fifo", [](const std::filesystem::path& f) { ASSERT_EQ(::mkfifo(f.c_str(), 0600), 0); }},
      {"over 1 MiB",
       [](const std::filesystem::path& f) {
         // One byte over the limit: 1,048,577 against 1,048,576.
         ASSERT_TRUE(WriteFileAtomic(f, std::string((1 << 20) + 1, 'x')));
       }},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    TempDir dir;
    const std::filesystem::path file = dir.path() / "Korvane.conf";
    c.make(file);
    OptionStore store(file);
    // A plain open of a FIFO for reading waits until a writer comes, so a test run that hangs here
    // points to the "fifo" case. This read also creates the fresh file that the save below needs.
    EXPECT_EQ(store.ReadSavedLanguage(), 0) << "a first start's language choice";
    EXPECT_TRUE(std::filesystem::is_regular_file(file));
    store.SaveDeviceType(101);
    EXPECT_EQ(store.ReadSavedDeviceType(), 101);
    EXPECT_EQ(Content(file), "[General]\nDeviceType=101\n");
    // Taking the path also clears it, which is why the second call at the end of the loop must
    // return nothing.
    const std::optional<std::filesystem::path> aside = store.TakeSetAsideFile();
    ASSERT_TRUE(aside.has_value());
    EXPECT_EQ(aside->parent_path(), dir.path());
    // The part after the dash is left open, so the test does not depend on how the name is made
    // unique.
    EXPECT_EQ(aside->filename().string().rfind("Korvane.conf.damaged-", 0), 0u);
    EXPECT_TRUE(std::filesystem::exists(*aside)) << "kept for whoever wants to look";
    EXPECT_FALSE(store.TakeSetAsideFile().has_value()) << "told once";
  }
}

// A folder another user could write in (or owns) may hold planted links: nothing is read or written
// there, and what the run saves is kept in memory, so the device session still finds its mouse.
TEST(OptionStore, AFolderOthersMayWriteIsRefusedAndTheRunGoesOnInMemory) {
  TempDir dir;
  const std::filesystem::path folder = dir.path() / "Korvane";
  ASSERT_TRUE(CreateDirectoryTree(folder));
  // Written while the folder is still private, with values unlike the defaults. Reading 1031 or 7
  // below would show that the file was used after all.
  ASSERT_TRUE(WriteFileAtomic(folder / "Korvane.conf", "LCID=1031\nDeviceType=7\n"));
  // chmod is not subject to the umask, so the folder really becomes writable for everyone. A mode
  // given when creating it could lose those bits.
  ASSERT_EQ(::chmod(folder.c_str(), 0777), 0);
  OptionStore store(folder / "Korvane.conf");
  EXPECT_EQ(store.ReadSavedLanguage(), 2052) << "unreadable: the default";
  EXPECT_EQ(store.ReadSavedDeviceType(), 0);
  // False means that the value did not reach the disk. It is still kept for the run, so the read
  // below finds 1, under another letter case as well.
  EXPECT_FALSE(store.SaveOption("exit_mode", "1"));
  store.SaveDeviceType(101);
  EXPECT_EQ(store.ReadSavedDeviceType(), 101);
  EXPECT_EQ(store.ReadOptionInt("EXIT_MODE"), 1);
  EXPECT_EQ(Content(folder / "Korvane.conf"), "LCID=1031\nDeviceType=7\n");
}

// As root, a link planted in the options folder to a file of another user must not make that file
// root's, nor gain our lines.
TEST(OptionStore, ALinkToAnotherUsersFileIsNotWrittenThrough) {
  uid_t uid = 0;
  gid_t gid = 0;
  // Giving a file to another user takes root, so an ordinary run skips this test.
  if (geteuid() != 0 || !UnprivilegedIds(&uid, &gid)) GTEST_SKIP() << "needs root and another user";
  TempDir dir;
  const std::filesystem::path theirs = dir.path() / "theirs";
  ASSERT_TRUE(WriteFileAtomic(theirs, "LCID=1033\n"));
  ASSERT_EQ(::chown(theirs.c_str(), uid, gid), 0);
  std::filesystem::create_symlink(theirs, dir.path() / "Korvane.conf");
  OptionStore store(dir.path() / "Korvane.conf");
  store.SaveLanguage(1049);
  store.SaveDeviceType(101);
  EXPECT_EQ(Content(theirs), "LCID=1033\n");
  // The content alone would not be enough: a copy with the same text, put in place by root, would
  // change the owner. So the owner is compared too.
  struct stat info {};
  ASSERT_EQ(::stat(theirs.c_str(), &info), 0);
  EXPECT_EQ(info.st_uid, uid);
  EXPECT_TRUE(std::filesystem::is_symlink(dir.path() / "Korvane.conf"));
  // The refused save still serves later reads of this store object, as in the shared folder above.
  EXPECT_EQ(store.ReadSavedDeviceType(), 101) << "kept for the run";
}

// Without HOME the options went to /tmp/.config, where anybody can plant the folder first.
TEST(OptionStore, WithoutHomeTheFileIsInThePasswdHome) {
  const char* old_home = getenv("HOME");
  // Both values are copied before the variables are removed, because the pointers from getenv may
  // not survive that.
  const std::string saved_home = old_home ? old_home : "";
  const char* old_xdg = getenv("XDG_CONFIG_HOME");
  const std::string saved_xdg = old_xdg ? old_xdg : "";
  unsetenv("HOME");
  unsetenv("XDG_CONFIG_HOME");
  const std::filesystem::path file = OptionStore::DefaultFile();
  const passwd* user = getpwuid(getuid());
  // The account database may hold no entry or no absolute home for this user. Then just the check
  // against /tmp below applies.
  if (user && user->pw_dir && user->pw_dir[0] == '/') {
    EXPECT_EQ(file.string().rfind(std::string(user->pw_dir), 0), 0u) << file;
  }
  EXPECT_NE(file.string().rfind("/tmp", 0), 0u) << file;
  // A variable that was not set before needs no step here, since it has been removed already.
  if (old_home) setenv("HOME", saved_home.c_str(), 1);
  if (old_xdg) setenv("XDG_CONFIG_HOME", saved_xdg.c_str(), 1);
}

TEST(OptionStoreIni, SetValueOnTextWithoutFinalNewline) {
  // The missing newline is added before the new line. Without it the text would run together as
  // "a=1b=2".
  EXPECT_EQ(platform::internal::SetIniValue("a=1", "b", "2"), "a=1\nb=2\n");
  // Here the last line is the one replaced. The new line takes the caller's spelling and ends in a
  // newline, although the old one had none.
  EXPECT_EQ(platform::internal::SetIniValue("a=1\nb=2", "B", "3"), "a=1\nB=3\n");
}

}  // namespace
