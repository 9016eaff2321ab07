// One running instance per user and application name.
//
// The first instance holds an exclusive flock on "<name>.lock" for its whole life and, once its main
// window is ready, listens on the local socket "<name>.socket"; both live in $XDG_RUNTIME_DIR (fallback:
// the folder given to the constructor, normally the data folder). A later start finds the lock taken,
// connects to the socket and asks the first instance to show its window. A lock whose owner died is
// released by the kernel, so a stale file never blocks a start; a stale socket file is replaced by the
// next owner of the lock.
//
// Only the user's own processes can connect (the folder is private and the socket is created for the
// user only). A connection carries one request line; anything else is ignored.
//
// Not thread-safe; use it on the main thread. Listen() needs a QCoreApplication and its event loop;
// the rest works without one.
#pragma once

#include <QObject>
#include <filesystem>
#include <functional>
#include <memory>
#include <string>

class QLocalServer;

namespace platform {

class SingleInstance : public QObject {
 public:
  enum class Claim {
    kFirst,         // this process owns the lock now
    kOtherRunning,  // another live process of this user holds it
    kError,         // the lock file could not be opened; the caller decides (start-up runs on)
    kNotOurs,       // the lock file is a symlink or belongs to another user: no instance of ours
  };

  // name: the application name (made safe as a file name). fallback_folder: used when
  // $XDG_RUNTIME_DIR is unset or not an absolute path; created when missing.
  SingleInstance(const std::string& name, const std::filesystem::path& fallback_folder);
  ~SingleInstance() override;

  // Takes the lock without waiting. The descriptor is kept open, and not inherited by children.
  Claim TryClaim();

  enum class Activation {
    kActivated,     // the first instance took the request
    kNotListening,  // nobody listens (the first is still starting up) or it did not answer
    kNotOurs,       // the socket, or the process behind it, belongs to another user: nothing was sent
  };
  // Second instance: connects to the first one and asks it to show its window, waiting at most
  // timeout_ms for the first to confirm. The socket file must be a socket of this user, and the
  // process that accepts must run as this user (its credentials from the kernel), before anything is
  // sent.
  Activation ActivateFirst(int timeout_ms);

  // First instance: starts answering activation requests; on_activate runs on the thread of this
  // object for each request. False when the socket cannot be created.
  bool Listen(std::function<void()> on_activate);

  std::filesystem::path LockFile() const { return folder_ / (name_ + ".lock"); }
  std::filesystem::path SocketFile() const { return folder_ / (name_ + ".socket"); }

 private:
  void OnNewConnection();

  std::string name_;
  std::filesystem::path folder_;
  int lock_fd_ = -1;
  QLocalServer* server_ = nullptr;  // child of this object
  std::function<void()> on_activate_;
};

// The start-up step around SingleInstance.
enum class InstanceDecision {
  kRunAsFirst,      // carry on; this process holds the lock (or the lock could not be made at all)
  kEndActivated,    // another instance runs and was asked to show its window: end with code 0
  kEndNotListening  // another instance holds the lock but is still starting up: end with code 0
};
// Claims the lock; when another instance holds it, asks it to show its window (waiting at most
// timeout_ms) and logs "SetForegroundWindow" when it took the request. A lock or socket that is not
// this user's never ends the start: it runs as first, and the log says why.
InstanceDecision ClaimOrActivate(SingleInstance& instance, int timeout_ms);

}  // namespace platform
