// korvanectl as a process over the virtual devices: what each command prints, the exit codes, the
// reports the virtual mouse received (from the HID trace) and the settings the store holds afterwards.
#include <gtest/gtest.h>
#include <poll.h>
#include <pty.h>
#include <sqlite3.h>
#include <sys/mount.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <QCoreApplication>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QProcess>
#include <QProcessEnvironment>
#include <array>
#include <functional>
#include <map>
#include <optional>
#include <string>
#include <thread>
#include <vector>

#include "base/files.h"
#include "base/text.h"
#include "platform/single_instance.h"
#include "store/config_store.h"
#include "test_support/temp_dir.h"
#include "test_support/update_fixtures.h"

namespace {

// What one run of the tool left behind. A normal exit code is 0 to 255, so the initial -1 lets a
// helper return early, after a failed start or a timeout, and still fail every comparison with an
// expected code.
struct Result {
  int code = -1;  // -1: crashed or hung
  std::string out;
  std::string err;
};

// One trace line: direction and bytes (the time and the path left out).
struct TracedReport {
  char direction = 0;
  // Writes and answers are indexed differently. A written report has its report id at 0 and the
  // command at 1, while an answer has the command at 0 and its status at 1.
  std::vector<int> bytes;
};

// Base of the fixtures here. Each test gets its own home folder, runs the tool as a separate
// process in it, and then reads the trace and the database from that folder. Runs within one test
// share nothing but those files, so a setting seen by a later run must have been stored by an
// earlier one.
class Korvanectl : public testing::Test {
 protected:
  // A fatal failure in SetUp keeps the test body from running. With an empty path Data() would be
  // the relative folder "data", and the test would work in whatever directory it was started from.
  void SetUp() override { ASSERT_FALSE(home_.path().empty()); }

  std::filesystem::path Data() const { return home_.path() / "data"; }
  std::filesystem::path Trace() const { return home_.path() / "trace.txt"; }

  // Home, configuration, data and runtime folders all point into the temporary home, so neither
  // the user's settings nor a window the user has open takes part. KORVANE_LOG and KORVANE_TRACE
  // are removed because a value inherited from the calling shell would otherwise reach the tool.
  QProcessEnvironment Environment() const {
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.insert("HOME", QString::fromStdString(home_.path().string()));
    env.insert("XDG_CONFIG_HOME", QString::fromStdString((home_.path() / "config").string()));
    env.insert("XDG_DATA_HOME", QString::fromStdString(Data().string()));
    env.insert("XDG_RUNTIME_DIR", QString::fromStdString(home_.path().string()));
    env.remove("KORVANE_LOG");
    env.remove("KORVANE_TRACE");
    return env;
  }

  // The tool (or the copy `binary`) run in `folder`, with stdin a pipe.
  Result Run(QStringList args, const std::filesystem::path& folder = {},
             const std::filesystem::path& binary = KORVANECTL_BINARY) {
    QProcessEnvironment env = Environment();
    QProcess process;
    process.setProcessEnvironment(env);
    if (!folder.empty()) process.setWorkingDirectory(QString::fromStdString(folder.string()));
    // The option goes in front of everything the test passes, so every run carries it. The test
    // with a running window sees the consequence: the tool there says that --latency-us does not
    // apply.
    args.prepend("--latency-us=0");
    process.start(QString::fromStdString(binary.string()), args);
    Result result;
    // Up to 5 s to start and 20 s to finish. Past either limit the process is killed and waited
    // for, so it is not still running when the QProcess is destroyed, and the result keeps code -1
    // with empty output.
    if (!process.waitForStarted(5000) || !process.waitForFinished(20000)) {
      process.kill();
      process.waitForFinished();
      return result;
    }
    result.out = process.readAllStandardOutput().toStdString();
    result.err = process.readAllStandardError().toStdString();
    // QProcess gives a meaningful exit code only after a normal exit; a crash is reported as -1
    // instead.
    result.code = process.exitStatus() == QProcess::NormalExit ? process.exitCode() : -1;
    return result;
  }

  // The tool on a pseudo-terminal that types `typed` once the question is out; out holds everything the
  // terminal showed.
  Result RunOnTerminal(std::vector<std::string> args, const std::string& typed) {
    QProcessEnvironment env = Environment();
    std::vector<std::string> environment;
    for (const QString& entry : env.toStringList()) environment.push_back(entry.toStdString());
    // The insertion has to come before argv is filled: argv points into these strings, and growing
    // the vector afterwards would leave the pointers dangling. The first string inserted becomes
    // argv[0].
    args.insert(args.begin(), {KORVANECTL_BINARY, "--latency-us=0"});
    std::vector<char*> argv;
    for (std::string& arg : args) argv.push_back(arg.data());
    argv.push_back(nullptr);
    std::vector<char*> envp;
    for (std::string& entry : environment) envp.push_back(entry.data());
    envp.push_back(nullptr);
    int terminal = -1;
    // The child gets the pseudo-terminal as stdin, stdout and stderr together, so its error
    // messages land in out as well and err stays empty. The argument and environment arrays are
    // ready before the fork, which leaves the child nothing to do but execve.
    const pid_t child = forkpty(&terminal, nullptr, nullptr, nullptr);
    if (child == 0) {
      execve(KORVANECTL_BINARY, argv.data(), envp.data());
      // Reached only when execve failed. Without it the child would go on as a second copy of the
      // test program; with it the test sees code 127.
      _exit(127);
    }
    Result result;
    if (child < 0) return result;
    bool answered = false;
    char buffer[512];
    // At most 200 rounds of up to 100 ms, so about 20 s for a tool that prints nothing. A round
    // that brings output counts too.
    for (int waited = 0; waited < 200; ++waited) {
      pollfd fd{terminal, POLLIN, 0};
      if (poll(&fd, 1, 100) <= 0) continue;
      const ssize_t got = read(terminal, buffer, sizeof buffer);
      // Linux reports a terminal whose other side is closed as a read error rather than as end of
      // file, so zero and negative results both end the loop.
      if (got <= 0) break;  // the tool ended and closed the terminal
      result.out.append(buffer, static_cast<size_t>(got));
      // The question may arrive in pieces, so the whole text so far is searched and not just the
      // last read. As "[y/N]" then stays in it, answered is what keeps the reply from being typed
      // again with each later read.
      if (!answered && result.out.find("[y/N]") != std::string::npos) {
        answered = write(terminal, typed.data(), typed.size()) == static_cast<ssize_t>(typed.size());
      }
    }
    int status = 0;
    // The child is waited for while the terminal is still open. Closing it first could hang up a
    // child that is still running and turn its normal exit into death by a signal, reported as -1.
    waitpid(child, &status, 0);
    close(terminal);
    result.code = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
    return result;
  }

  // What the store holds for a profile of the simulated model, read with the store's own code.
  std::map<std::string, std::string> Stored(int profile = 1, const char16_t* model = u"glide") {
    ConfigStore store;
    std::map<std::string, std::string> values;
    // The folder is passed with a trailing slash. A database that cannot be opened gives an empty
    // map, so a test that compares two calls first makes sure that one of them is not empty.
    if (!store.OpenForModel(Utf8ToWide((Data() / "Korvane Files").string() + "/"), model)) return values;
    ConfigMap map;
    store.GetConfigs(profile, map);
    store.Close();
    for (const auto& [key, value] : map) values[WideToUtf8(key)] = WideToUtf8(value);
    return values;
  }

  // Reads the trace into reports, in file order. Split at blanks, a line is the time, the
  // direction, the path and then the bytes: "<time> W sim:hidraw1 00 10 ab 0f" becomes W with 0,
  // 16, 171, 15. This relies on a path without blanks.
  std::vector<TracedReport> TraceReports() {
    std::string text;
    ReadFileBytes(Trace(), text);
    std::vector<TracedReport> reports;
    for (const std::string& line : SplitLines(text)) {
      std::vector<std::string> fields = SplitWords(line);
      // A report without bytes has exactly three fields and is kept with an empty bytes vector,
      // which is why the checks on reports test the size before they index.
      if (fields.size() < 3) continue;
      TracedReport report;
      report.direction = fields[1][0];
      for (size_t i = 3; i < fields.size(); ++i) report.bytes.push_back(std::stoi(fields[i], nullptr, 16));
      reports.push_back(std::move(report));
    }
    return reports;
  }

  // Whether the trace holds a write of `command` that the mouse acknowledged, with `bytes` (index with
  // the report id at 0, value) in the first such write.
  void ExpectAcknowledgedWrite(int command, const std::vector<std::pair<size_t, int>>& bytes) {
    std::vector<TracedReport> reports = TraceReports();
    bool acknowledged = false;
    // Walks the trace in neighbouring pairs, so an answer counts only when it directly follows its
    // write; a write at the very end has no answer and is not looked at. A write that was not
    // acknowledged does not end the search, but its bytes are compared too. The search stops at
    // the first acknowledged one.
    for (size_t i = 0; i + 1 < reports.size() && !acknowledged; ++i) {
      const TracedReport& write = reports[i];
      if (write.direction != 'W' || write.bytes.size() < 9 || write.bytes[1] != command) continue;
      for (const auto& [index, value] : bytes) EXPECT_EQ(write.bytes[index], value) << "byte " << index;
      const TracedReport& answer = reports[i + 1];
      // An answer repeats the command in its first byte and has 0 in the second when the mouse
      // accepted the write.
      acknowledged = answer.direction == 'R' && answer.bytes.size() > 1 && answer.bytes[0] == command &&
                     answer.bytes[1] == 0;
    }
    EXPECT_TRUE(acknowledged) << "no acknowledged write of command " << command;
  }

  // Counts the writes of a command whether or not they were acknowledged; each matching report
  // adds 1. Tests use it to show that something was sent exactly once or not at all.
  int Writes(int command) {
    int writes = 0;
    for (const TracedReport& report : TraceReports())
      writes += report.direction == 'W' && report.bytes.size() > 1 && report.bytes[1] == command;
    return writes;
  }

  // Puts the simulation and trace options ahead of the test's words. A more exact --simulate=...
  // among those words comes later on the command line and takes effect, as the Scout's test relies
  // on.
  QStringList Traced(QStringList args) {
    return QStringList{"--simulate", "--trace", QString::fromStdString(Trace().string())} + args;
  }

  // The stored assignment of a button slot in a profile; macro_type 0 when there is none.
  KeyAssignment StoredButton(int key_code, int profile = 1) {
    // key_code is the slot, not the number the user types: button 4 is slot 5 on this model. A
    // database that cannot be opened gives the same untouched record as a slot without a row, so a
    // check for macro_type 0 means most after another check has shown the row was there.
    ConfigStore store;
    KeyAssignment record;
    if (store.OpenForModel(Utf8ToWide((Data() / "Korvane Files").string() + "/"), u"glide"))
      store.GetKeyAssignment(profile, key_code, record);
    return record;
  }

  // The record is looked up by the effect's mode, whether or not that effect is the active one;
  // status tells which one is. Like StoredButton it reads the Glide's database.
  LightEffect StoredLight(int mode, int profile = 1) {
    ConfigStore store;
    LightEffect record;
    if (store.OpenForModel(Utf8ToWide((Data() / "Korvane Files").string() + "/"), u"glide"))
      store.GetLight(profile, mode, record);
    return record;
  }

  // Only lines closed by a newline are returned: "a\nb" gives just "a". A trace read while the
  // window is still writing it therefore never yields a half-written report.
  static std::vector<std::string> SplitLines(const std::string& text) {
    std::vector<std::string> lines;
    size_t start = 0;
    for (size_t end; (end = text.find('\n', start)) != std::string::npos; start = end + 1) {
      lines.push_back(text.substr(start, end - start));
    }
    return lines;
  }

  // Several blanks in a row count as one, and blanks at either end add no empty word: "a  b" gives
  // a and b. Field numbers in a trace line do not shift with the padding.
  static std::vector<std::string> SplitWords(const std::string& line) {
    std::vector<std::string> words;
    size_t start = 0;
    while (start < line.size()) {
      size_t end = line.find(' ', start);
      if (end == std::string::npos) end = line.size();
      if (end > start) words.push_back(line.substr(start, end - start));
      start = end + 1;
    }
    return words;
  }

  TempDir home_;
};

// The same simulated setup is listed once per link, so both lines must appear. An empty list is a
// valid answer with exit 0, whereas a command that needs a mouse exits 1 when there is none.
TEST_F(Korvanectl, ListNamesTheVirtualMouseOnBothLinks) {
  Result result = Run({"--simulate", "list"});
  ASSERT_EQ(result.code, 0) << result.err;
  EXPECT_NE(result.out.find("Korvane Glide\tcable"), std::string::npos) << result.out;
  // The receiver beside the cable is not asked for its mouse: it is not said to be linked.
  EXPECT_NE(result.out.find("Korvane Glide\treceiver\tversion 1.02\tno battery\tnot linked"),
            std::string::npos)
      << result.out;

  Result none = Run({"--simulate=none", "list"});
  EXPECT_EQ(none.code, 0) << none.err;
  EXPECT_EQ(none.out, "no device found\n");

  // A receiver whose mouse never answers: the mouse is named, not the database it has none of.
  Result away = Run({"--simulate=receiver-away", "show"});
  EXPECT_EQ(away.code, 1);
  EXPECT_NE(away.err.find("out of reach"), std::string::npos) << away.err;
  EXPECT_NE(away.err.find("could not be identified"), std::string::npos) << away.err;
}

// The Scout as the virtual mouse: its own identity, sensor, rates and no lights, in its own store.
TEST_F(Korvanectl, TheScoutIsShownAndSetAsItself) {
  // The model is chosen with the link. Everything checked below differs from the Glide, so a value
  // taken from the Glide's model file or database would show.
  Result result = Run({"--simulate=cable:scout", "show", "--json"});
  ASSERT_EQ(result.code, 0) << result.err;
  QJsonParseError error;
  const QJsonObject shown = QJsonDocument::fromJson(QByteArray::fromStdString(result.out), &error).object();
  ASSERT_EQ(error.error, QJsonParseError::NoError) << result.out;
  EXPECT_EQ(shown["device"].toObject()["model"].toString(), "Korvane Scout");
  EXPECT_EQ(shown["device"].toObject()["connection"].toString(), "cable");
  const QJsonArray stages = shown["dpi"].toObject()["stages"].toArray();
  ASSERT_EQ(stages.size(), 6);
  EXPECT_EQ(stages[0].toInt(), 800) << "sensor 53's coding";
  EXPECT_EQ(stages[5].toInt(), 16000) << "within sensor 53's range";
  EXPECT_TRUE(shown["lighting"].isNull());

  // A rate the Scout lacks is a mistake in the command, exit 2, and the message lists this model's
  // own rates.
  Result fast = Run({"--simulate=cable:scout", "set", "rate", "8000"});
  EXPECT_EQ(fast.code, 2);
  EXPECT_NE(fast.err.find("125, 250, 500, 1000 Hz"), std::string::npos) << fast.err;
  ASSERT_EQ(Run(Traced({"--simulate=cable:scout", "set", "dpi", "6=12000"})).code, 0);
  // Stage n has its X code at byte 6 + 4 x (n - 1), which puts stage 6 at 26. The Scout counts in
  // hundreds, so 12000 is sent as 120.
  ExpectAcknowledgedWrite(0x03, {{26, 120}, {27, 0}});  // stage 6's X code, 12000 / 100
  ConfigStore store;
  ASSERT_TRUE(store.OpenForModel(Utf8ToWide((Data() / "Korvane Files").string() + "/"), u"scout"));
  std::u16string value;
  // Stages count from 1 on the command line and from 0 in the store, so stage 6 is
  // dpi_group5_value.
  store.GetConfig(1, u"dpi_group5_value", value);
  EXPECT_EQ(value, u"12000");
}

// The slots of the buttons in the button page's order on this model.
constexpr int kButtonSlots[] = {0, 1, 2, 5, 4, 3};

// Every kind of function set button takes, one per button, and an effect with slots.
const std::vector<QStringList> kAssigned = {{"2", "Show desktop"},
                                            {"3", "repeat", "20", "3"},
                                            {"4", "key", "alt+num+"},
                                            {"5", "volume", "up"},
                                            {"6", "DPI -"}};
// Effect, brightness, speed and colours, in the order set takes them. One colour has a leading #
// and the other has none, because both forms are accepted.
const QStringList kLighting = {"breathing", "3", "1", "ff0000,#00ff00"};

// Checks show --json in two directions. First each printed part is compared with the database;
// then the "set" words it printed are given back to the tool after everything was changed, and the
// rows must come out as they were. A function that show prints in words that set does not
// understand fails the second half.
TEST_F(Korvanectl, ShowJsonIsWhatTheStoreHolds) {
  for (const QStringList& button : kAssigned)
    ASSERT_EQ(Run(QStringList{"--simulate", "set", "button"} + button).code, 0)
        << button.join(' ').toStdString();
  ASSERT_EQ(Run(QStringList{"--simulate", "set", "lighting"} + kLighting).code, 0);
  Result result = Run({"--simulate", "show", "--json"});
  ASSERT_EQ(result.code, 0) << result.err;
  QJsonParseError error;
  QJsonDocument doc = QJsonDocument::fromJson(QByteArray::fromStdString(result.out), &error);
  ASSERT_EQ(error.error, QJsonParseError::NoError) << result.out;
  QJsonObject shown = doc.object();
  EXPECT_EQ(shown["profile"].toInt(), 1);
  EXPECT_EQ(shown["device"].toObject()["connection"].toString(), "cable");

  std::map<std::string, std::string> stored = Stored();
  ASSERT_FALSE(stored.empty());
  QJsonObject settings = shown["settings"].toObject();
  std::map<std::string, std::string> printed;
  for (auto it = settings.begin(); it != settings.end(); ++it) {
    printed[it.key().toStdString()] = it.value().toString().toStdString();
  }
  // Whole maps are compared, so a key that is missing from the output fails just like a key the
  // store does not have.
  EXPECT_EQ(printed, stored);
  QJsonObject dpi = shown["dpi"].toObject();
  EXPECT_EQ(dpi["count"].toInt(), std::stoi(stored["dpi_count"]));
  // The database was new: it holds what the virtual mouse has (six stages), not the model file's five.
  EXPECT_EQ(dpi["count"].toInt(), 6);
  // The store counts the current stage from 0 and the output from 1: a stored dpi_index of 1 is
  // shown as stage 2. In the same way stages[1] below is stage 2, stored as dpi_group1_value.
  EXPECT_EQ(dpi["current"].toInt(), std::stoi(stored["dpi_index"]) + 1);
  EXPECT_EQ(dpi["stages"].toArray()[1].toInt(), std::stoi(stored["dpi_group1_value"]));

  const QJsonArray buttons = shown["buttons"].toArray();
  ASSERT_EQ(buttons.size(), std::size(kButtonSlots));
  std::vector<KeyAssignment> assigned;
  for (qsizetype i = 0; i < buttons.size(); ++i) {
    const QJsonObject button = buttons[i].toObject();
    // The position in the printed list is the button's number less one, and kButtonSlots turns it
    // into the slot: i = 3 is button 4 in slot 5, and i = 5 is button 6 in slot 3.
    const KeyAssignment row = StoredButton(kButtonSlots[i]);
    assigned.push_back(row);
    EXPECT_EQ(button["number"].toInt(), i + 1);
    EXPECT_FALSE(button["name"].toString().isEmpty());
    // No row means that the model's own function applies. The output must then offer the word
    // default, which set accepts even on the left button.
    if (row.macro_type == 0) {
      EXPECT_EQ(button["set"].toArray(), QJsonArray{"default"}) << "button " << i + 1;
    } else {
      EXPECT_EQ(button["function"].toString().toStdString(), WideToUtf8(row.macro_desc))
          << "button " << i + 1;
    }
  }
  EXPECT_EQ(buttons[3].toObject()["function"].toString(), "Alt + Num +");
  EXPECT_EQ(buttons[3].toObject()["set"].toArray(), (QJsonArray{"key", "alt+num+"}));

  const QJsonObject lighting = shown["lighting"].toObject();
  // Mode 2 is Breathing, the effect that was set above.
  const LightEffect light = StoredLight(2);
  EXPECT_EQ(lighting["effect"].toString(), "Breathing");
  EXPECT_EQ(lighting["brightness"].toInt(), light.brightness);
  EXPECT_EQ(lighting["speed"].toInt(), light.speed);
  const int light_slots[] = {light.color_value1, light.color_value2, light.color_value3, light.color_value4,
                             light.color_value5, light.color_value6, light.color_value7};
  const QJsonArray colours = lighting["colours"].toArray();
  // All seven slots are printed, although the command gave only two colours.
  ASSERT_EQ(colours.size(), std::size(light_slots));
  // Red and blue change places between store and output: a stored 0x302010 is shown as 102030.
  // toInt gives 0 for text that is not hex, so the literal comparison after the loop pins down the
  // printed form itself.
  for (size_t i = 0; i < std::size(light_slots); ++i) {
    // Stored with red in the low byte, shown as RRGGBB.
    const int rgb =
        ((light_slots[i] & 0xFF) << 16) | (light_slots[i] & 0xFF00) | ((light_slots[i] >> 16) & 0xFF);
    EXPECT_EQ(colours[static_cast<qsizetype>(i)].toString().toInt(nullptr, 16), rgb) << "slot " << i;
  }
  EXPECT_EQ(colours[1].toString(), "00ff00");
  EXPECT_EQ(settings["lightmode"].toString(), "2")
      << "the setting repeats the active effect, Breathing's mode";

  // What show printed, fed back to set after everything changed, gives the same store.
  for (int number = 2; number <= 6; ++number)
    ASSERT_EQ(Run({"--simulate", "set", "button", QString::number(number), "disable"}).code, 0);
  // Breathing's own values are overwritten, and then another effect is made active. The printed
  // words thus have to bring back both the record and its place as the active effect.
  ASSERT_EQ(Run({"--simulate", "set", "lighting", "breathing", "0", "4", "123456,654321"}).code, 0);
  ASSERT_EQ(Run({"--simulate", "set", "lighting", "neon"}).code, 0);
  for (qsizetype i = 0; i < buttons.size(); ++i) {
    QStringList words;
    // Each word goes back as an argument of its own, without quoting or joining, the way a script
    // would pass on the JSON array.
    for (const QJsonValue& word : buttons[i].toObject()["set"].toArray()) words << word.toString();
    ASSERT_FALSE(words.isEmpty()) << "button " << i + 1;
    Result again = Run(QStringList{"--simulate", "set", "button", QString::number(i + 1)} + words);
    ASSERT_EQ(again.code, 0) << again.err;
  }
  QStringList words;
  for (const QJsonValue& word : lighting["set"].toArray()) words << word.toString();
  Result again = Run(QStringList{"--simulate", "set", "lighting"} + words);
  ASSERT_EQ(again.code, 0) << again.err;
  for (size_t i = 0; i < assigned.size(); ++i) {
    // The stored type, both values and the description are compared, so a function restored under
    // the same name but with another key or count is caught.
    const KeyAssignment row = StoredButton(kButtonSlots[i]);
    EXPECT_EQ(row.macro_type, assigned[i].macro_type) << "button " << i + 1;
    EXPECT_EQ(row.macro_value, assigned[i].macro_value) << "button " << i + 1;
    EXPECT_EQ(row.macro_value2, assigned[i].macro_value2) << "button " << i + 1;
    EXPECT_EQ(row.macro_desc, assigned[i].macro_desc) << "button " << i + 1;
  }
  const LightEffect light_again = StoredLight(2);
  // Neon was the active effect a moment ago; status 1 shows that the replayed command switched
  // back to Breathing.
  EXPECT_EQ(light_again.status, 1);
  EXPECT_EQ(light_again.brightness, light.brightness);
  EXPECT_EQ(light_again.speed, light.speed);
  const int light_slots_again[] = {
      light_again.color_value1, light_again.color_value2, light_again.color_value3, light_again.color_value4,
      light_again.color_value5, light_again.color_value6, light_again.color_value7};
  EXPECT_TRUE(std::equal(std::begin(light_slots), std::end(light_slots), std::begin(light_slots_again)));

  // Only profile 1 was changed above, so profile 3 must show none of it.
  Result other = Run({"--simulate", "show", "--profile", "3", "--json"});
  ASSERT_EQ(other.code, 0) << other.err;
  const QJsonObject three = QJsonDocument::fromJson(QByteArray::fromStdString(other.out)).object();
  EXPECT_EQ(three["profile"].toInt(), 3);
  // Another profile has its own: the model's functions and the default effect.
  for (const QJsonValue& button : three["buttons"].toArray())
    EXPECT_EQ(button.toObject()["set"].toArray(), QJsonArray{"default"});
  // A missing key reads as an empty string, so this also demands that an effect is present at all.
  EXPECT_NE(three["lighting"].toObject()["effect"].toString(), "");
}

// The stages in use, as many values as the count, in both forms.
TEST_F(Korvanectl, ShowListsAsManyStagesAsTheCount) {
  // The virtual mouse starts with six stages, so a count of 5 leaves one stage over that must not
  // be shown.
  ASSERT_EQ(Run({"--simulate", "set", "dpi", "--count", "5"}).code, 0);
  Result json = Run({"--simulate", "show", "--json"});
  ASSERT_EQ(json.code, 0) << json.err;
  const QJsonObject dpi =
      QJsonDocument::fromJson(QByteArray::fromStdString(json.out)).object()["dpi"].toObject();
  EXPECT_EQ(dpi["count"].toInt(), 5);
  EXPECT_EQ(dpi["stages"].toArray().size(), 5);
  Result text = Run({"--simulate", "show"});
  ASSERT_EQ(text.code, 0) << text.err;
  const size_t line = text.out.find("dpi       5 stages, current ");
  ASSERT_NE(line, std::string::npos) << text.out;
  // Cuts out the text between ": " and the end of the dpi line. Both searches start at that line,
  // so colons higher up do not matter. Five values are joined by four blanks.
  const std::string values = text.out.substr(text.out.find(": ", line) + 2,
                                             text.out.find('\n', line) - text.out.find(": ", line) - 2);
  EXPECT_EQ(std::count(values.begin(), values.end(), ' '), 4) << values;
}

struct SetCase {
  // Used as the test's name, for which GoogleTest allows letters, digits and underscores only, and
  // which must not repeat within the suite. The name fields of the case tables further down follow
  // the same rule.
  const char* name;
  QStringList args;
  std::map<std::string, std::string> stored;  // what the store holds afterwards
  int command;                                // the write the mouse must receive and acknowledge
  std::vector<std::pair<size_t, int>> bytes;  // byte index (report id at 0) and value of that write
};

// Joins the helpers of the base fixture with one table row per test; each row gets a new home
// folder and with it a new database.
class KorvanectlSet : public Korvanectl, public testing::WithParamInterface<SetCase> {};

TEST_P(KorvanectlSet, ReachesTheMouseAndTheStore) {
  const SetCase& c = GetParam();
  Result result = Run(Traced(QStringList{"set"} + c.args));
  ASSERT_EQ(result.code, 0) << result.err;

  std::map<std::string, std::string> stored = Stored();
  // Only the keys named in the row are compared. A key the store lacks reads as an empty string
  // and so fails with its name in the message.
  for (const auto& [key, value] : c.stored) EXPECT_EQ(stored[key], value) << key;
  ExpectAcknowledgedWrite(c.command, c.bytes);
}

// Byte 5 of the DPI write holds the current stage from 0 in its upper four bits and the count in
// the lower: stage 2 of six is 0x16, and a count of three gives 0x13. DPI values are rounded down,
// not to the nearest step: 1234 becomes 1200 although 1250 is closer. A rate is stored and sent as
// 1000 divided by the Hz, so 500 gives 2. Sensor 12 is 8 + 4 and sets bytes 6 and 7. Sleep 5 is
// stored and sent as 30.
INSTANTIATE_TEST_SUITE_P(
    Groups, KorvanectlSet,
    testing::Values(
        SetCase{"Dpi",
                {"dpi", "1=800", "2=1600", "--current", "2"},
                {{"dpi_group0_value", "800"}, {"dpi_group1_value", "1600"}, {"dpi_index", "1"}},
                0x03,
                {{5, 0x16}}},  // stage 2 current of the six the virtual mouse uses
        // The sensor's steps of 50, as on the page.
        SetCase{"DpiNormalised", {"dpi", "1=1234"}, {{"dpi_group0_value", "1200"}}, 0x03, {}},
        SetCase{"DpiCount", {"dpi", "--count", "3"}, {{"dpi_count", "3"}}, 0x03, {{5, 0x13}}},
        SetCase{
            "Rate", {"rate", "500"}, {{"report_rate", "2"}, {"report_rate_wireless", "2"}}, 0x02, {{5, 2}}},
        SetCase{"LiftOff", {"liftoff", "2"}, {{"liftoff_height", "2"}}, 0x06, {{5, 2}}},
        SetCase{"Sensor", {"sensor", "12"}, {{"sensor_flag", "12"}}, 0x06, {{6, 1}, {7, 1}}},
        SetCase{"Response", {"response", "12"}, {{"button_respondtime", "12"}}, 0x07, {{8, 12}}},
        SetCase{"Sleep", {"sleep", "5"}, {{"sleep_light", "30"}}, 0x07, {{5, 30}}},
        SetCase{"Wake", {"wake", "off"}, {{"move_wakeup", "0"}}, 0x07, {{6, 0}}},
        SetCase{"LightsOff", {"lightsoff", "on"}, {{"move_closelight", "1"}}, 0x07, {{7, 1}}}),
    [](const testing::TestParamInfo<SetCase>& param) { return std::string(param.param.name); });

// Buttons by their place in the button page's list (1 left, 2 right, 3 wheel, 4 DPI, 5 forward, 6 back on
// this model), functions by the names the page shows; the slot's entry in the button table the mouse
// gets sits at 5 + 3 x slot.
struct ButtonCase {
  const char* name;
  QStringList args;
  // The slot in store and mouse, which differs from the number in args for buttons 4 and 6: those
  // are slots 5 and 3.
  int slot;
  int type;  // stored macro_type; 0: no row (the model's own function)
  // What value and value2 mean depends on type. For a key they are the usage and the modifier
  // bits, for a repeated click the interval and the count, and for functions picked by name value2
  // is 0 here.
  int value;
  int value2;
  const char* desc;
  // The three bytes of the slot in the table the mouse receives.
  std::array<int, 3> entry;
};

class KorvanectlButton : public Korvanectl, public testing::WithParamInterface<ButtonCase> {};

TEST_P(KorvanectlButton, ReachesTheMouseAndTheStore) {
  const ButtonCase& c = GetParam();
  Result result = Run(Traced(QStringList{"set", "button"} + c.args));
  ASSERT_EQ(result.code, 0) << result.err;
  const KeyAssignment stored = StoredButton(c.slot);
  EXPECT_EQ(stored.macro_type, c.type);
  EXPECT_EQ(stored.macro_value, c.value);
  EXPECT_EQ(stored.macro_value2, c.value2);
  EXPECT_EQ(WideToUtf8(stored.macro_desc), c.desc);
  // For button 4, slot 5, the entry starts at 5 + 3 x 5 = 20 and takes bytes 20 to 22.
  const size_t at = 5 + 3 * static_cast<size_t>(c.slot);
  ExpectAcknowledgedWrite(0x09, {{at, c.entry[0]}, {at + 1, c.entry[1]}, {at + 2, c.entry[2]}});
}

// Modifier bits add up: Ctrl 1, Shift 2, Alt 4, so ctrl+shift gives 3 with usage 0 for no key. A
// key's entry is 0x70, the modifiers, the usage. "alt+num+" has the plus both as the joiner and as
// the end of a key's name, and must come out as one key with Alt. Hyphens are otherwise ignored in
// names, yet "DPI -" must find its own value 2 and not the 1 of "DPI +".
INSTANTIATE_TEST_SUITE_P(
    Functions, KorvanectlButton,
    testing::Values(
        ButtonCase{"MouseByName", {"3", "Middle click"}, 2, 1, 2, 0, "Middle click", {0x10, 0x04, 0x00}},
        // Case, blanks and hyphens do not matter; one word or several.
        ButtonCase{"NameFolded", {"6", "middle-CLICK"}, 3, 1, 2, 0, "Middle click", {0x10, 0x04, 0x00}},
        ButtonCase{"Multimedia", {"5", "volume", "up"}, 4, 3, 6, 0, "Volume up", {0x80, 0xE9, 0x00}},
        ButtonCase{"Shortcut", {"2", "Show desktop"}, 1, 8, 7, 0, "Show desktop", {0x70, 0x08, 0x07}},
        ButtonCase{"DpiUp", {"6", "dpi+"}, 3, 5, 1, 0, "DPI +", {0x40, 0x02, 0x00}},
        ButtonCase{"DpiDownNotUp", {"6", "DPI -"}, 3, 5, 2, 0, "DPI -", {0x40, 0x03, 0x00}},
        ButtonCase{
            "Special", {"4", "Switch report rate"}, 5, 6, 2, 0, "Switch report rate", {0x60, 0x01, 0x00}},
        // Keys as the key box names them; usage 6 is C, modifier bit 1 Ctrl.
        ButtonCase{"KeyChord", {"4", "key", "ctrl+c"}, 5, 2, 6, 1, "Ctrl + C", {0x70, 0x01, 0x06}},
        ButtonCase{"KeyNamedInWords",
                   {"4", "key", "shift+Page", "Up"},
                   5,
                   2,
                   0x4B,
                   2,
                   "Shift + Page Up",
                   {0x70, 0x02, 0x4B}},
        ButtonCase{"KeyWithPlusInItsName",
                   {"4", "key", "alt+num+"},
                   5,
                   2,
                   0x57,
                   4,
                   "Alt + Num +",
                   {0x70, 0x04, 0x57}},
        ButtonCase{
            "ModifiersOnly", {"4", "key", "ctrl+shift"}, 5, 2, 0, 3, "Shift+ Ctrl", {0x70, 0x03, 0x00}},
        ButtonCase{"FunctionKey", {"4", "key", "F5"}, 5, 2, 0x3E, 0, "F5", {0x70, 0x00, 0x3E}},
        ButtonCase{"Repeat", {"5", "repeat", "20", "3"}, 4, 7, 20, 3, "Repeated click", {0x30, 20, 3}},
        ButtonCase{"Disable", {"2", "disable"}, 1, 9, 1, 0, "Disable", {0x60, 0x00, 0x00}},
        // The left button keeps its function, but default is allowed on it.
        ButtonCase{"DefaultOnTheLeftButton", {"1", "default"}, 0, 0, 0, 0, "", {0x10, 0x01, 0x00}}),
    [](const testing::TestParamInfo<ButtonCase>& param) { return std::string(param.param.name); });

// Setting default removes the stored row instead of writing one that repeats the model's function.
// The mouse still has to be told: slot 1 has its entry at 5 + 3 x 1 = 8, and the right button's
// own function goes there.
TEST_F(Korvanectl, ButtonDefaultGivesTheModelsFunctionBack) {
  ASSERT_EQ(Run({"--simulate", "set", "button", "2", "disable"}).code, 0);
  // Makes sure that there is a row to remove; without it the macro_type 0 below would prove
  // nothing.
  ASSERT_EQ(StoredButton(1).macro_type, 9);
  Result result = Run(Traced({"set", "button", "2", "default"}));
  ASSERT_EQ(result.code, 0) << result.err;
  EXPECT_EQ(StoredButton(1).macro_type, 0);
  ExpectAcknowledgedWrite(0x09, {{8, 0x10}, {9, 0x02}, {10, 0x00}});
}

TEST_F(Korvanectl, ButtonMacroByNameSendsTheMacroThenTheTable) {
  // The first run creates the database and its profiles, which the test then opens itself to add a
  // macro.
  ASSERT_EQ(Run({"--simulate", "show"}).code, 0);
  {
    ConfigStore store;
    // The store lives in a block of its own and is closed at its end, so the test does not hold
    // the database while the tool works on it.
    ASSERT_TRUE(store.OpenForModel(Utf8ToWide((Data() / "Korvane Files").string() + "/"), u"glide"));
    const int id = store.CreateMacro(u"Combo");
    ASSERT_GT(id, 0);
    MacroEvent event;
    event.macro_id = id;
    event.type = 2;
    event.value = 65;
    ASSERT_GT(store.AddMacroEvent(event), 0);
    store.Close();
  }
  Result result = Run(Traced({"set", "button", "5", "macro", "Combo"}));
  ASSERT_EQ(result.code, 0) << result.err;
  EXPECT_EQ(StoredButton(4).macro_type, 4);
  // The macro's events go out in one write of their own, apart from the button table that refers
  // to the macro.
  EXPECT_EQ(Writes(0x08), 1);
  // Played once: 0x20 plus the slot, then the count.
  ExpectAcknowledgedWrite(0x09, {{17, 0x90}, {18, 0x24}, {19, 1}});

  Result unknown = Run({"--simulate", "set", "button", "5", "macro", "Other"});
  // An unknown name is a mistake in the command, and the message lists the macros there are.
  EXPECT_EQ(unknown.code, 2);
  EXPECT_NE(unknown.err.find("the macros are Combo"), std::string::npos) << unknown.err;
}

// Lighting: the effect's record in the store and the SetLightEffect write (mode at 5, brightness and
// speed at 6, colours from 8 as red, green, blue).
struct LightCase {
  const char* name;
  QStringList args;
  int mode;
  int brightness;
  int speed;
  // At most three colours per row, since the test reads back the first three slots. An empty list
  // leaves the colours unchecked.
  std::vector<int> colours;  // stored slots from the first (red in the low byte)
  std::vector<std::pair<size_t, int>> bytes;
};

class KorvanectlLighting : public Korvanectl, public testing::WithParamInterface<LightCase> {};

TEST_P(KorvanectlLighting, ReachesTheMouseAndTheStore) {
  const LightCase& c = GetParam();
  Result result = Run(Traced(QStringList{"set", "lighting"} + c.args));
  ASSERT_EQ(result.code, 0) << result.err;
  LightEffect stored = StoredLight(c.mode);
  EXPECT_EQ(stored.status, 1) << "the effect is the active one";
  EXPECT_EQ(stored.brightness, c.brightness);
  EXPECT_EQ(stored.speed, c.speed);
  const int stored_slots[] = {stored.color_value1, stored.color_value2, stored.color_value3};
  // Compares as many slots as the row names; the others may hold whatever the effect had by
  // default.
  for (size_t i = 0; i < c.colours.size(); ++i) EXPECT_EQ(stored_slots[i], c.colours[i]) << "slot " << i;
  ExpectAcknowledgedWrite(0x05, c.bytes);
}

// Byte 6 holds brightness in its upper four bits and speed in the lower: 3 and 1 give 0x31, 4 and
// 0 give 0x40. A percentage is taken of the top level 4, so 50% is brightness 2. Steady takes no
// speed and keeps the stored 2, hence 0x22. Colours are sent red first, so 102030 travels as 0x10,
// 0x20, 0x30 but is stored as 0x302010.
INSTANTIATE_TEST_SUITE_P(
    Effects, KorvanectlLighting,
    testing::Values(LightCase{"BreathingWithSlots",
                              {"breathing", "3", "1", "ff0000,#00ff00"},
                              2,
                              3,
                              1,
                              {0x0000FF, 0x00FF00, 0xFF0000},  // the third slot keeps its blue
                              {{5, 2}, {6, 0x31}, {8, 0xFF}, {9, 0}, {10, 0}, {11, 0}, {12, 0xFF}, {13, 0}}},
                    LightCase{"SteadyPercentAndColour",
                              {"Steady", "50%", "102030"},
                              3,
                              2,
                              2,
                              {0x302010},
                              {{5, 3}, {6, 0x22}, {7, 0x10}, {8, 0x20}, {9, 0x30}}},
                    LightCase{"NameFolded", {"rainbow-wave", "4", "0"}, 5, 4, 0, {}, {{5, 5}, {6, 0x40}}},
                    LightCase{"Off", {"off"}, 0, 4, 2, {}, {{5, 0}}}),
    [](const testing::TestParamInfo<LightCase>& param) { return std::string(param.param.name); });

// set answers with the very line show prints later. The outputs are therefore searched for whole,
// newline included, and a change to the wording of only one of the two commands fails here.
TEST_F(Korvanectl, SetThenShowReflectsIt) {
  ASSERT_EQ(Run({"--simulate", "set", "dpi", "1=800", "2=1600", "--current", "2"}).code, 0);
  // Buttons and lighting read as set answers them.
  Result button = Run({"--simulate", "set", "button", "4", "key", "ctrl+c"});
  ASSERT_EQ(button.code, 0) << button.err;
  Result lighting = Run({"--simulate", "set", "lighting", "steady", "2", "102030"});
  ASSERT_EQ(lighting.code, 0) << lighting.err;
  Result shown = Run({"--simulate", "show"});
  ASSERT_EQ(shown.code, 0) << shown.err;
  // The blank after 1600 keeps a longer number such as 16000 from matching.
  EXPECT_NE(shown.out.find("current 2: 800 1600 "), std::string::npos) << shown.out;
  EXPECT_NE(shown.out.find("\n          4 " + button.out), std::string::npos) << shown.out;
  EXPECT_NE(shown.out.find("\nlighting  " + lighting.out), std::string::npos) << shown.out;
  EXPECT_EQ(lighting.out, "Steady, brightness 2, colour 102030\n");
}

struct BadCase {
  const char* name;
  QStringList args;
  // Matched anywhere in the error text, so the wording around it may change as long as the allowed
  // values are still named.
  const char* message;  // part of the error that names what is allowed
};

class KorvanectlBadValue : public Korvanectl, public testing::WithParamInterface<BadCase> {};

// Refusal means three things together: exit 2, a message that tells what is allowed, and a
// database with the same settings as before.
TEST_P(KorvanectlBadValue, ExitsTwoNamingTheRangeAndStoresNothing) {
  const BadCase& c = GetParam();
  // Without this run there would be no database to compare with, and both maps could be empty.
  ASSERT_EQ(Run({"--simulate", "show"}).code, 0);  // the store exists before
  std::map<std::string, std::string> before = Stored();
  Result result = Run(QStringList{"--simulate", "set"} + c.args);
  EXPECT_EQ(result.code, 2);
  EXPECT_NE(result.err.find(c.message), std::string::npos) << result.err;
  EXPECT_EQ(Stored(), before);
}

// Several rows sit just outside a limit: repeat interval 4 below 5, count 256 above 255,
// brightness 5 above 4, eight colours where seven fit. "--count 2 --current 3" is judged by the
// count given in the same command, not by the stored six. 30% is refused because it falls on none
// of the levels 0 to 4, while 50% elsewhere gives 2. The last row has a group but no value at all.
INSTANTIATE_TEST_SUITE_P(
    Groups, KorvanectlBadValue,
    testing::Values(
        BadCase{"DpiTooHigh", {"dpi", "1=99999"}, "100 to 32000"},
        BadCase{"DpiTooLow", {"dpi", "1=10"}, "100 to 32000"},
        BadCase{"DpiNotANumber", {"dpi", "1=fast"}, "100 to 32000"},
        BadCase{"DpiStage", {"dpi", "7=800"}, "stages are 1 to 6"},
        BadCase{"DpiCurrentBeyondCount", {"dpi", "--count", "2", "--current", "3"}, "stages 1 to 2"},
        BadCase{"Rate", {"rate", "333"}, "125, 250, 500, 1000"},
        BadCase{"LiftOff", {"liftoff", "3"}, "1 or 2"},
        BadCase{"Sensor", {"sensor", "3"}, "sum of 4, 8 and 16"},
        BadCase{"Response", {"response", "25"}, "4 to 20"},
        BadCase{"Sleep", {"sleep", "3"}, "1, 2, 5, 6, 10, 15, 20, 30"},
        BadCase{"Wake", {"wake", "maybe"}, "on or off"},
        BadCase{"UnknownGroup", {"colour", "red"}, "unknown setting group"},
        BadCase{"ButtonNumber", {"button", "7", "disable"}, "the buttons are 1 Left button"},
        BadCase{"ButtonFunction", {"button", "3", "fly"}, "the functions are \"Left click\""},
        BadCase{"ButtonMissingFunction", {"button", "3"}, "which function?"},
        BadCase{"LeftButtonLocked", {"button", "1", "disable"}, "The left button keeps its function"},
        BadCase{"KeyUnknown", {"button", "3", "key", "ctrl+blorp"}, "no key is named blorp"},
        BadCase{"KeySide", {"button", "3", "key", "rshift"}, "use shift, ctrl, alt"},
        BadCase{"KeyModifierAfterKey", {"button", "3", "key", "c+x"}, "joined with '+'"},
        BadCase{"RepeatInterval", {"button", "3", "repeat", "4", "1"}, "interval is 5 to 255"},
        BadCase{"RepeatCount", {"button", "3", "repeat", "5", "256"}, "count 0 to 255"},
        BadCase{"NoMacros", {"button", "3", "macro", "x"}, "there are no macros yet"},
        BadCase{"LightingEffect", {"lighting", "disco"}, "the effects are Colour flow, Breathing"},
        BadCase{"LightingBrightness", {"lighting", "neon", "5"}, "brightness is 0 to 4"},
        BadCase{"LightingPercent", {"lighting", "neon", "30%"}, "brightness is 0 to 4"},
        BadCase{"LightingSpeed", {"lighting", "neon", "1", "9"}, "speed is 0 to 4"},
        BadCase{"LightingNoSpeed", {"lighting", "steady", "1", "2"}, "too many values"},
        BadCase{"LightingNoColours", {"lighting", "neon", "ff0000"}, "has no colours"},
        BadCase{"LightingOneColour", {"lighting", "steady", "ff0000,00ff00"}, "one colour"},
        BadCase{"LightingColourDigits", {"lighting", "breathing", "ff00"}, "up to 7 colours"},
        BadCase{"LightingEightColours",
                {"lighting", "breathing", "000001,000002,000003,000004,000005,000006,000007,000008"},
                "up to 7 colours"},
        BadCase{"MissingValue", {"rate"}, "takes one value"}),
    [](const testing::TestParamInfo<BadCase>& param) { return std::string(param.param.name); });

// Switching is more than a change in the store: the new profile has to reach the mouse.
TEST_F(Korvanectl, ProfileSwitchMakesItActiveAndSendsIt) {
  Result result = Run({"--simulate", "--trace", QString::fromStdString(Trace().string()), "profile", "2"});
  ASSERT_EQ(result.code, 0) << result.err;
  Result shown = Run({"--simulate", "show", "--json"});
  EXPECT_EQ(QJsonDocument::fromJson(QByteArray::fromStdString(shown.out)).object()["profile"].toInt(), 2);
  int rate_writes = 0;
  for (const TracedReport& report : TraceReports())
    rate_writes += report.direction == 'W' && report.bytes[1] == 0x02;
  // The rate write stands for the whole profile here; exactly one means that the profile was sent
  // and was not sent twice.
  EXPECT_EQ(rate_writes, 1);
  EXPECT_EQ(Run({"--simulate", "profile", "5"}).code, 2);
}

// One saved file is imported twice, first into a profile that is not active, where the store is
// what counts, and then into the active one, where the mouse must receive it too.
TEST_F(Korvanectl, ProfileExportThenImportRoundTripsAndSendsTheActiveProfile) {
  ASSERT_EQ(Run({"--simulate", "set", "button", "4", "key", "ctrl+c"}).code, 0);
  ASSERT_EQ(Run({"--simulate", "set", "lighting", "breathing", "2", "3", "112233"}).code, 0);
  ASSERT_EQ(Run({"--simulate", "set", "dpi", "1=900"}).code, 0);
  // A file named relative to the tool's working directory.
  Result exported = Run({"--simulate", "export", "profile", "saved.xml"}, home_.path());
  ASSERT_EQ(exported.code, 0) << exported.err;
  ASSERT_TRUE(std::filesystem::exists(home_.path() / "saved.xml"));

  // Into a profile the window never showed (it has no lighting rows yet): nothing may be left out.
  Result into_three = Run({"--simulate", "import", "profile", "--profile", "3", "saved.xml"}, home_.path());
  ASSERT_EQ(into_three.code, 0) << into_three.err;
  // An import that had to leave something out would say so on the error output, so that has to be
  // empty.
  EXPECT_EQ(into_three.err, "");
  // Button 4 is slot 5. Type 2 with modifier bit 1 is the Ctrl + C that was set before the export.
  EXPECT_EQ(StoredButton(5, 3).macro_type, 2);
  EXPECT_EQ(StoredButton(5, 3).macro_value2, 1);
  EXPECT_EQ(StoredLight(2, 3).speed, 3);
  EXPECT_EQ(StoredLight(2, 3).status, 1);
  EXPECT_EQ(Stored(3)["dpi_group0_value"], "900");

  // Into the active profile: the profile goes to the mouse whole, as after the window's import.
  ASSERT_EQ(Run({"--simulate", "set", "button", "4", "default"}).code, 0);
  Result into_active = Run(Traced({"import", "profile", (home_.path() / "saved.xml").c_str()}));
  ASSERT_EQ(into_active.code, 0) << into_active.err;
  EXPECT_EQ(StoredButton(5).macro_type, 2);
  // Slot 5 starts at byte 20: a key entry, Ctrl, and usage 6 for C.
  ExpectAcknowledgedWrite(0x09, {{20, 0x70}, {21, 0x01}, {22, 0x06}});
  // Exactly one lighting write and one DPI write: the parts of the profile that the button table
  // does not cover are sent as well, each once.
  EXPECT_EQ(Writes(0x05), 1);
  EXPECT_EQ(Writes(0x03), 1);
}

// The Glide counts in steps of 50, the Scout in steps of 100: a Glide profile's 2350 would reach the
// Scout as 2300's code and be read back as 2350, so the Scout's page would show what its mouse does not
// hold. Its stages land on the Scout's steps; back on the Glide nothing moves.
TEST_F(Korvanectl, AProfileOfAnotherModelTakesThisMousesSteps) {
  // Both values are multiples of 50 but not of 100, so they are valid here and have no step of
  // their own on the Scout.
  ASSERT_EQ(Run({"--simulate=cable:glide", "set", "dpi", "3=2350", "4=6350"}).code, 0);
  ASSERT_EQ(Run({"--simulate=cable:glide", "export", "profile", "glide.xml"}, home_.path()).code, 0);

  Result scout = Run({"--simulate=cable:scout", "--trace", QString::fromStdString(Trace().string()), "import",
                      "profile", "glide.xml"},
                     home_.path());
  ASSERT_EQ(scout.code, 0) << scout.err;
  EXPECT_EQ(Stored(1, u"scout")["dpi_group2_value"], "2300");
  EXPECT_EQ(Stored(1, u"scout")["dpi_group3_value"], "6300");
  // Stage 3 is at 6 + 4 x 2 = 14 and stage 4 at 6 + 4 x 3 = 18. The mouse gets 23 and 63, the same
  // 2300 and 6300 the store holds, so page and mouse agree.
  ExpectAcknowledgedWrite(0x03, {{14, 23}, {18, 63}});  // stages 3 and 4 in hundreds

  Result glide =
      Run({"--simulate=cable:glide", "import", "profile", "--profile", "2", "glide.xml"}, home_.path());
  ASSERT_EQ(glide.code, 0) << glide.err;
  // Imported on the model it came from, the file still gives 2350 and 6350. The adjustment belongs
  // to the import on the other model, not to the exported file.
  EXPECT_EQ(Stored(2)["dpi_group2_value"], "2350");
  EXPECT_EQ(Stored(2)["dpi_group3_value"], "6350");
}

TEST_F(Korvanectl, MacroExportThenImportAddsItAgain) {
  ASSERT_EQ(Run({"--simulate", "show"}).code, 0);
  {
    ConfigStore store;
    ASSERT_TRUE(store.OpenForModel(Utf8ToWide((Data() / "Korvane Files").string() + "/"), u"glide"));
    const int id = store.CreateMacro(u"Two keys");
    // Two events, so that the count checked at the end would show an event lost in the file.
    for (int value : {65, 66}) {
      MacroEvent event;
      event.macro_id = id;
      event.type = 2;
      event.value = value;
      ASSERT_GT(store.AddMacroEvent(event), 0);
    }
    store.Close();
  }
  const std::string file = (home_.path() / "m.xml").string();
  Result exported = Run({"--simulate", "export", "macro", "Two keys", QString::fromStdString(file)});
  ASSERT_EQ(exported.code, 0) << exported.err;
  Result imported = Run({"--simulate", "import", "macro", QString::fromStdString(file)});
  ASSERT_EQ(imported.code, 0) << imported.err;
  // The count is worded in the singular for one macro.
  EXPECT_EQ(imported.out, "1 macro added from " + file + "\n");

  ConfigStore store;
  ASSERT_TRUE(store.OpenForModel(Utf8ToWide((Data() / "Korvane Files").string() + "/"), u"glide"));
  MacroList macros;
  // Importing adds and never replaces: the name is already taken, yet a second macro with the same
  // name appears beside the first, each with both events.
  ASSERT_EQ(store.ListMacros(macros), 2);
  for (const auto& macro : macros) {
    EXPECT_EQ(macro->name, u"Two keys");
    MacroEventList events;
    EXPECT_EQ(store.ListMacroEvents(macro->macro_id, events), 2);
  }
  // An unknown macro name is refused with exit 2, as it is for set button.
  EXPECT_EQ(Run({"--simulate", "export", "macro", "Three keys", QString::fromStdString(file)}).code, 2);
}

// With the disk full or the database held by another program, set dpi and set rate exited 0 though
// nothing was stored: every command that stores says so, with the store's reason.
void ExpectEveryStoringCommandRefused(const std::function<Result(QStringList)>& run,
                                      const std::vector<std::string>& reasons) {
  // One command for each way of storing: a DPI stage, a rate, a button and the active profile. The
  // caller passes in how to run them, because Run belongs to the fixture and this function does
  // not.
  const std::vector<QStringList> commands = {
      {"set", "dpi", "1=800"}, {"set", "rate", "500"}, {"set", "button", "4", "disable"}, {"profile", "2"}};
  for (const QStringList& command : commands) {
    SCOPED_TRACE(command.join(' ').toStdString());
    Result result = run(QStringList{"--simulate"} + command);
    // Exit 1 and not 2: the command itself was right, and it was the store that could not keep it.
    EXPECT_EQ(result.code, 1) << result.out << result.err;
    EXPECT_NE(result.err.find("korvanectl: the settings database "), std::string::npos) << result.err;
    bool told = false;
    // One of the reasons is enough, since the same cause can surface with different SQLite
    // messages depending on where it strikes.
    for (const std::string& reason : reasons) told = told || result.err.find(reason) != std::string::npos;
    EXPECT_TRUE(told) << result.err;
  }
}

TEST_F(Korvanectl, ACommandTheStoreCannotKeepExitsOneWithTheReason) {
  // The tool has to create the database first; sqlite3_open would otherwise make an empty file of
  // that name.
  ASSERT_EQ(Run({"--simulate", "show"}).code, 0);
  const std::map<std::string, std::string> before = Stored();
  ASSERT_FALSE(before.empty());
  sqlite3* other = nullptr;
  const std::string db = (Data() / "Korvane Files" / "db" / "glide_data1.db").string();
  ASSERT_EQ(sqlite3_open(db.c_str(), &other), SQLITE_OK);
  // The test's own connection holds the database for as long as this transaction is open, the way
  // another program would.
  ASSERT_EQ(sqlite3_exec(other, "BEGIN EXCLUSIVE", nullptr, nullptr, nullptr), SQLITE_OK);
  ExpectEveryStoringCommandRefused([this](QStringList args) { return Run(args); }, {"locked"});
  // The lock must be released before Stored opens the database again. Nothing was changed within
  // the transaction, so the comparison is only about what the refused commands did.
  sqlite3_exec(other, "ROLLBACK", nullptr, nullptr, nullptr);
  sqlite3_close(other);
  EXPECT_EQ(Stored(), before);
}

TEST_F(Korvanectl, OnAFullDiskAStoringCommandExitsOneWithTheReason) {
  ASSERT_TRUE(CreateDirectoryTree(Data()));
  // Mounting needs privileges that an ordinary test run lacks, and then the test is skipped. Only
  // the data folder lies on the small file system; the rest of the home, with its runtime folder,
  // keeps its space.
  if (mount("tmpfs", Data().c_str(), "tmpfs", 0, "size=512k,mode=0700") != 0)
    GTEST_SKIP() << "cannot mount a small tmpfs here";
  ASSERT_EQ(Run({"--simulate", "show"}).code, 0);
  const std::map<std::string, std::string> before = Stored();
  {
    const std::string block(4096, 'x');
    FILE* filler = std::fopen((Data() / "filler").c_str(), "wb");
    ASSERT_NE(filler, nullptr);
    // Every block is flushed at once, so the loop ends when the file system itself refuses more,
    // not when the C library's buffer is full.
    while (std::fwrite(block.data(), 1, block.size(), filler) == block.size() && std::fflush(filler) == 0) {
    }
    std::fclose(filler);
  }
  // The database may not even open on a full disk (its shared-memory file cannot grow), or open and
  // refuse the change: either way the user reads SQLite's reason.
  ExpectEveryStoringCommandRefused([this](QStringList args) { return Run(args); },
                                   {"disk is full", "disk I/O error", "No space left on device"});
  // Room is made before the store is read again, because opening the database can itself need
  // space.
  std::filesystem::remove(Data() / "filler");
  EXPECT_EQ(Stored(), before);
  // A mount outlives the process that made it, and its folder cannot be removed while it is in
  // place.
  umount(Data().c_str());
}

// An export goes where the user points it: "-" is the standard output, a FIFO gets the bytes and stays
// a FIFO, a device that cannot take them is a failure with its reason and stays the device.
TEST_F(Korvanectl, AnExportToStandardOutputAFifoOrADeviceWritesInPlace) {
  Result printed = Run({"--simulate", "export", "profile", "-"});
  ASSERT_EQ(printed.code, 0) << printed.err;
  // rfind from position 0 tests for a prefix: the XML must be the first thing on the standard
  // output, with no message ahead of it.
  EXPECT_EQ(printed.out.rfind("<?xml", 0), 0u) << printed.out;
  EXPECT_NE(printed.out.find("Mouse_DPI"), std::string::npos);

  const std::filesystem::path fifo = home_.path() / "f";
  ASSERT_EQ(::mkfifo(fifo.c_str(), 0600), 0);
  std::string read;
  // The reader has to be running before the tool starts, because opening a FIFO for writing waits
  // until somebody opens it for reading. The text it fills may be looked at only after the join.
  std::thread reader([&] { ReadFileBytes(fifo, read); });
  Result streamed = Run({"--simulate", "export", "profile", QString::fromStdString(fifo.string())});
  reader.join();
  EXPECT_EQ(streamed.code, 0) << streamed.err;
  EXPECT_EQ(read, printed.out);
  // Had the export written a new file and moved it into place, the FIFO would now be a regular
  // file.
  EXPECT_TRUE(std::filesystem::is_fifo(fifo));

  // This Linux device refuses each write as if the disk were full, which makes it a target that
  // opens but cannot take the bytes. The device is only used where it exists.
  if (std::filesystem::is_character_file("/dev/full")) {
    Result full = Run({"--simulate", "export", "macros", "/dev/full"});
    EXPECT_EQ(full.code, 1);
    EXPECT_NE(full.err.find("/dev/full"), std::string::npos) << full.err;
    EXPECT_TRUE(std::filesystem::is_character_file("/dev/full"));
  }
  Result saved = Run({"--simulate", "export", "profile", "p.xml"}, home_.path());
  ASSERT_EQ(saved.code, 0) << saved.err;
  // An exact comparison: the owner may read and write, and nobody else has access.
  EXPECT_EQ(std::filesystem::status(home_.path() / "p.xml").permissions(),
            std::filesystem::perms::owner_read | std::filesystem::perms::owner_write);
}

// A name from a shared file or a mouse reached the terminal raw: escape sequences in it could drive the
// terminal. What the tool prints shows them escaped.
TEST_F(Korvanectl, ControlCharactersInNamesAreShownEscaped) {
  ASSERT_EQ(Run({"--simulate", "show"}).code, 0);
  {
    ConfigStore store;
    ASSERT_TRUE(store.OpenForModel(Utf8ToWide((Data() / "Korvane Files").string() + "/"), u"glide"));
    // The name holds an escape, a bell, a carriage return and U+009B, a control character above
    // the ASCII range that UTF-8 writes as C2 9B.
    ASSERT_TRUE(store.RenameProfile(1, u"\x1b]0;owned\x07Work\r\u009b2J"));
    store.Close();
  }
  for (const QStringList& args :
       {QStringList{"--simulate", "show"}, QStringList{"--simulate", "--json", "show"}}) {
    Result shown = Run(args);
    ASSERT_EQ(shown.code, 0) << shown.err;
    // Checked for both output forms. JSON itself demands escapes only below U+0020, so for U+009B
    // the tool has to do more than a valid document requires.
    EXPECT_EQ(shown.out.find('\x1b'), std::string::npos) << shown.out;
    EXPECT_EQ(shown.out.find('\x07'), std::string::npos) << shown.out;
    EXPECT_EQ(shown.out.find('\r'), std::string::npos) << shown.out;
    EXPECT_EQ(shown.out.find("\xC2\x9B"), std::string::npos) << shown.out;
  }
  // The text form writes each byte of a control character as \x and two digits, which is why
  // U+009B appears as two escapes. The ordinary characters between them stay readable.
  EXPECT_NE(Run({"--simulate", "show"}).out.find("\\x1B]0;owned\\x07Work\\x0D\\xC2\\x9B2J"),
            std::string::npos);
  // JSON keeps the name whole, in its own escapes.
  const QJsonDocument json =
      QJsonDocument::fromJson(QByteArray::fromStdString(Run({"--simulate", "--json", "show"}).out));
  EXPECT_EQ(json.object()["name"].toString().toStdU16String(), u"\x1b]0;owned\x07Work\r\u009b2J");
}

struct RefusedFile {
  const char* name;
  const char* kind;
  // The whole content of the file to import.
  std::string bytes;  // empty: no file at all
  const char* reason;
};

class KorvanectlRefusedImport : public Korvanectl, public testing::WithParamInterface<RefusedFile> {};

TEST_P(KorvanectlRefusedImport, ExitsTwoWithTheReasonAndChangesNothing) {
  const RefusedFile& c = GetParam();
  // Gives the store a state worth keeping: the disabled button must still be there after the
  // refusal.
  ASSERT_EQ(Run({"--simulate", "set", "button", "2", "disable"}).code, 0);
  const std::filesystem::path file = home_.path() / "in.xml";
  if (!c.bytes.empty()) WriteAll(file, c.bytes);
  Result result = Run(Traced({"import", c.kind, QString::fromStdString(file.string())}));
  EXPECT_EQ(result.code, 2);
  EXPECT_NE(result.err.find(c.reason), std::string::npos) << result.err;
  EXPECT_EQ(StoredButton(1).macro_type, 9);
  // No button table may go out, so a refused file leaves the mouse alone as well as the store.
  EXPECT_EQ(Writes(0x09), 0);
}

// The last two rows are well-formed XML of the wrong kind. They show that the document's root is
// checked against the word after import, and not merely whether the file can be parsed.
INSTANTIATE_TEST_SUITE_P(Files, KorvanectlRefusedImport,
                         testing::Values(RefusedFile{"Missing", "profile", "", "could not be read"},
                                         RefusedFile{"NotXml", "profile", "<profile><keyitems>", "damaged"},
                                         RefusedFile{"MacroFileAsProfile", "profile",
                                                     "<?xml version=\"1.0\"?><macro/>", "damaged"},
                                         RefusedFile{"ProfileFileAsMacros", "macro",
                                                     "<?xml version=\"1.0\"?><profile/>", "damaged"}),
                         [](const testing::TestParamInfo<RefusedFile>& param) {
                           return std::string(param.param.name);
                         });

TEST_F(Korvanectl, ResetAsksOnlyOnATerminal) {
  ASSERT_EQ(Run({"--simulate", "set", "button", "2", "disable"}).code, 0);
  // QProcess gives a pipe, not a terminal: without --yes nothing is sent.
  Result refused = Run(Traced({"reset"}));
  EXPECT_EQ(refused.code, 2);
  EXPECT_NE(refused.err.find("--yes"), std::string::npos) << refused.err;
  // The refusal comes before any talk with the mouse: not even the identity request is in the
  // trace.
  EXPECT_TRUE(TraceReports().empty());
  EXPECT_EQ(StoredButton(1).macro_type, 9);

  Result reset = Run(Traced({"reset", "--yes"}));
  ASSERT_EQ(reset.code, 0) << reset.err;
  // With --yes the reset is sent once, and the stored assignment goes with it, so store and mouse
  // both return to the model's functions.
  EXPECT_EQ(Writes(0x0F), 1);
  EXPECT_EQ(StoredButton(1).macro_type, 0);
}

TEST_F(Korvanectl, ResetQuestionOnATerminal) {
  for (const char* answer : {"n\n", "y\n"}) {
    // Each answer gets a trace of its own; otherwise reports from one round could be counted in
    // the other.
    std::filesystem::remove(Trace());
    Result result = RunOnTerminal({"--simulate", "--trace", Trace().string(), "reset"}, answer);
    EXPECT_NE(result.out.find("[y/N]"), std::string::npos) << result.out;
    if (answer[0] == 'n') {
      // Declining ends with the same code as a reset refused for want of a terminal, so a script
      // can tell that nothing was reset.
      EXPECT_EQ(result.code, 2);
      EXPECT_TRUE(TraceReports().empty()) << "nothing is sent before the answer";
    } else {
      EXPECT_EQ(result.code, 0) << result.out;
      EXPECT_EQ(Writes(0x0F), 1);
    }
  }
}

// The tool as installed beside its data, with the model's firmware key set to a test key: the key is
// the device file's setting, so the copy's device file carries it (and a test may change the rest).
class KorvanectlInstalled : public Korvanectl {
 protected:
  // Builds an installation in the temporary home. The base SetUp runs first because every path
  // here lies below its folder. The tool is copied along with its files, so the device files may
  // be edited without touching those of the build.
  void SetUp() override {
    Korvanectl::SetUp();
    namespace fs = std::filesystem;
    const fs::path bin(KORVANE_BIN_DIR);
    fs::create_directories(Installed());
    fs::copy_file(KORVANECTL_BINARY, Tool());
    fs::copy_file(bin / "config.xml", Installed() / "config.xml");
    fs::copy(bin / "device", Installed() / "device");
    fs::copy(bin / "language", Installed() / "language");
    std::string device = ReadAll(Installed() / "device" / "glide.xml");
    const size_t firmware = device.find("<firmware ");
    ASSERT_NE(firmware, std::string::npos);
    // "<firmware " is ten characters long, so the attribute goes in right after the blank and ends
    // with a blank of its own before the next one.
    device.insert(firmware + 10, "public_key=\"" + key_.PublicHex() + "\" ");
    WriteAll(Installed() / "device" / "glide.xml", device);
  }

  std::filesystem::path Installed() const { return home_.path() / "installed"; }
  std::filesystem::path Tool() const { return Installed() / "korvanectl"; }

  // A package and, unless `signature` is nullopt, its signature file beside it.
  std::string Package(const std::string& name, const std::string& zip,
                      const std::optional<std::string>& signature) {
    const std::filesystem::path file = home_.path() / name;
    WriteAll(file, zip);
    // The signature belongs to the package by name: fw.zip is accompanied by fw.zip.sig. With
    // nullopt no such file is made.
    if (signature) WriteAll(home_.path() / (name + ".sig"), *signature);
    return file.string();
  }

  // A new key for each test. As a member initialiser it exists before SetUp writes its public half
  // into the device file.
  SigningKey key_ = NewSigningKey();
};

TEST_F(KorvanectlInstalled, ASignedPackageReachesTheBootloaderWhole) {
  std::string image(4000, '\0');
  // The bytes run through all 256 values before they repeat, so a block of 16 that is lost or
  // swapped with its neighbour changes the result.
  for (size_t i = 0; i < image.size(); ++i) image[i] = static_cast<char>(i * 7 + 3);
  // The second entry is not an image; the tool has to pick out the firmware by its name and leave
  // the notes unsent.
  const std::string zip = BuildZip({{"firmware     -107.bin", image}, {"notes.txt", "what changed"}});
  const std::string package = Package("fw.zip", zip, SignatureFile(key_, zip, "firmware", "107"));
  Result result = Run(Traced({"flash", QString::fromStdString(package)}), {}, Tool());
  ASSERT_EQ(result.code, 0) << result.err;
  EXPECT_NE(result.err.find("flashing: 100%"), std::string::npos) << result.err;

  // The image as the bootloader received it: the 16 bytes of each 20-byte block of the data reports
  // (report 0x05, 0x02, kind 20, 40 or 60 for one to three blocks).
  std::string received;
  int starts = 0;
  int ends = 0;
  for (const TracedReport& report : TraceReports()) {
    // The transfer shares the trace with ordinary reports, so only full-length writes with the two
    // leading bytes of a data report are taken.
    if (report.direction != 'W' || report.bytes.size() < 64 || report.bytes[0] != 0x05 ||
        report.bytes[1] != 0x02)
      continue;
    // The third byte is either a marker, 0x02 for the start and 0x06 for the end, or the length of
    // the blocks that follow.
    const int kind = report.bytes[2];
    starts += kind == 0x02;
    ends += kind == 0x06;
    if (kind != 20 && kind != 40 && kind != 60) continue;
    for (int block = 0; block < kind / 20; ++block) {
      // Block n begins at 4 + 20 x n and its image bytes two further on: 6 to 21, 26 to 41 and 46
      // to 61 for a report of three blocks, all within the 64 bytes checked above.
      for (size_t i = 0; i < 16; ++i) received += static_cast<char>(report.bytes[4 + 20 * block + 2 + i]);
    }
  }
  EXPECT_EQ(starts, 1);
  EXPECT_EQ(ends, 1);
  ASSERT_GE(received.size(), image.size());
  EXPECT_EQ(received.substr(0, image.size()), image);
  // Anything after the image's 4000 bytes may only be 0xFF.
  EXPECT_EQ(received.find_first_not_of('\xFF', image.size()), std::string::npos) << "padding only";
}

TEST_F(KorvanectlInstalled, RefusedPackagesSendNothing) {
  const std::string zip = BuildZip({{"firmware     -107.bin", std::string(480, 'x')}});
  // The name lacks the blanks the other packages have before the version, so no entry counts as a
  // firmware image even though the signature is valid.
  const std::string no_image = BuildZip({{"firmware-107.bin", std::string(480, 'x')}});
  const std::string old = BuildZip({{"firmware     -104.bin", std::string(480, 'o')}});
  const std::string same = BuildZip({{"firmware     -105.bin", std::string(480, 's')}});
  const SigningKey other = NewSigningKey();
  struct Case {
    const char* name;
    std::string package;
    const char* reason;
  };
  std::string tampered = zip;
  // A single bit in the middle is flipped after the signature was settled: the signature is made
  // for the untouched package and must no longer match.
  tampered[tampered.size() / 2] = static_cast<char>(tampered[tampered.size() / 2] ^ 1);
  const std::vector<Case> cases = {
      {"unsigned", Package("unsigned.zip", zip, std::nullopt), "no signature"},
      {"other key", Package("other.zip", zip, SignatureFile(other, zip, "firmware", "107")),
       "does not match"},
      {"tampered", Package("tampered.zip", tampered, SignatureFile(key_, zip, "firmware", "107")),
       "does not match"},
      {"garbled signature", Package("garbled.zip", zip, "not hex at all\n"), "signature"},
      {"no image", Package("noimage.zip", no_image, SignatureFile(key_, no_image, "firmware", "107")),
       "no firmware image"},
      // The virtual mouse runs 105: a validly signed older or equal package is not written unasked.
      {"older", Package("old.zip", old, SignatureFile(key_, old, "firmware", "104")),
       "older than the mouse's 105"},
      {"the same", Package("same.zip", same, SignatureFile(key_, same, "firmware", "105")),
       "the one the mouse runs"},
      {"missing", (home_.path() / "absent.zip").string(), "cannot be read"},
  };
  for (const Case& c : cases) {
    // A fresh trace for every case, so a data report is blamed on the package that caused it.
    std::filesystem::remove(Trace());
    Result result = Run(Traced({"flash", QString::fromStdString(c.package)}), {}, Tool());
    EXPECT_EQ(result.code, 2) << c.name;
    EXPECT_NE(result.err.find(c.reason), std::string::npos) << c.name << ": " << result.err;
    // Other reports are allowed, since the tool may have to ask the mouse which version it runs.
    // What must not appear is a data report of a firmware transfer.
    for (const TracedReport& report : TraceReports())
      EXPECT_FALSE(report.bytes.size() > 1 && report.bytes[0] == 0x05 && report.bytes[1] == 0x02) << c.name;
  }
  // Asked for, the older one is written, and the user is told what happened.
  Result downgrade =
      Run(Traced({"flash", "--allow-downgrade", QString::fromStdString(home_.path().string() + "/old.zip")}),
          {}, Tool());
  // The package is the one refused above, with its signature still beside it; only the option
  // differs.
  EXPECT_EQ(downgrade.code, 0) << downgrade.err;
  EXPECT_NE(downgrade.err.find("writing firmware 104 over the mouse's 105"), std::string::npos)
      << downgrade.err;
  EXPECT_NE(downgrade.err.find("flashing: 100%"), std::string::npos) << downgrade.err;

  // A model without a key: nothing can be checked, so nothing is flashed.
  Result keyless =
      Run({"--simulate", "flash",
           QString::fromStdString(Package("ok.zip", zip, SignatureFile(key_, zip, "firmware", "107")))});
  // This run uses the tool from the build and not the installed copy, so its device file has no
  // key from the test. A good signature does not help when there is nothing to check it with.
  EXPECT_EQ(keyless.code, 2);
  EXPECT_NE(keyless.err.find("no firmware key"), std::string::npos) << keyless.err;
}

// Whether a model has lights comes from its device file, so changing that one attribute in the
// copy is enough to turn the Glide into a mouse without them.
TEST_F(KorvanectlInstalled, LightingOnAModelWithoutLightsIsRefused) {
  std::string device = ReadAll(Installed() / "device" / "glide.xml");
  const size_t menu = device.find("<menu light=\"1\"/>");
  ASSERT_NE(menu, std::string::npos);
  // 17 is the length of the element found. The assertion before it matters, as replacing at a
  // position that was not found would throw.
  device.replace(menu, 17, "<menu light=\"0\"/>");
  WriteAll(Installed() / "device" / "glide.xml", device);
  Result result = Run(Traced({"set", "lighting", "steady"}), {}, Tool());
  EXPECT_EQ(result.code, 2);
  EXPECT_NE(result.err.find("this mouse has no lights"), std::string::npos) << result.err;
  EXPECT_EQ(Writes(0x05), 0);
}

TEST_F(Korvanectl, DeviceAndUsageErrors) {
  Result none = Run({"--simulate=none", "set", "rate", "500"});
  // Exit 1 says that the command was fine but could not be carried out. The mistakes in the
  // command line below exit with 2.
  EXPECT_EQ(none.code, 1);
  EXPECT_NE(none.err.find("no device found"), std::string::npos) << none.err;
  EXPECT_EQ(Run({"--simulate", "fly"}).code, 2);
  EXPECT_EQ(Run({"--simulate=moon", "list"}).code, 2);
  // A model that cannot be simulated so is refused before anything is plugged or handed on.
  Result no_receiver = Run({"--simulate=receiver:scout", "show"});
  EXPECT_EQ(no_receiver.code, 2);
  EXPECT_NE(no_receiver.err.find("Korvane Scout (scout) has no receiver connection"), std::string::npos)
      << no_receiver.err;
  Result unknown = Run({"--simulate=cable:nothing", "list"});
  EXPECT_EQ(unknown.code, 2);
  EXPECT_NE(unknown.err.find("the models are glide, scout"), std::string::npos) << unknown.err;
  EXPECT_EQ(Run({"--simulate", "--frobnicate", "list"}).code, 2);
  // A bad option value names the option (the same words as the window's).
  const std::pair<QStringList, const char*> bad_values[] = {
      {{"--simulate", "--latency-us=abc", "list"}, "--latency-us abc: takes 0 to 1000000"},
      {{"--simulate", "--simulate-fault=garbage,slow", "list"}, "--simulate-fault garbage,slow: takes names"},
      {{"--simulate-fault=garbage", "list"}, "--simulate-fault is for the virtual mouse"},
  };
  for (const auto& [args, said] : bad_values) {
    Result bad = Run(args);
    // A value that is partly right is refused as a whole: garbage is a known fault name, but slow
    // beside it is not.
    EXPECT_EQ(bad.code, 2) << said;
    EXPECT_NE(bad.err.find(said), std::string::npos) << bad.err;
  }
  // Running without a command is a usage error, while asking for help is not.
  EXPECT_EQ(Run({}).code, 2);
  EXPECT_EQ(Run({"--help"}).code, 0);
}

TEST_F(Korvanectl, AWindowRunningCarriesOutTheCommand) {
  QProcess window;
  QProcessEnvironment env = Environment();
  // Lets the window run without a display.
  env.insert("QT_QPA_PLATFORM", "offscreen");
  window.setProcessEnvironment(env);
  const std::filesystem::path log = home_.path() / "window.log";
  window.start(QString(KORVANE_BINARY),
               {"--simulate", "--latency-us", "0", "-hide", "--trace",
                QString::fromStdString(Trace().string()), "--log", QString::fromStdString(log.string())});
  ASSERT_TRUE(window.waitForStarted(5000));
  // It listens once its window is made; the mouse is read by then or soon after.
  bool listening = false;
  // Waits up to 400 x 50 ms, 20 s in all. waitForFinished serves as the pause because it returns
  // at once if the window has already ended.
  for (int i = 0; i < 400 && !listening; ++i) {
    listening = std::filesystem::is_socket(home_.path() / "Korvane.socket");
    if (!listening) window.waitForFinished(50);
  }
  ASSERT_TRUE(listening) << window.readAllStandardError().toStdString();
  // Reports from the window's own connection to the mouse are in the trace by now. Looking only
  // past this point leaves them out.
  const size_t reports_before = TraceReports().size();

  // No --simulate here: the command goes to the mouse the window has, and an option that would
  // shape a mouse of the tool's own is reported as not applying.
  Result set = Run({"set", "rate", "250"});
  EXPECT_EQ(set.code, 0) << set.err;
  EXPECT_NE(set.err.find("--latency-us does not apply"), std::string::npos) << set.err;
  // The window's virtual mouse got the write (in the window's own trace), and its store holds it.
  std::vector<TracedReport> reports = TraceReports();
  bool written = false;
  for (size_t i = reports_before; i < reports.size(); ++i) {
    // Byte 5 of a rate write is 1000 divided by the rate, so 250 Hz is 4, the same number the
    // store keeps.
    written |= reports[i].direction == 'W' && reports[i].bytes.size() > 5 && reports[i].bytes[1] == 0x02 &&
               reports[i].bytes[5] == 4;
  }
  EXPECT_TRUE(written) << "no rate write of 250 Hz by the window";
  EXPECT_EQ(Stored()["report_rate"], "4");

  Result shown = Run({"show"});
  EXPECT_EQ(shown.code, 0) << shown.err;
  EXPECT_NE(shown.out.find("rate      250 Hz"), std::string::npos) << shown.out;
  // Its refusals and exit codes come through as the tool's own.
  Result bad = Run({"set", "rate", "333"});
  EXPECT_EQ(bad.code, 2);
  EXPECT_NE(bad.err.find("125, 250, 500, 1000"), std::string::npos) << bad.err;

  std::string logged;
  ReadFileBytes(log, logged);
  // The log line proves that the window carried the command out, and not the tool by itself.
  EXPECT_NE(logged.find("korvanectl: set rate 250: exit 0"), std::string::npos) << logged;
  window.terminate();
  // The window must end by itself after being asked to; one that hangs fails here.
  EXPECT_TRUE(window.waitForFinished(10000));
}

TEST_F(Korvanectl, ALockWithoutAWindowIsBusy) {
  // The test holds the lock as another korvanectl, or a window still starting, does.
  setenv("XDG_RUNTIME_DIR", home_.path().c_str(), 1);
  // The same folder the tool gets as its runtime folder, so both meet at one lock. The holder has
  // to live until the run is over.
  platform::SingleInstance holder("Korvane", home_.path());
  ASSERT_EQ(holder.TryClaim(), platform::SingleInstance::Claim::kFirst);
  Result result =
      Run({"--simulate", "--trace", QString::fromStdString(Trace().string()), "set", "rate", "500"});
  // The lock is taken but no window answers, so the command can be neither handed over nor carried
  // out by the tool itself. It ends with 1 and leaves the mouse alone, since two programs talking
  // to it at once could mix up each other's answers.
  EXPECT_EQ(result.code, 1);
  EXPECT_NE(result.err.find("another Korvane program is using the mouse"), std::string::npos) << result.err;
  EXPECT_TRUE(TraceReports().empty()) << "no report may reach the mouse";
  unsetenv("XDG_RUNTIME_DIR");
}

// With the cable as the only link, no receiver can put its reports between the request and its
// answer. The command is at index 1 in the write and at 0 in the answer, followed by status 0.
TEST_F(Korvanectl, TraceOfAConnectStartsWithTheIdentityRequestAndAnswer) {
  ASSERT_EQ(Run({"--simulate=cable", "--trace", QString::fromStdString(Trace().string()), "list"}).code, 0);
  std::vector<TracedReport> reports = TraceReports();
  ASSERT_GE(reports.size(), 2u);
  EXPECT_EQ(reports[0].direction, 'W');
  EXPECT_EQ(reports[0].bytes[1], 0x10);
  EXPECT_EQ(reports[1].direction, 'R');
  EXPECT_EQ(reports[1].bytes[0], 0x10);
  EXPECT_EQ(reports[1].bytes[1], 0x00);
}

}  // namespace

int main(int argc, char** argv) {
  // Only the application object is needed. QProcess's waitFor calls work without a running event
  // loop, so exec is not called.
  QCoreApplication app(argc, argv);
  testing::InitGoogleTest(&argc, argv);
  return RUN_ALL_TESTS();
}
