#include "platform/single_instance.h"

#include <fcntl.h>
#include <sys/file.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <unistd.h>

#include <QPointer>
#include <QSocketNotifier>
#include <QTimer>
#include <algorithm>
#include <chrono>
#include <cstdlib>
#include <thread>

#include "base/files.h"
#include "base/log.h"
#include "platform/local_socket.h"
#include "platform/option_store_p.h"

namespace platform {
namespace {

// From the connection to the whole request: ours write it at once, so this only cuts off the idle.
constexpr int kRequestTimeoutMs = 2000;
// From the answer to its last byte read by the peer.
constexpr int kAnswerTimeoutMs = 10000;
// Tool requests taken and not yet answered: they wait their turn, and are answered in order. One past
// these is answered at once that the window is busy, so that a flood cannot pile up work.
constexpr size_t kMaxWaitingRequests = 256;
// Connections at once: the waiting requests and a few being read or answered. At the bound the window
// stops accepting until one ends; the rest wait in the kernel's queue, and their tools retry.
constexpr size_t kMaxConnections = kMaxWaitingRequests + 16;
constexpr int kRetryPauseMs = 100;

std::filesystem::path RuntimeFolder(const std::filesystem::path& fallback) {
  if (const char* runtime = std::getenv("XDG_RUNTIME_DIR"); runtime && *runtime == '/') return runtime;
  return fallback;
}

}  // namespace

struct SingleInstance::Connection {
  int fd = -1;
  std::string in;
  std::string out;
  size_t sent = 0;
  QSocketNotifier* read = nullptr;  // children of the instance, deleted later: they may be signalling
  QSocketNotifier* write = nullptr;
  QTimer* timer = nullptr;
};

SingleInstance::SingleInstance(const std::string& name, const std::filesystem::path& fallback_folder)
    : name_(internal::SafeFileComponent(name)), folder_(RuntimeFolder(fallback_folder)) {}

SingleInstance::~SingleInstance() {
  while (!connections_.empty()) Close(connections_.begin()->first);
  if (listen_fd_ >= 0) {
    ::close(listen_fd_);
    ::unlink(SocketFile().c_str());  // while we still own the lock
  }
  if (client_fd_ >= 0) ::close(client_fd_);
  if (lock_fd_ >= 0) ::close(lock_fd_);
}

SingleInstance::Claim SingleInstance::TryClaim() {
  if (lock_fd_ >= 0) return Claim::kFirst;
  CreateDirectoryTree(folder_);
  int fd = ::open(LockFile().c_str(), O_RDWR | O_CREAT | O_CLOEXEC | O_NOFOLLOW, 0600);
  if (fd < 0) return errno == ELOOP ? Claim::kNotOurs : Claim::kError;
  // Another user's file (a shared fallback folder) says nothing about our instances, and its owner
  // could hold it to keep us from starting.
  struct stat info {};
  if (::fstat(fd, &info) != 0 || info.st_uid != ::geteuid()) {
    ::close(fd);
    return Claim::kNotOurs;
  }
  if (::flock(fd, LOCK_EX | LOCK_NB) != 0) {
    int error = errno;
    ::close(fd);
    return error == EWOULDBLOCK ? Claim::kOtherRunning : Claim::kError;
  }
  lock_fd_ = fd;
  return Claim::kFirst;
}

LocalConnect SingleInstance::ConnectFirst(int timeout_ms) {
  if (client_fd_ >= 0) ::close(client_fd_);
  client_fd_ = -1;
  return ConnectLocal(SocketFile(), timeout_ms, client_fd_);
}

SingleInstance::Activation SingleInstance::ActivateFirst(int timeout_ms) {
  switch (ConnectFirst(timeout_ms)) {
    case LocalConnect::kConnected:
      break;
    case LocalConnect::kNotOurs:
      return Activation::kNotOurs;
    case LocalConnect::kNotListening:
      return Activation::kNotListening;
  }
  // The answer tells us the first instance took the request, not merely that the kernel queued it.
  std::string reply;
  const bool sent = SendAll(client_fd_, EncodeRequest({kActivateVerb, {}}), timeout_ms);
  const ReadEnd end = sent ? ReadUntilClosed(client_fd_, 64, timeout_ms, reply) : ReadEnd::kFailed;
  ::close(client_fd_);
  client_fd_ = -1;
  // A peer that closes with our bytes unread resets the connection; what it wrote before still counts.
  const bool answered = end == ReadEnd::kClosed || end == ReadEnd::kFailed;
  return answered && reply == kActivateReply ? Activation::kActivated : Activation::kNotListening;
}

SingleInstance::Exchange SingleInstance::Send(const InstanceRequest& request, int answer_timeout_ms,
                                              InstanceAnswer& answer) {
  if (client_fd_ < 0) return Exchange::kNotConnected;
  const int fd = client_fd_;
  client_fd_ = -1;
  const std::string bytes = EncodeRequest(request);
  if (bytes.empty()) {
    ::close(fd);
    return Exchange::kNotFramed;
  }
  std::string reply;
  const bool sent = SendAll(fd, bytes, kRequestTimeoutMs);
  const ReadEnd end =
      sent ? ReadUntilClosed(fd, kMaxAnswerBytes, answer_timeout_ms, reply) : ReadEnd::kFailed;
  ::close(fd);
  if (end == ReadEnd::kTimedOut) return Exchange::kTimedOut;
  if (end == ReadEnd::kTooLong || !ParseAnswer(reply, answer)) return Exchange::kNoAnswer;
  return Exchange::kAnswered;
}

bool SingleInstance::Listen(std::function<void()> on_activate,
                            std::function<void(const InstanceRequest&, Reply)> on_ctl) {
  if (listen_fd_ >= 0) return true;
  // Holding the lock means any socket file left here belongs to a dead owner.
  std::string error;
  listen_fd_ = ListenLocal(SocketFile(), error);
  if (listen_fd_ < 0) {
    Log(kLogWarn, "single instance: cannot listen on %s: %s", SocketFile().c_str(), error.c_str());
    return false;
  }
  on_activate_ = std::move(on_activate);
  on_ctl_ = std::move(on_ctl);
  listen_notifier_ = new QSocketNotifier(listen_fd_, QSocketNotifier::Read, this);
  connect(listen_notifier_, &QSocketNotifier::activated, this, &SingleInstance::OnNewConnection);
  return true;
}

void SingleInstance::OnNewConnection() {
  for (;;) {
    const int fd = ::accept4(listen_fd_, nullptr, nullptr, SOCK_NONBLOCK | SOCK_CLOEXEC);
    if (fd < 0) return;  // nothing more waiting (or the peer gave up already)
    uid_t uid = 0;
    if (!PeerUid(fd, uid) || uid != ::geteuid()) {
      Log(kLogWarn, "single instance: ignored a connection of uid %d", PeerUid(fd, uid) ? int(uid) : -1);
      ::close(fd);
      continue;
    }
    const int id = next_connection_++;
    auto connection = std::make_unique<Connection>();
    connection->fd = fd;
    connection->read = new QSocketNotifier(fd, QSocketNotifier::Read, this);
    connect(connection->read, &QSocketNotifier::activated, this, [this, id] { OnReadable(id); });
    // A client that connects and never speaks, or dribbles, must not hold a connection for long.
    connection->timer = new QTimer(this);
    connection->timer->setSingleShot(true);
    connect(connection->timer, &QTimer::timeout, this, [this, id] {
      Log(kLogInfo, "single instance: a connection timed out");
      Close(id);
    });
    connection->timer->start(kRequestTimeoutMs);
    connections_[id] = std::move(connection);
    if (connections_.size() >= kMaxConnections) {
      listen_notifier_->setEnabled(false);  // Close takes up accepting again
      return;
    }
  }
}

void SingleInstance::OnReadable(int id) {
  auto it = connections_.find(id);
  if (it == connections_.end()) return;
  Connection& connection = *it->second;
  char buffer[4096];
  bool closed = false;
  // Never more than one byte past the limit: that is enough to know the request is too long.
  while (connection.in.size() <= kMaxRequestBytes) {
    const size_t room = std::min(sizeof buffer, kMaxRequestBytes + 1 - connection.in.size());
    const ssize_t got = ::recv(connection.fd, buffer, room, MSG_DONTWAIT);
    if (got > 0) {
      connection.in.append(buffer, static_cast<size_t>(got));
      continue;
    }
    if (got == 0 || (errno != EAGAIN && errno != EINTR)) closed = true;
    if (got == 0 || errno != EINTR) break;
  }
  const RequestParse parse = ParseRequest(connection.in);
  if (parse.status == ParseStatus::kIncomplete) {
    if (closed) Close(id);  // it hung up half-way: nobody to answer
    return;
  }
  connection.read->setEnabled(false);  // one request per connection: read no further
  Dispatch(id, parse);
}

void SingleInstance::Dispatch(int id, const RequestParse& parse) {
  if (parse.status == ParseStatus::kBad || (parse.request.verb == kCtlVerb && !on_ctl_)) {
    const std::string why = parse.status == ParseStatus::kBad ? parse.error : "no such request here";
    Log(kLogWarn, "single instance: refused a request: %s", why.c_str());
    Answer(id, EncodeAnswer({2, "", name_ + ": the request was refused: " + why + "\n"}));
    return;
  }
  if (parse.request.verb == kActivateVerb) {
    Answer(id, kActivateReply);
    if (on_activate_) on_activate_();
    return;
  }
  if (waiting_requests_ >= kMaxWaitingRequests) {
    Log(kLogWarn, "single instance: %zu requests wait already; one answered busy", waiting_requests_);
    Answer(id, EncodeAnswer({1, "",
                             name_ + ": the window is busy: " + std::to_string(kMaxWaitingRequests) +
                                 " requests wait already; try again in a moment\n"}));
    return;
  }
  // The command may take long (a firmware update): no time limit until it answers.
  connections_[id]->timer->stop();
  ++waiting_requests_;
  QPointer<SingleInstance> self(this);
  on_ctl_(parse.request, [self, id](const InstanceAnswer& answer) {
    if (!self) return;
    --self->waiting_requests_;
    self->Answer(id, EncodeAnswer(answer));
  });
}

void SingleInstance::Answer(int id, std::string bytes) {
  auto it = connections_.find(id);
  if (it == connections_.end() || it->second->write) return;  // gone, or answered already
  Connection& connection = *it->second;
  connection.out = std::move(bytes);
  connection.write = new QSocketNotifier(connection.fd, QSocketNotifier::Write, this);
  connect(connection.write, &QSocketNotifier::activated, this, [this, id] { OnWritable(id); });
  connection.timer->start(kAnswerTimeoutMs);
  OnWritable(id);
}

void SingleInstance::OnWritable(int id) {
  auto it = connections_.find(id);
  if (it == connections_.end()) return;
  Connection& connection = *it->second;
  while (connection.sent < connection.out.size()) {
    const ssize_t sent = ::send(connection.fd, connection.out.data() + connection.sent,
                                connection.out.size() - connection.sent, MSG_NOSIGNAL | MSG_DONTWAIT);
    if (sent > 0) {
      connection.sent += static_cast<size_t>(sent);
    } else if (sent < 0 && errno == EINTR) {
      continue;
    } else if (sent < 0 && errno == EAGAIN) {
      return;  // the notifier calls again when the peer has read
    } else {
      break;  // the peer went away
    }
  }
  Close(id);
}

void SingleInstance::Close(int id) {
  auto it = connections_.find(id);
  if (it == connections_.end()) return;
  std::unique_ptr<Connection> connection = std::move(it->second);
  connections_.erase(it);
  for (QObject* part :
       std::initializer_list<QObject*>{connection->read, connection->write, connection->timer}) {
    if (!part) continue;
    if (auto* notifier = qobject_cast<QSocketNotifier*>(part)) notifier->setEnabled(false);
    if (auto* timer = qobject_cast<QTimer*>(part)) timer->stop();
    part->disconnect(this);
    part->deleteLater();
  }
  ::close(connection->fd);
  if (listen_notifier_ && connections_.size() < kMaxConnections) listen_notifier_->setEnabled(true);
}

InstanceDecision ClaimOrActivate(SingleInstance& instance, int timeout_ms) {
  const auto deadline = std::chrono::steady_clock::now() + std::chrono::milliseconds(timeout_ms);
  auto remaining_ms = [&deadline] {
    const auto left =
        std::chrono::duration_cast<std::chrono::milliseconds>(deadline - std::chrono::steady_clock::now());
    return std::max(0, static_cast<int>(left.count()));
  };
  for (;;) {
    switch (instance.TryClaim()) {
      case SingleInstance::Claim::kFirst:
        return InstanceDecision::kRunAsFirst;
      case SingleInstance::Claim::kError:
        // Refusing to start because a lock file cannot be made would lock the user out for good.
        Log(kLogWarn, "single instance: cannot open %s", instance.LockFile().c_str());
        return InstanceDecision::kRunAsFirst;
      case SingleInstance::Claim::kNotOurs:
        Log(kLogWarn, "single instance: %s is a link or another user's file, not our lock; starting",
            instance.LockFile().c_str());
        return InstanceDecision::kRunAsFirst;
      case SingleInstance::Claim::kOtherRunning:
        break;
    }
    switch (instance.ActivateFirst(std::max(1, remaining_ms()))) {
      case SingleInstance::Activation::kActivated:
        Log(kLogInfo, "SetForegroundWindow");
        return InstanceDecision::kEndActivated;
      case SingleInstance::Activation::kNotOurs:
        Log(kLogWarn, "single instance: %s is not served by this user's instance; starting",
            instance.SocketFile().c_str());
        return InstanceDecision::kRunAsFirst;
      case SingleInstance::Activation::kNotListening:
        break;
    }
    // The holder shows no window: one still starting, or korvanectl, which is usually done in a moment.
    if (remaining_ms() == 0) break;
    std::this_thread::sleep_for(std::chrono::milliseconds(std::min(kRetryPauseMs, remaining_ms())));
  }
  Log(kLogInfo, "single instance: another program holds %s and shows no window; ending",
      instance.LockFile().c_str());
  return InstanceDecision::kEndNotListening;
}

}  // namespace platform
