#include "platform/single_instance.h"

#include <fcntl.h>
#include <grp.h>
#include <gtest/gtest.h>
#include <pwd.h>
#include <sys/file.h>
#include <sys/socket.h>
#include <sys/un.h>
#include <sys/wait.h>
#include <unistd.h>

#include <csignal>
#include <cstdio>

#include <QCoreApplication>
#include <QProcess>
#include <QProcessEnvironment>
#include <QString>

#include "base/files.h"
#include "test_support/temp_dir.h"

namespace {

const char* const kName = "Korvane";

class SingleInstanceProcesses : public testing::Test {
 protected:
  void SetUp() override { ASSERT_FALSE(dir_.path().empty()); }

  // Starts the helper and waits until it printed `ready_line`.
  void Start(QProcess& process, const char* mode, const QByteArray& ready_line) {
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.insert("XDG_RUNTIME_DIR", QString::fromStdString(dir_.path().string()));
    process.setProcessEnvironment(env);
    process.start(QString(KORVANE_SINGLE_INSTANCE_HELPER), {mode, kName});
    ASSERT_TRUE(process.waitForStarted(5000));
    while (!output_[&process].contains(ready_line)) {
      ASSERT_TRUE(process.waitForReadyRead(5000)) << output_[&process].constData();
      output_[&process] += process.readAllStandardOutput();
    }
  }

  // Runs the helper to its end; returns its output.
  QByteArray RunToEnd(const char* mode, int* exit_code) {
    QProcess process;
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.insert("XDG_RUNTIME_DIR", QString::fromStdString(dir_.path().string()));
    process.setProcessEnvironment(env);
    process.start(QString(KORVANE_SINGLE_INSTANCE_HELPER), {mode, kName});
    EXPECT_TRUE(process.waitForFinished(10000));
    *exit_code = process.exitStatus() == QProcess::NormalExit ? process.exitCode() : -1;
    return process.readAllStandardOutput();
  }

  QByteArray Collect(QProcess& process, int timeout_ms) {
    process.waitForFinished(timeout_ms);
    return output_[&process] += process.readAllStandardOutput();
  }

  TempDir dir_;
  std::map<QProcess*, QByteArray> output_;
};

TEST_F(SingleInstanceProcesses, SecondStartActivatesTheFirstAndEnds) {
  QProcess first;
  Start(first, "start", "listening");
  int code = -1;
  EXPECT_EQ(RunToEnd("start", &code), "end-activated\n");
  EXPECT_EQ(code, 0);
  QByteArray out = Collect(first, 5000);
  EXPECT_TRUE(out.contains("activated")) << out.constData();
  EXPECT_EQ(first.exitCode(), 0);

  // The first is gone: the next start is a first instance again, despite the files it left.
  QProcess again;
  Start(again, "start", "listening");
  again.kill();
  again.waitForFinished(5000);
}

TEST_F(SingleInstanceProcesses, SecondStartWhileFirstInitialisesEndsWithoutActivating) {
  QProcess first;
  Start(first, "hold", "first");
  // A socket file left by an earlier, dead owner must not make this look like a listening instance.
  ASSERT_TRUE(WriteFileAtomic(dir_.path() / "Korvane.socket", ""));
  int code = -1;
  EXPECT_EQ(RunToEnd("start", &code), "end-not-listening\n");
  EXPECT_EQ(code, 0);
  first.kill();
  first.waitForFinished(5000);
}

TEST_F(SingleInstanceProcesses, KilledOwnerLeavesNoBlockingLock) {
  QProcess first;
  Start(first, "start", "listening");
  first.kill();  // no clean-up runs: lock file and socket file stay behind
  first.waitForFinished(5000);
  ASSERT_TRUE(std::filesystem::exists(dir_.path() / "Korvane.lock"));
  QProcess next;
  Start(next, "start", "listening");
  int code = -1;
  EXPECT_EQ(RunToEnd("start", &code), "end-activated\n");
  EXPECT_TRUE(Collect(next, 5000).contains("activated"));
}

TEST(SingleInstance, LockIsPerOpenFileAndReleasedWithTheObject) {
  TempDir dir;
  setenv("XDG_RUNTIME_DIR", dir.path().c_str(), 1);
  {
    platform::SingleInstance a(kName, dir.path());
    platform::SingleInstance b(kName, dir.path());
    EXPECT_EQ(a.TryClaim(), platform::SingleInstance::Claim::kFirst);
    EXPECT_EQ(a.TryClaim(), platform::SingleInstance::Claim::kFirst);  // idempotent
    EXPECT_EQ(b.TryClaim(), platform::SingleInstance::Claim::kOtherRunning);
    // Nobody listens yet: nothing to activate.
    EXPECT_EQ(platform::ClaimOrActivate(b, 200), platform::InstanceDecision::kEndNotListening);
  }
  platform::SingleInstance c(kName, dir.path());
  EXPECT_EQ(c.TryClaim(), platform::SingleInstance::Claim::kFirst);
  unsetenv("XDG_RUNTIME_DIR");
}

TEST(SingleInstance, FallbackFolderAndUnusableFolder) {
  TempDir dir;
  unsetenv("XDG_RUNTIME_DIR");
  platform::SingleInstance a("Mouse/Name", dir.path() / "data");
  EXPECT_EQ(a.LockFile(), dir.path() / "data" / "Mouse_Name.lock");
  EXPECT_EQ(a.TryClaim(), platform::SingleInstance::Claim::kFirst);
  ASSERT_TRUE(WriteFileAtomic(dir.path() / "file", "x"));
  platform::SingleInstance broken(kName, dir.path() / "file");
  EXPECT_EQ(broken.TryClaim(), platform::SingleInstance::Claim::kError);
  // An unusable lock folder must not keep the program from starting.
  EXPECT_EQ(platform::ClaimOrActivate(broken, 100), platform::InstanceDecision::kRunAsFirst);
}

// Another user's files in a shared folder, or a link planted there, are no instance of ours: the
// start goes on (and says why), it never ends on them.
TEST(SingleInstance, ALockThatIsALinkOrAnotherUsersIsNotOurs) {
  TempDir dir;
  setenv("XDG_RUNTIME_DIR", dir.path().c_str(), 1);
  platform::SingleInstance linked(kName, dir.path());
  ASSERT_TRUE(WriteFileAtomic(dir.path() / "elsewhere", ""));
  std::filesystem::create_symlink(dir.path() / "elsewhere", linked.LockFile());
  EXPECT_EQ(linked.TryClaim(), platform::SingleInstance::Claim::kNotOurs);
  EXPECT_EQ(platform::ClaimOrActivate(linked, 100), platform::InstanceDecision::kRunAsFirst);
  std::filesystem::remove(linked.LockFile());

  struct passwd* nobody = getpwnam("nobody");
  if (geteuid() != 0 || nobody == nullptr) {
    unsetenv("XDG_RUNTIME_DIR");
    GTEST_SKIP() << "no second user to own the lock";
  }
  {
    platform::SingleInstance foreign(kName, dir.path());
    const int fd = ::open(foreign.LockFile().c_str(), O_RDWR | O_CREAT, 0644);
    ASSERT_GE(fd, 0);
    ASSERT_EQ(::fchown(fd, nobody->pw_uid, nobody->pw_gid), 0);
    ASSERT_EQ(::flock(fd, LOCK_EX | LOCK_NB), 0) << "its owner holds it";
    platform::SingleInstance second(kName, dir.path());
    EXPECT_EQ(second.TryClaim(), platform::SingleInstance::Claim::kNotOurs);
    EXPECT_EQ(platform::ClaimOrActivate(second, 100), platform::InstanceDecision::kRunAsFirst);
    ::close(fd);
  }
  unsetenv("XDG_RUNTIME_DIR");
}

// The socket file is ours, but the process that listens behind it is another user's: nothing is sent
// and the start goes on.
TEST(SingleInstance, ASocketServedByAnotherUserIsNotOurs) {
  struct passwd* nobody = getpwnam("nobody");
  if (geteuid() != 0 || nobody == nullptr) GTEST_SKIP() << "no second user to listen";
  TempDir dir;
  setenv("XDG_RUNTIME_DIR", dir.path().c_str(), 1);
  platform::SingleInstance instance(kName, dir.path());
  int ready[2];
  ASSERT_EQ(pipe(ready), 0);
  const pid_t child = fork();
  if (child == 0) {
    const int listener = ::socket(AF_UNIX, SOCK_STREAM, 0);
    sockaddr_un address{};
    address.sun_family = AF_UNIX;
    std::snprintf(address.sun_path, sizeof address.sun_path, "%s", instance.SocketFile().c_str());
    // Bound while root (the file is ours), listening as the other user (the kernel's peer credentials).
    if (::bind(listener, reinterpret_cast<sockaddr*>(&address), sizeof address) != 0) _exit(2);
    if (setgroups(0, nullptr) != 0 || setgid(nobody->pw_gid) != 0 || setuid(nobody->pw_uid) != 0) _exit(3);
    if (::listen(listener, 4) != 0) _exit(4);
    if (write(ready[1], "r", 1) != 1) _exit(5);
    for (;;) {
      const int connection = ::accept(listener, nullptr, nullptr);
      if (connection >= 0) {
        if (write(connection, "ok\n", 3) != 3) _exit(6);
      }
    }
  }
  char byte = 0;
  ASSERT_EQ(read(ready[0], &byte, 1), 1);
  EXPECT_EQ(instance.ActivateFirst(500), platform::SingleInstance::Activation::kNotOurs);
  kill(child, SIGKILL);
  waitpid(child, nullptr, 0);
  close(ready[0]);
  close(ready[1]);
  unsetenv("XDG_RUNTIME_DIR");
}

}  // namespace

int main(int argc, char** argv) {
  QCoreApplication app(argc, argv);
  testing::InitGoogleTest(&argc, argv);
  return RUN_ALL_TESTS();
}
