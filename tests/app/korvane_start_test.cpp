// The korvane program itself at start-up: one instance per user, a second start brings the first
// forward and ends, a start while the first is still initialising ends quietly.
#include <gtest/gtest.h>
#include <signal.h>

#include <QCoreApplication>
#include <QProcess>
#include <QProcessEnvironment>
#include <chrono>
#include <string>
#include <thread>

#include "base/files.h"
#include "platform/single_instance.h"
#include "test_support/temp_dir.h"

namespace {

using namespace std::chrono_literals;

class KorvaneStart : public testing::Test {
 protected:
  void SetUp() override { ASSERT_FALSE(home_.path().empty()); }

  std::filesystem::path Runtime() const { return home_.path(); }
  std::filesystem::path LogFile(const char* name) const { return home_.path() / name; }

  void Start(QProcess& process, const QStringList& args) {
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    auto set = [&](const char* name, const std::filesystem::path& path) {
      env.insert(name, QString::fromStdString(path.string()));
    };
    set("HOME", home_.path());
    set("XDG_CONFIG_HOME", home_.path() / "config");
    set("XDG_DATA_HOME", home_.path() / "data");
    set("XDG_RUNTIME_DIR", Runtime());
    env.insert("QT_QPA_PLATFORM", "offscreen");
    env.remove("KORVANE_LOG");
    process.setProcessEnvironment(env);
    process.start(QString(KORVANE_BINARY), args);
    ASSERT_TRUE(process.waitForStarted(5000));
  }

  // Runs to the end; the exit code, or -1 when it crashed or hung.
  int Run(const QStringList& args, QByteArray* out = nullptr) {
    QProcess process;
    Start(process, args);
    if (!process.waitForFinished(20000)) {
      process.kill();
      process.waitForFinished();
      return -1;
    }
    if (out) *out = process.readAllStandardOutput();
    return process.exitStatus() == QProcess::NormalExit ? process.exitCode() : -1;
  }

  static std::string Read(const std::filesystem::path& file) {
    std::string text;
    ReadFileBytes(file, text);
    return text;
  }

  static bool WaitFor(const std::function<bool()>& condition) {
    for (auto end = std::chrono::steady_clock::now() + 20s; std::chrono::steady_clock::now() < end;) {
      if (condition()) return true;
      std::this_thread::sleep_for(20ms);
    }
    return false;
  }

  TempDir home_;
};

TEST_F(KorvaneStart, VersionAndHelpNeedNoDisplay) {
  QByteArray out;
  EXPECT_EQ(Run({"--version"}, &out), 0);
  EXPECT_TRUE(out.startsWith("Korvane ")) << out.constData();
  EXPECT_EQ(Run({"--help"}, &out), 0);
  EXPECT_TRUE(out.contains("--simulate")) << out.constData();
}

TEST_F(KorvaneStart, SecondStartActivatesTheFirstAndEnds) {
  QProcess first;
  Start(first, {"--simulate=none", "-hide", "--log", QString::fromStdString(LogFile("first.log").string())});
  // The socket appears once the window is initialised.
  ASSERT_TRUE(WaitFor([&] { return std::filesystem::exists(Runtime() / "Korvane.socket"); }))
      << Read(LogFile("first.log"));

  EXPECT_EQ(Run({"--log", QString::fromStdString(LogFile("second.log").string())}), 0);
  EXPECT_NE(Read(LogFile("second.log")).find("[Info] SetForegroundWindow"), std::string::npos);
  EXPECT_EQ(first.state(), QProcess::Running);

  // What start-up left behind: the options file with the language and the device type, the db folder.
  std::string options = Read(home_.path() / "config" / "Korvane" / "Korvane.conf");
  EXPECT_NE(options.find("LCID="), std::string::npos) << options;
  EXPECT_NE(options.find("DeviceType=101"), std::string::npos) << options;
  EXPECT_TRUE(std::filesystem::is_directory(home_.path() / "data" / "Korvane Files" / "db"));

  ::kill(static_cast<pid_t>(first.processId()), SIGTERM);
  EXPECT_TRUE(first.waitForFinished(10000));
}

TEST_F(KorvaneStart, StartWhileTheFirstInitialisesEndsWithoutActivating) {
  // This test holds the lock as a first instance that has not made its window yet.
  setenv("XDG_RUNTIME_DIR", Runtime().c_str(), 1);
  platform::SingleInstance holder("Korvane", Runtime());
  ASSERT_EQ(holder.TryClaim(), platform::SingleInstance::Claim::kFirst);
  auto before = std::chrono::steady_clock::now();
  EXPECT_EQ(Run({"--simulate=none", "--log", QString::fromStdString(LogFile("second.log").string())}), 0);
  EXPECT_LT(std::chrono::steady_clock::now() - before, 10s);
  EXPECT_EQ(Read(LogFile("second.log")).find("SetForegroundWindow"), std::string::npos);
  EXPECT_FALSE(std::filesystem::exists(home_.path() / "config" / "Korvane" / "Korvane.conf"))
      << "a second instance must not get as far as the options";
  unsetenv("XDG_RUNTIME_DIR");
}

}  // namespace

int main(int argc, char** argv) {
  QCoreApplication app(argc, argv);
  testing::InitGoogleTest(&argc, argv);
  return RUN_ALL_TESTS();
}
