// korvanectl as a process over the virtual devices: what each command prints, the exit codes, the
// reports the virtual mouse received (from the HID trace) and the settings the store holds afterwards.
#include <gtest/gtest.h>

#include <QCoreApplication>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QProcess>
#include <QProcessEnvironment>
#include <map>
#include <string>
#include <vector>

#include "base/files.h"
#include "base/text.h"
#include "platform/single_instance.h"
#include "store/config_store.h"
#include "test_support/temp_dir.h"

namespace {

struct Result {
  int code = -1;  // -1: crashed or hung
  std::string out;
  std::string err;
};

// One trace line: direction and bytes (the time and the path left out).
struct TracedReport {
  char direction = 0;
  std::vector<int> bytes;
};

class Korvanectl : public testing::Test {
 protected:
  void SetUp() override { ASSERT_FALSE(home_.path().empty()); }

  std::filesystem::path Data() const { return home_.path() / "data"; }
  std::filesystem::path Trace() const { return home_.path() / "trace.txt"; }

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

  Result Run(QStringList args) {
    QProcessEnvironment env = Environment();
    QProcess process;
    process.setProcessEnvironment(env);
    args.prepend("--latency-us=0");
    process.start(QString(KORVANECTL_BINARY), args);
    Result result;
    if (!process.waitForStarted(5000) || !process.waitForFinished(20000)) {
      process.kill();
      process.waitForFinished();
      return result;
    }
    result.out = process.readAllStandardOutput().toStdString();
    result.err = process.readAllStandardError().toStdString();
    result.code = process.exitStatus() == QProcess::NormalExit ? process.exitCode() : -1;
    return result;
  }

  // What the store holds for profile 1 of the simulated model, read with the store's own code.
  std::map<std::string, std::string> Stored(int profile = 1) {
    ConfigStore store;
    std::map<std::string, std::string> values;
    if (!store.OpenForModel(Utf8ToWide((Data() / "Korvane Files").string() + "/"), u"glide")) return values;
    ConfigMap map;
    store.GetConfigs(profile, map);
    store.Close();
    for (const auto& [key, value] : map) values[WideToUtf8(key)] = WideToUtf8(value);
    return values;
  }

  std::vector<TracedReport> TraceReports() {
    std::string text;
    ReadFileBytes(Trace(), text);
    std::vector<TracedReport> reports;
    for (const std::string& line : SplitLines(text)) {
      std::vector<std::string> fields = SplitWords(line);
      if (fields.size() < 3) continue;
      TracedReport report;
      report.direction = fields[1][0];
      for (size_t i = 3; i < fields.size(); ++i) report.bytes.push_back(std::stoi(fields[i], nullptr, 16));
      reports.push_back(std::move(report));
    }
    return reports;
  }

  static std::vector<std::string> SplitLines(const std::string& text) {
    std::vector<std::string> lines;
    size_t start = 0;
    for (size_t end; (end = text.find('\n', start)) != std::string::npos; start = end + 1) {
      lines.push_back(text.substr(start, end - start));
    }
    return lines;
  }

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

TEST_F(Korvanectl, ListNamesTheVirtualMouseOnBothLinks) {
  Result result = Run({"--simulate", "list"});
  ASSERT_EQ(result.code, 0) << result.err;
  EXPECT_NE(result.out.find("Korvane Glide\tcable"), std::string::npos) << result.out;
  EXPECT_NE(result.out.find("Korvane Glide\treceiver"), std::string::npos) << result.out;

  Result none = Run({"--simulate=none", "list"});
  EXPECT_EQ(none.code, 0) << none.err;
  EXPECT_EQ(none.out, "no device found\n");
}

TEST_F(Korvanectl, ShowJsonIsWhatTheStoreHolds) {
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
  EXPECT_EQ(printed, stored);
  QJsonObject dpi = shown["dpi"].toObject();
  EXPECT_EQ(dpi["count"].toInt(), std::stoi(stored["dpi_count"]));
  // The database was new: it holds what the virtual mouse has (six stages), not the model file's five.
  EXPECT_EQ(dpi["count"].toInt(), 6);
  EXPECT_EQ(dpi["current"].toInt(), std::stoi(stored["dpi_index"]) + 1);
  EXPECT_EQ(dpi["stages"].toArray()[1].toInt(), std::stoi(stored["dpi_group1_value"]));

  Result other = Run({"--simulate", "show", "--profile", "3", "--json"});
  ASSERT_EQ(other.code, 0) << other.err;
  EXPECT_EQ(QJsonDocument::fromJson(QByteArray::fromStdString(other.out)).object()["profile"].toInt(), 3);
}

struct SetCase {
  const char* name;
  QStringList args;
  std::map<std::string, std::string> stored;  // what the store holds afterwards
  int command;                                // the write the mouse must receive and acknowledge
  std::vector<std::pair<size_t, int>> bytes;  // byte index (report id at 0) and value of that write
};

class KorvanectlSet : public Korvanectl, public testing::WithParamInterface<SetCase> {};

TEST_P(KorvanectlSet, ReachesTheMouseAndTheStore) {
  const SetCase& c = GetParam();
  QStringList args = {"--simulate", "--trace", QString::fromStdString(Trace().string()), "set"};
  Result result = Run(args + c.args);
  ASSERT_EQ(result.code, 0) << result.err;

  std::map<std::string, std::string> stored = Stored();
  for (const auto& [key, value] : c.stored) EXPECT_EQ(stored[key], value) << key;

  std::vector<TracedReport> reports = TraceReports();
  bool acknowledged = false;
  for (size_t i = 0; i + 1 < reports.size() && !acknowledged; ++i) {
    const TracedReport& write = reports[i];
    if (write.direction != 'W' || write.bytes.size() < 9 || write.bytes[1] != c.command) continue;
    for (const auto& [index, value] : c.bytes) EXPECT_EQ(write.bytes[index], value) << "byte " << index;
    const TracedReport& answer = reports[i + 1];
    acknowledged = answer.direction == 'R' && answer.bytes.size() > 1 && answer.bytes[0] == c.command &&
                   answer.bytes[1] == 0;
  }
  EXPECT_TRUE(acknowledged) << "no acknowledged write of command " << c.command;
}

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

TEST_F(Korvanectl, SetThenShowReflectsIt) {
  ASSERT_EQ(Run({"--simulate", "set", "dpi", "1=800", "2=1600", "--current", "2"}).code, 0);
  Result shown = Run({"--simulate", "show"});
  ASSERT_EQ(shown.code, 0) << shown.err;
  EXPECT_NE(shown.out.find("current 2: 800 1600 "), std::string::npos) << shown.out;
}

struct BadCase {
  const char* name;
  QStringList args;
  const char* message;  // part of the error that names what is allowed
};

class KorvanectlBadValue : public Korvanectl, public testing::WithParamInterface<BadCase> {};

TEST_P(KorvanectlBadValue, ExitsTwoNamingTheRangeAndStoresNothing) {
  const BadCase& c = GetParam();
  ASSERT_EQ(Run({"--simulate", "show"}).code, 0);  // the store exists before
  std::map<std::string, std::string> before = Stored();
  Result result = Run(QStringList{"--simulate", "set"} + c.args);
  EXPECT_EQ(result.code, 2);
  EXPECT_NE(result.err.find(c.message), std::string::npos) << result.err;
  EXPECT_EQ(Stored(), before);
}

INSTANTIATE_TEST_SUITE_P(
    Groups, KorvanectlBadValue,
    testing::Values(BadCase{"DpiTooHigh", {"dpi", "1=99999"}, "100 to 32000"},
                    BadCase{"DpiTooLow", {"dpi", "1=10"}, "100 to 32000"},
                    BadCase{"DpiNotANumber", {"dpi", "1=fast"}, "100 to 32000"},
                    BadCase{"DpiStage", {"dpi", "7=800"}, "stages are 1 to 6"},
                    BadCase{
                        "DpiCurrentBeyondCount", {"dpi", "--count", "2", "--current", "3"}, "stages 1 to 2"},
                    BadCase{"Rate", {"rate", "333"}, "125, 250, 500, 1000"},
                    BadCase{"LiftOff", {"liftoff", "3"}, "1 or 2"},
                    BadCase{"Sensor", {"sensor", "3"}, "sum of 4, 8 and 16"},
                    BadCase{"Response", {"response", "25"}, "4 to 20"},
                    BadCase{"Sleep", {"sleep", "3"}, "1, 2, 5, 6, 10, 15, 20, 30"},
                    BadCase{"Wake", {"wake", "maybe"}, "on or off"},
                    BadCase{"UnknownGroup", {"colour", "red"}, "unknown setting group"},
                    BadCase{"MissingValue", {"rate"}, "takes one value"}),
    [](const testing::TestParamInfo<BadCase>& param) { return std::string(param.param.name); });

TEST_F(Korvanectl, ProfileSwitchMakesItActiveAndSendsIt) {
  Result result = Run({"--simulate", "--trace", QString::fromStdString(Trace().string()), "profile", "2"});
  ASSERT_EQ(result.code, 0) << result.err;
  Result shown = Run({"--simulate", "show", "--json"});
  EXPECT_EQ(QJsonDocument::fromJson(QByteArray::fromStdString(shown.out)).object()["profile"].toInt(), 2);
  int rate_writes = 0;
  for (const TracedReport& report : TraceReports())
    rate_writes += report.direction == 'W' && report.bytes[1] == 0x02;
  EXPECT_EQ(rate_writes, 1);
  EXPECT_EQ(Run({"--simulate", "profile", "5"}).code, 2);
}

TEST_F(Korvanectl, DeviceAndUsageErrors) {
  Result none = Run({"--simulate=none", "set", "rate", "500"});
  EXPECT_EQ(none.code, 1);
  EXPECT_NE(none.err.find("no device found"), std::string::npos) << none.err;
  EXPECT_EQ(Run({"--simulate", "fly"}).code, 2);
  EXPECT_EQ(Run({"--simulate=moon", "list"}).code, 2);
  EXPECT_EQ(Run({"--simulate", "--frobnicate", "list"}).code, 2);
  EXPECT_EQ(Run({}).code, 2);
  EXPECT_EQ(Run({"--help"}).code, 0);
}

TEST_F(Korvanectl, AWindowRunningCarriesOutTheCommand) {
  QProcess window;
  QProcessEnvironment env = Environment();
  env.insert("QT_QPA_PLATFORM", "offscreen");
  window.setProcessEnvironment(env);
  const std::filesystem::path log = home_.path() / "window.log";
  window.start(QString(KORVANE_BINARY),
               {"--simulate", "--latency-us", "0", "-hide", "--trace",
                QString::fromStdString(Trace().string()), "--log", QString::fromStdString(log.string())});
  ASSERT_TRUE(window.waitForStarted(5000));
  // It listens once its window is made; the mouse is read by then or soon after.
  bool listening = false;
  for (int i = 0; i < 400 && !listening; ++i) {
    listening = std::filesystem::is_socket(home_.path() / "Korvane.socket");
    if (!listening) window.waitForFinished(50);
  }
  ASSERT_TRUE(listening) << window.readAllStandardError().toStdString();
  const size_t reports_before = TraceReports().size();

  Result set = Run({"set", "rate", "250"});
  EXPECT_EQ(set.code, 0) << set.err;
  EXPECT_NE(set.err.find("--latency-us does not apply"), std::string::npos) << set.err;
  // The window's virtual mouse got the write (in the window's own trace), and its store holds it.
  std::vector<TracedReport> reports = TraceReports();
  bool written = false;
  for (size_t i = reports_before; i < reports.size(); ++i) {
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
  EXPECT_NE(logged.find("korvanectl: set rate 250: exit 0"), std::string::npos) << logged;
  window.terminate();
  EXPECT_TRUE(window.waitForFinished(10000));
}

TEST_F(Korvanectl, ALockWithoutAWindowIsBusy) {
  // The test holds the lock as another korvanectl, or a window still starting, does.
  setenv("XDG_RUNTIME_DIR", home_.path().c_str(), 1);
  platform::SingleInstance holder("Korvane", home_.path());
  ASSERT_EQ(holder.TryClaim(), platform::SingleInstance::Claim::kFirst);
  Result result =
      Run({"--simulate", "--trace", QString::fromStdString(Trace().string()), "set", "rate", "500"});
  EXPECT_EQ(result.code, 1);
  EXPECT_NE(result.err.find("another Korvane program is using the mouse"), std::string::npos) << result.err;
  EXPECT_TRUE(TraceReports().empty()) << "no report may reach the mouse";
  unsetenv("XDG_RUNTIME_DIR");
}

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
  QCoreApplication app(argc, argv);
  testing::InitGoogleTest(&argc, argv);
  return RUN_ALL_TESTS();
}
