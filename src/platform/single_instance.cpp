#include "platform/single_instance.h"

#include <fcntl.h>
#include <sys/file.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <unistd.h>

#include <QLocalServer>
#include <QLocalSocket>
#include <QTimer>
#include <cstdlib>

#include "base/files.h"
#include "base/log.h"
#include "platform/option_store_p.h"

namespace platform {
namespace {

constexpr char kActivateRequest[] = "activate\n";
constexpr char kActivateReply[] = "ok\n";
constexpr int kRequestTimeoutMs = 1000;

std::filesystem::path RuntimeFolder(const std::filesystem::path& fallback) {
  if (const char* runtime = std::getenv("XDG_RUNTIME_DIR"); runtime && *runtime == '/') return runtime;
  return fallback;
}

QString ToQString(const std::filesystem::path& path) {
  return QString::fromStdString(path.string());
}

}  // namespace

SingleInstance::SingleInstance(const std::string& name, const std::filesystem::path& fallback_folder)
    : name_(internal::SafeFileComponent(name)), folder_(RuntimeFolder(fallback_folder)) {}

SingleInstance::~SingleInstance() {
  if (server_) server_->close();  // removes the socket file while we still own the lock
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

SingleInstance::Activation SingleInstance::ActivateFirst(int timeout_ms) {
  struct stat info {};
  if (::lstat(SocketFile().c_str(), &info) != 0) return Activation::kNotListening;
  if (info.st_uid != ::geteuid()) return Activation::kNotOurs;
  if (!S_ISSOCK(info.st_mode)) return Activation::kNotListening;  // a left-over file of ours
  QLocalSocket socket;
  socket.connectToServer(ToQString(SocketFile()));
  if (!socket.waitForConnected(timeout_ms)) return Activation::kNotListening;
  // The file could be swapped between the look and the connect: ask the kernel who accepted.
  ucred peer{};
  socklen_t peer_length = sizeof peer;
  if (::getsockopt(static_cast<int>(socket.socketDescriptor()), SOL_SOCKET, SO_PEERCRED, &peer,
                   &peer_length) != 0 ||
      peer.uid != ::geteuid())
    return Activation::kNotOurs;
  socket.write(kActivateRequest);
  if (!socket.waitForBytesWritten(timeout_ms)) return Activation::kNotListening;
  // The answer tells us the first instance took the request, not merely that the kernel queued it.
  while (!socket.canReadLine()) {
    if (!socket.waitForReadyRead(timeout_ms)) return Activation::kNotListening;
  }
  return socket.readLine() == kActivateReply ? Activation::kActivated : Activation::kNotListening;
}

bool SingleInstance::Listen(std::function<void()> on_activate) {
  if (server_) return true;
  on_activate_ = std::move(on_activate);
  auto* server = new QLocalServer(this);
  server->setSocketOptions(QLocalServer::UserAccessOption);
  // Holding the lock means any socket file left here belongs to a dead owner.
  QLocalServer::removeServer(ToQString(SocketFile()));
  if (!server->listen(ToQString(SocketFile()))) {
    delete server;
    return false;
  }
  server_ = server;
  connect(server_, &QLocalServer::newConnection, this, &SingleInstance::OnNewConnection);
  return true;
}

void SingleInstance::OnNewConnection() {
  while (QLocalSocket* socket = server_->nextPendingConnection()) {
    connect(socket, &QLocalSocket::disconnected, socket, &QObject::deleteLater);
    connect(socket, &QLocalSocket::readyRead, this, [this, socket] {
      if (!socket->canReadLine()) {
        if (socket->bytesAvailable() > 64) socket->abort();  // not one of ours
        return;
      }
      bool request = socket->readLine(64) == kActivateRequest;
      if (request) {
        socket->write(kActivateReply);
        socket->flush();
      }
      socket->disconnectFromServer();
      if (request && on_activate_) on_activate_();
    });
    // A client that connects and never speaks must not hold a connection forever.
    QTimer::singleShot(kRequestTimeoutMs, socket, [socket] { socket->abort(); });
  }
}

InstanceDecision ClaimOrActivate(SingleInstance& instance, int timeout_ms) {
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
  switch (instance.ActivateFirst(timeout_ms)) {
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
  return InstanceDecision::kEndNotListening;
}

}  // namespace platform
