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

#include <atomic>
#include <chrono>
#include <csignal>
#include <cstdio>
#include <thread>
#include <vector>

#include <QCoreApplication>
#include <QEventLoop>
#include <QProcess>
#include <QProcessEnvironment>
#include <QString>

#include "base/files.h"
#include "platform/local_socket.h"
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

// A start while the lock's holder shows no window (korvanectl at work) waits a moment for it, and
// runs as first once the holder let go.
TEST(SingleInstance, AStartWaitsBrieflyForAHolderThatShowsNoWindow) {
  using namespace std::chrono_literals;
  TempDir dir;
  setenv("XDG_RUNTIME_DIR", dir.path().c_str(), 1);
  auto holder = std::make_unique<platform::SingleInstance>(kName, dir.path());
  ASSERT_EQ(holder->TryClaim(), platform::SingleInstance::Claim::kFirst);
  std::thread release([&holder] {
    std::this_thread::sleep_for(300ms);
    holder.reset();
  });
  platform::SingleInstance second(kName, dir.path());
  const auto before = std::chrono::steady_clock::now();
  EXPECT_EQ(platform::ClaimOrActivate(second, 5000), platform::InstanceDecision::kRunAsFirst);
  EXPECT_GE(std::chrono::steady_clock::now() - before, 250ms);
  release.join();
  unsetenv("XDG_RUNTIME_DIR");
}

// The listener in this process, its peers on a thread, as korvanectl and strangers of this user would
// connect.
class InstanceListener : public testing::Test {
 protected:
  void SetUp() override {
    setenv("XDG_RUNTIME_DIR", dir_.path().c_str(), 1);
    ASSERT_EQ(instance_.TryClaim(), platform::SingleInstance::Claim::kFirst);
    ASSERT_TRUE(
        instance_.Listen([this] { ++activations_; },
                         [](const platform::InstanceRequest& request, platform::SingleInstance::Reply reply) {
                           std::string words;
                           for (const std::string& field : request.fields) words += "[" + field + "]";
                           reply({0, words, ""});
                         }));
  }
  void TearDown() override { unsetenv("XDG_RUNTIME_DIR"); }

  // Runs peer on a thread while this thread serves; false when it did not end within 15 s.
  bool WhileServing(const std::function<void()>& peer) {
    std::atomic<bool> done{false};
    std::thread thread([&] {
      peer();
      done = true;
    });
    const auto end = std::chrono::steady_clock::now() + std::chrono::seconds(15);
    while (!done && std::chrono::steady_clock::now() < end)
      QCoreApplication::processEvents(QEventLoop::AllEvents, 20);
    thread.join();
    return done;
  }

  // Sends raw bytes and reads what comes back until the listener closes; "closed" when nothing came.
  std::string RawExchange(const std::string& bytes) {
    int fd = -1;
    if (platform::ConnectLocal(instance_.SocketFile(), 2000, fd) != platform::LocalConnect::kConnected)
      return "no connection";
    platform::SendAll(fd, bytes, 2000);
    std::string reply;
    // A listener that stopped reading resets the connection after its answer: the answer still counts.
    platform::ReadUntilClosed(fd, platform::kMaxAnswerBytes, 5000, reply);
    ::close(fd);
    return reply.empty() ? "closed" : reply;
  }

  TempDir dir_;
  platform::SingleInstance instance_{kName, dir_.path()};
  int activations_ = 0;
};

TEST_F(InstanceListener, HostileRequestsNeitherCrashNorBlockIt) {
  int silent = -1;
  ASSERT_TRUE(WhileServing([&] {
    // A peer that connects and says nothing, held open the whole time: it must not hold up the others.
    ASSERT_EQ(platform::ConnectLocal(instance_.SocketFile(), 2000, silent),
              platform::LocalConnect::kConnected);
    const struct {
      const char* name;
      std::string bytes;
    } refused[] = {
        {"unknown verb", "shutdown\n"},
        {"binary", std::string("\x7f\x45\x4c\x46\x02\x01\x01\x00\n", 9)},
        {"oversized", "ctl\n1\n16000\n" + std::string(platform::kMaxRequestBytes + 4096, 'x')},
        {"too many words", "ctl\n200\n"},
        {"extra bytes", "activate\nmore"},
    };
    for (const auto& c : refused) {
      platform::InstanceAnswer answer;
      const std::string reply = RawExchange(c.bytes);
      ASSERT_TRUE(platform::ParseAnswer(reply, answer)) << c.name << ": " << reply;
      EXPECT_EQ(answer.code, 2) << c.name;
      EXPECT_NE(answer.err.find("refused"), std::string::npos) << c.name;
    }
    // Half a request, then hanging up: nothing to answer, nothing run.
    EXPECT_EQ(RawExchange("ctl\n2\n3\nset"), "closed");

    // The next good request still works, over the client korvanectl uses.
    platform::SingleInstance client(kName, dir_.path());
    ASSERT_EQ(client.ConnectFirst(2000), platform::LocalConnect::kConnected);
    platform::InstanceAnswer answer;
    ASSERT_EQ(client.Send({platform::kCtlVerb, {"--", "set", "rate\n500"}}, 5000, answer),
              platform::SingleInstance::Exchange::kAnswered);
    EXPECT_EQ(answer.code, 0);
    EXPECT_EQ(answer.out, "[--][set][rate\n500]");
    EXPECT_EQ(client.ActivateFirst(2000), platform::SingleInstance::Activation::kActivated);

    // The silent peer is dropped after a short while, without anything sent to it.
    std::string nothing;
    EXPECT_EQ(platform::ReadUntilClosed(silent, 64, 5000, nothing), platform::ReadEnd::kClosed);
    EXPECT_EQ(nothing, "");
    ::close(silent);
  }));
  EXPECT_EQ(activations_, 1);
}

// Many tools at once: every request waits its turn, up to 256, and is answered; past the bound each is
// told at once that the window is busy (exit 1), never left without an answer.
TEST(InstanceQueue, RequestsWaitTheirTurnAndPastTheBoundAreToldBusy) {
  TempDir dir;
  setenv("XDG_RUNTIME_DIR", dir.path().c_str(), 1);
  platform::SingleInstance instance(kName, dir.path());
  ASSERT_EQ(instance.TryClaim(), platform::SingleInstance::Claim::kFirst);
  std::vector<std::pair<std::string, platform::SingleInstance::Reply>> waiting;
  ASSERT_TRUE(instance.Listen(
      {}, [&waiting](const platform::InstanceRequest& request, platform::SingleInstance::Reply reply) {
        waiting.emplace_back(request.fields.back(), std::move(reply));
      }));
  constexpr int kTools = 300;
  constexpr int kWaitAtMost = 256;
  std::atomic<int> ended{0};
  std::vector<std::string> replies(kTools);
  std::thread tools([&] {
    std::vector<int> fds;
    for (int i = 0; i < kTools; ++i) {
      int fd = -1;
      ASSERT_EQ(platform::ConnectLocal(instance.SocketFile(), 10000, fd), platform::LocalConnect::kConnected)
          << i;
      ASSERT_TRUE(
          platform::SendAll(fd, platform::EncodeRequest({platform::kCtlVerb, {std::to_string(i)}}), 2000));
      fds.push_back(fd);
    }
    // Every answer is read as it comes, the busy ones first, until every connection has ended.
    std::vector<bool> open(kTools, true);
    for (auto end = std::chrono::steady_clock::now() + std::chrono::seconds(20);
         ended < kTools && std::chrono::steady_clock::now() < end;) {
      for (int i = 0; i < kTools; ++i) {
        if (!open[i]) continue;
        char buffer[512];
        const ssize_t got = ::recv(fds[i], buffer, sizeof buffer, MSG_DONTWAIT);
        if (got > 0) {
          replies[i].append(buffer, static_cast<size_t>(got));
        } else if (got == 0 || (errno != EAGAIN && errno != EINTR)) {
          open[i] = false;
          ::close(fds[i]);
          ++ended;
        }
      }
      std::this_thread::sleep_for(std::chrono::milliseconds(5));
    }
  });
  // The window answers the waiting requests in order once the others have heard it is busy.
  for (auto end = std::chrono::steady_clock::now() + std::chrono::seconds(25);
       ended < kTools && std::chrono::steady_clock::now() < end;) {
    QCoreApplication::processEvents(QEventLoop::AllEvents, 20);
    if (ended == kTools - kWaitAtMost && waiting.size() == size_t{kWaitAtMost}) {
      for (auto& [words, reply] : waiting) reply({0, words, ""});
      waiting.clear();
    }
  }
  tools.join();
  unsetenv("XDG_RUNTIME_DIR");
  int answered = 0, busy = 0;
  for (int i = 0; i < kTools; ++i) {
    platform::InstanceAnswer answer;
    ASSERT_TRUE(platform::ParseAnswer(replies[i], answer)) << i << ": " << replies[i];
    if (answer.code == 0) {
      EXPECT_EQ(answer.out, std::to_string(i));
      ++answered;
    } else {
      EXPECT_EQ(answer.code, 1);
      EXPECT_NE(answer.err.find("the window is busy"), std::string::npos) << answer.err;
      ++busy;
    }
  }
  EXPECT_EQ(answered, kWaitAtMost);
  EXPECT_EQ(busy, kTools - kWaitAtMost);
}

// Past the folder and the file mode (opened up here on purpose), a process of another user still gets
// nothing: the listener asks the kernel who connected.
TEST_F(InstanceListener, AConnectionOfAnotherUserIsIgnored) {
  struct passwd* nobody = getpwnam("nobody");
  if (geteuid() != 0 || nobody == nullptr) GTEST_SKIP() << "no second user to connect";
  ASSERT_EQ(::chmod(dir_.path().c_str(), 0755), 0);
  ASSERT_EQ(::chmod(instance_.SocketFile().c_str(), 0777), 0);
  std::string reply;
  ASSERT_TRUE(WhileServing([&] {
    int result[2];
    ASSERT_EQ(pipe(result), 0);
    const pid_t child = fork();
    if (child == 0) {
      if (setgroups(0, nullptr) != 0 || setgid(nobody->pw_gid) != 0 || setuid(nobody->pw_uid) != 0) _exit(3);
      const int fd = ::socket(AF_UNIX, SOCK_STREAM, 0);
      sockaddr_un address{};
      address.sun_family = AF_UNIX;
      std::snprintf(address.sun_path, sizeof address.sun_path, "%s", instance_.SocketFile().c_str());
      if (::connect(fd, reinterpret_cast<sockaddr*>(&address), sizeof address) != 0) _exit(4);
      platform::SendAll(fd, "activate\n", 2000);
      std::string got;
      platform::ReadUntilClosed(fd, 64, 5000, got);
      if (write(result[1], got.data(), got.size()) < 0) _exit(5);
      _exit(0);
    }
    close(result[1]);
    int status = 0;
    waitpid(child, &status, 0);
    char buffer[64];
    const ssize_t got = read(result[0], buffer, sizeof buffer);
    if (got > 0) reply.assign(buffer, static_cast<size_t>(got));
    close(result[0]);
    EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0) << "the other user could not even connect";
  }));
  EXPECT_EQ(reply, "");
  EXPECT_EQ(activations_, 0);
}

}  // namespace

int main(int argc, char** argv) {
  QCoreApplication app(argc, argv);
  testing::InitGoogleTest(&argc, argv);
  return RUN_ALL_TESTS();
}
