/*
 * Turns argument lists into a CommandLine, and checks from it and from stored options whether the
 * window starts hidden and which interface language is used and saved. The command-line cases go
 * through one helper that puts a program name in front. The hidden-start and language tables give
 * each row its own temporary folder and options file, so a row can't see what another stored. The
 * language cases compare two results, the language of this run and the one saved for the next.
 */
#include "app/startup.h"

#include <gtest/gtest.h>

#include <set>
#include <string>
#include <vector>

#include "base/files.h"
#include "platform/option_store.h"
#include "test_support/temp_dir.h"

namespace {

// The list is taken by value, so the insert changes only this copy, and an empty list still gives
// a count of 1. No null pointer follows the last argument: the count alone marks the end.
CommandLine Parse(std::vector<const char*> args) {
  args.insert(args.begin(), "korvane");
  return ParseCommandLine(static_cast<int>(args.size()), args.data());
}

TEST(CommandLineTest, Switches) {
  EXPECT_FALSE(Parse({}).hide);
  EXPECT_TRUE(Parse({"-hide"}).hide);
  EXPECT_TRUE(Parse({"--x-hidey"}).hide);  // any text holding the five characters
  EXPECT_TRUE(Parse({"a", "b-hide"}).hide);
  EXPECT_FALSE(Parse({"-Hide"}).hide);      // case-sensitive
  EXPECT_FALSE(Parse({"-hid", "e"}).hide);  // "-hid e": not across the space
  EXPECT_FALSE(Parse({" -autorun"}).hide);  // what the autostart entry appends does nothing
  // The five characters stand inside the value of --log here and still count, because the search
  // is over text and not over what an argument means.
  EXPECT_TRUE(Parse({"--log", "/tmp/x-hide.txt"}).hide);

  // One line with nearly all the switches shows that none swallows another, that --unknown is
  // passed over and that --log takes the argument after it.
  CommandLine all =
      Parse({"--simulate", "--version", "--help", "--doctor", "--unknown", "-autorun", "--log", "f.log"});
  EXPECT_TRUE(all.simulate);
  EXPECT_TRUE(all.doctor);
  EXPECT_FALSE(Parse({"--doctors"}).doctor);
  EXPECT_TRUE(all.version);
  EXPECT_TRUE(all.help);
  EXPECT_EQ(all.log_file, "f.log");
  // A bare --simulate names neither devices nor latency, so these are the defaults.
  EXPECT_EQ(all.simulate_devices, "both");
  EXPECT_EQ(all.simulate_latency_us, 1000);
  EXPECT_EQ(Parse({"--simulate", "--latency-us=125"}).simulate_latency_us, 125);
  EXPECT_EQ(Parse({"--simulate=none"}).simulate_devices, "none");
  EXPECT_FALSE(Parse({"--simulated"}).simulate);
  // --simulate-keep implies --simulate and keeps the devices another --simulate names, in either order.
  for (const std::vector<const char*>& args :
       {std::vector<const char*>{"--simulate-keep", "--simulate=cable"},
        {"--simulate=cable", "--simulate-keep"}}) {
    const CommandLine kept = Parse(args);
    EXPECT_TRUE(kept.simulate && kept.simulate_keep);
    EXPECT_EQ(kept.simulate_devices, "cable");
  }
  EXPECT_EQ(Parse({"--simulate-keep"}).simulate_devices, "both");
  EXPECT_FALSE(all.simulate_keep);
  EXPECT_EQ(Parse({"--log=a b.log"}).log_file, "a b.log");
  EXPECT_EQ(VersionText().rfind("Korvane ", 0), 0u);
}

// A value the option does not take is never read as another (an "abc" as 0): the start ends with 2
// and a message that names the option.
TEST(CommandLineTest, ABadOptionValueIsAnErrorNamingTheOption) {
  struct Case {
    const char* name;
    std::vector<const char*> args;
    const char* error;  // what the message starts with; "" for none
  } cases[] = {
      {"a number", {"--latency-us=abc"}, "--latency-us abc: takes 0 to 1000000"},
      {"a number in a separate argument", {"--simulate", "--latency-us", "12x"}, "--latency-us 12x"},
      {"below the range", {"--latency-us=-5"}, "--latency-us -5"},
      {"above the range", {"--latency-us=1000001"}, "--latency-us 1000001"},
      {"an empty value", {"--latency-us="}, "--latency-us : takes"},
      {"no value at all", {"--log"}, "--log needs a value"},
      {"an unknown fault", {"--simulate", "--simulate-fault=garbage,slow"}, "--simulate-fault garbage,slow"},
      {"a fault without virtual devices",
       {"--simulate-fault=garbage"},
       "--simulate-fault is for the virtual"},
      {"the first bad option is named", {"--latency-us=x", "--simulate-fault=y"}, "--latency-us x"},
      {"good values", {"--simulate", "--latency-us", "0", "--simulate-fault=flood"}, ""},
      {"unknown options are still ignored", {"--unknown=abc", "-hide"}, ""},
  };
  for (const Case& c : cases) {
    const CommandLine line = Parse(c.args);
    // rfind with position 0 matches only at the start, which makes this a prefix test. An empty
    // prefix matches any text, so rows that expect no error need the exact comparison below.
    EXPECT_EQ(line.error.rfind(c.error, 0), 0u) << c.name << ": " << line.error;
    if (!*c.error) {
      EXPECT_EQ(line.error, "") << c.name;
    }
  }
  // Zero is the lowest value of the range and must not be taken for a missing one.
  const CommandLine line = Parse({"--simulate", "--latency-us", "0", "--simulate-fault=flood,out-of-range"});
  EXPECT_EQ(line.simulate_latency_us, 0);
  EXPECT_EQ(sim::DescribeFaultPlan(line.simulate_faults), "flood,out-of-range");
  EXPECT_TRUE(Parse({"--latency-us", "5", "x-hide"}).hide);
}

// Two ways lead to a hidden start: -hide alone, or -autorun together with a stored
// autorun_minimize=1. With -autorun and a stored 0, or nothing stored, the window shows.
TEST(CommandLineTest, AStartWithTheSessionIsHiddenOnlyWhenTheUserChoseToStartMinimised) {
  struct Case {
    const char* name;
    std::vector<const char*> args;
    const char* options;
    bool hidden;
  } cases[] = {
      {"plain start shows the window", {}, "autorun_minimize=1\n", false},
      {"autorun with start-minimised hides", {"-autorun"}, "autorun_minimize=1\n", true},
      {"autorun without the choice shows", {"-autorun"}, "autorun_minimize=0\n", false},
      {"autorun with the value absent shows", {"-autorun"}, "", false},
      {"-hide hides whatever was chosen", {"-hide"}, "autorun_minimize=0\n", true},
      {"the argument must be whole", {"--autorunner"}, "autorun_minimize=1\n", false},
  };
  for (const Case& c : cases) {
    TempDir dir;
    // The file is written before the store is opened on it, so the store finds the row's options
    // whenever it reads them.
    WriteFileAtomic(dir.path() / "k.conf", c.options);
    platform::OptionStore options(dir.path() / "k.conf");
    EXPECT_EQ(StartsHidden(Parse(c.args), options), c.hidden) << c.name;
  }
}

// The language of this run and the saved one may differ: system language 1049 is not in the
// supported set, so 1049 is used now and 1033 is saved.
struct LanguageCase {
  const char* name;
  const char* file;  // content of the options file; nullptr: no file
  int user_default;
  int chosen;
  int saved;  // LCID after the choice
};

TEST(SelectUiLanguageTest, Table) {
  const std::set<int> supported = {1033, 2052, 1031};
  const LanguageCase kCases[] = {
      {.name = "first run, supported system language",
       .file = nullptr,
       .user_default = 1031,
       .chosen = 1031,
       .saved = 1031},
      {.name = "first run, unlisted system language",
       .file = nullptr,
       .user_default = 1049,
       .chosen = 1049,
       .saved = 1033},
      {.name = "saved zero", .file = "LCID=0\n", .user_default = 2052, .chosen = 2052, .saved = 2052},
      {.name = "saved empty", .file = "LCID=\n", .user_default = 1049, .chosen = 1049, .saved = 1033},
      {.name = "saved supported", .file = "LCID=1031\n", .user_default = 2052, .chosen = 1031, .saved = 1031},
      {.name = "saved unlisted: kept this run, 1033 next time",
       .file = "LCID=1040\n",
       .user_default = 1031,
       .chosen = 1040,
       .saved = 1033},
      {.name = "damaged store (a folder): set aside, a first run",
       .file = "<directory>",
       .user_default = 1031,
       .chosen = 1031,
       .saved = 1031},
  };
  for (const LanguageCase& c : kCases) {
    TempDir dir;
    std::filesystem::path file = dir.path() / "Korvane.conf";
    // This text is a marker and never written: a folder is made under the file's name, so the
    // store can't open it as a file.
    if (c.file && std::string(c.file) == "<directory>") {
      CreateDirectoryTree(file);
    } else if (c.file) {
      WriteFileAtomic(file, c.file);
    }
    platform::OptionStore store(file);
    int chosen = SelectUiLanguage(
        store, [&](int id) { return supported.count(id) > 0; }, c.user_default);
    EXPECT_EQ(chosen, c.chosen) << c.name;
    if (c.saved >= 0) {
      EXPECT_EQ(store.ReadSavedLanguage(), c.saved) << c.name;
    }
  }
}

TEST(SelectUiLanguageTest, NothingSupportedSavesEnglish) {
  TempDir dir;
  platform::OptionStore store(dir.path() / "Korvane.conf");
  // The test refuses every language, 1033 included, and 1033 is saved all the same: the fallback
  // does not depend on the supported set.
  EXPECT_EQ(SelectUiLanguage(
                store, [](int) { return false; }, 1033),
            1033);
  EXPECT_EQ(store.ReadSavedLanguage(), 1033);
}

}  // namespace
