/*
 * Writes real autostart entries into temporary folders and reads them back the way a desktop
 * would, to show that the program path survives quoting. Enabling has to come before the entry is
 * parsed or validated, and disabling has to remove the file again. Quoting is also checked on its
 * own, as are a folder that cannot be created and the default location, which depends on the
 * environment.
 */
#include "platform/autostart.h"

#include <glib.h>
#include <gtest/gtest.h>

#include <QProcess>
#include <QStandardPaths>
#include <filesystem>
#include <string>
#include <vector>

#include "base/files.h"
#include "test_support/temp_dir.h"

namespace {

// The Exec line as a desktop environment splits it: GLib's key file reader unescapes the string
// value, then the shell rules the Exec key borrows split it into arguments.
std::vector<std::string> ExecArguments(const std::filesystem::path& entry) {
  // Stays empty when the file, the key or the quoting cannot be read, so a failure shows up as a
  // mismatch in the caller.
  std::vector<std::string> args;
  GKeyFile* file = g_key_file_new();
  char* exec = g_key_file_load_from_file(file, entry.c_str(), G_KEY_FILE_NONE, nullptr)
                   ? g_key_file_get_string(file, "Desktop Entry", "Exec", nullptr)
                   : nullptr;
  int argc = 0;
  char** argv = nullptr;
  if (exec && g_shell_parse_argv(exec, &argc, &argv, nullptr)) {
    for (int i = 0; i < argc; ++i) args.emplace_back(argv[i]);
    g_strfreev(argv);
  }
  // g_free accepts null, so the failed path needs no branch of its own.
  g_free(exec);
  g_key_file_free(file);
  return args;
}

TEST(Autostart, EntryStartsTheProgramWithAutorunAndRemovingItRemovesTheFile) {
  // A plain path, one with a space that would split into two arguments, and one with the
  // characters that stay special inside double quotes: dollar, backtick, quote and backslash.
  const char* programs[] = {"/usr/bin/korvane", "/opt/My Apps/korvane", "/home/a$b/`x`/\"q\"\\z/korvane"};
  for (const char* program : programs) {
    TempDir dir;
    platform::Autostart autostart(dir.path() / "autostart" / "Korvane.desktop", program);
    EXPECT_FALSE(autostart.IsEnabled());
    ASSERT_TRUE(autostart.Enable()) << program;  // creates the autostart folder
    EXPECT_TRUE(autostart.IsEnabled());
    EXPECT_EQ(ExecArguments(autostart.EntryFile()), (std::vector<std::string>{program, "-autorun"}))
        << program;

    // The validator is an optional tool, so without it the entry is checked by the parsing above
    // alone.
    const QString validate = QStandardPaths::findExecutable("desktop-file-validate");
    if (!validate.isEmpty()) {
      QProcess process;
      process.start(validate, {QString::fromStdString(autostart.EntryFile().string())});
      ASSERT_TRUE(process.waitForFinished(10000));
      EXPECT_EQ(process.exitCode(), 0) << program << ": " << process.readAllStandardOutput().constData();
      EXPECT_TRUE(process.readAllStandardOutput().isEmpty()) << program;  // not even a hint
    }

    EXPECT_TRUE(autostart.Disable());
    EXPECT_FALSE(std::filesystem::exists(autostart.EntryFile()));
    EXPECT_TRUE(autostart.Disable());  // nothing left to remove is no failure
  }
}

TEST(Autostart, PercentSignsAreNotFieldCodes) {
  // A single percent sign would start a field code such as %u. ExecArguments does not undo the
  // doubling, so this is checked on the quoted text itself.
  EXPECT_EQ(platform::QuoteExecArgument("/a%u/k"), "\"/a%%u/k\"");
  EXPECT_EQ(platform::QuoteExecArgument("/a\nb"), "\"/a\\nb\"");  // one line, whatever the path holds
}

TEST(Autostart, AnUnwritableFolderIsAFailureNotASetting) {
  TempDir dir;
  // A regular file in the folder's place makes creating the folder fail even for root, whom
  // permission bits would not stop.
  WriteFileAtomic(dir.path() / "autostart", "a file where the folder should be");
  platform::Autostart autostart(dir.path() / "autostart" / "Korvane.desktop", "/usr/bin/korvane");
  EXPECT_FALSE(autostart.Enable());
  EXPECT_FALSE(autostart.IsEnabled());
}

TEST(Autostart, DefaultEntryLiesUnderTheConfigHome) {
  TempDir dir;
  const char* saved = std::getenv("XDG_CONFIG_HOME");
  // Copied before setenv, which may invalidate the pointer getenv returned. Afterwards that
  // pointer is just tested for null.
  std::string restore = saved ? saved : "";
  setenv("XDG_CONFIG_HOME", dir.path().c_str(), 1);
  EXPECT_EQ(platform::Autostart::Default().EntryFile(), dir.path() / "autostart" / "Korvane.desktop");
  if (saved) {
    setenv("XDG_CONFIG_HOME", restore.c_str(), 1);
  } else {
    unsetenv("XDG_CONFIG_HOME");
  }
}

}  // namespace
