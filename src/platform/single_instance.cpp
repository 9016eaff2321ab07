#include "platform/single_instance.h"

#include <fcntl.h>
#include <sys/file.h>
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
  if (fd < 0) return Claim::kError;
  if (::flock(fd, LOCK_EX | LOCK_NB) != 0) {
    int error = errno;
    ::close(fd);
    return error == EWOULDBLOCK ? Claim::kOtherRunning : Claim::kError;
  }
  lock_fd_ = fd;
  return Claim::kFirst;
}

bool SingleInstance::ActivateFirst(int timeout_ms) {
  QLocalSocket socket;
  socket.connectToServer(ToQString(SocketFile()));
  if (!socket.waitForConnected(timeout_ms)) return false;
  socket.write(kActivateRequest);
  if (!socket.waitForBytesWritten(timeout_ms)) return false;
  // The answer tells us the first instance took the request, not merely that the kernel queued it.
  while (!socket.canReadLine()) {
    if (!socket.waitForReadyRead(timeout_ms)) return false;
  }
  return socket.readLine() == kActivateReply;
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
    case SingleInstance::Claim::kOtherRunning:
      break;
  }
  if (!instance.ActivateFirst(timeout_ms)) return InstanceDecision::kEndNotListening;
  Log(kLogInfo, "SetForegroundWindow");
  return InstanceDecision::kEndActivated;
}

}  // namespace platform
