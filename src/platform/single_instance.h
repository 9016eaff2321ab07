// One running instance per user and application name.
//
// The first instance holds an exclusive flock on "<name>.lock" for its whole life and, once its main
// window is ready, listens on the local socket "<name>.socket"; both live in $XDG_RUNTIME_DIR (fallback:
// the folder given to the constructor, normally the data folder). A later start finds the lock taken,
// connects to the socket and asks the first instance to show its window. A lock whose owner died is
// released by the kernel, so a stale file never blocks a start; a stale socket file is replaced by the
// next owner of the lock.
//
// Only the user's own processes can connect (the folder is private, the socket is created for the user
// only, and each end asks the kernel who the other is). A connection carries one request
// (platform/instance_request.h): "activate" shows the window; "ctl" carries korvanectl's command, run
// by the first instance, which answers with an exit code and texts. Requests wait their turn, up to a
// bound (256); past it a request is answered at once with exit code 1, that the window is busy. A
// request is untrusted input: it is bounded in size and time (a peer that sends nothing or too slowly
// is dropped), and anything that is no request is refused.
//
// Not thread-safe; use it on the main thread. Listen() needs a QCoreApplication and its event loop
// (the socket is watched there and never blocks it); the rest works without one.
#pragma once

#include <QObject>
#include <filesystem>
#include <functional>
#include <map>
#include <memory>
#include <string>

#include "platform/instance_request.h"
#include "platform/local_socket.h"

class QSocketNotifier;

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

  // korvanectl: connects to the first instance (the checks of ActivateFirst) and keeps the connection
  // for Send. kNotListening at once when nobody listens; at most timeout_ms when nobody accepts.
  LocalConnect ConnectFirst(int timeout_ms);

  enum class Exchange {
    kAnswered,      // answer holds what the first instance said
    kNotConnected,  // no connection from ConnectFirst: nothing was sent
    kNotFramed,     // the request cannot be framed (too long, too many fields, a NUL byte): not sent
    kTimedOut,      // sent, but no answer within answer_timeout_ms
    kNoAnswer,      // sent, but the connection ended without an answer (the first instance ended?)
  };
  // Sends a request over the connection of ConnectFirst and waits until the first instance has
  // answered and closed, at most answer_timeout_ms; the connection is gone afterwards. Blocking; no
  // event loop.
  Exchange Send(const InstanceRequest& request, int answer_timeout_ms, InstanceAnswer& answer);

  // Answers one request; call it once, on the thread of this object. Harmless after the connection
  // went away.
  using Reply = std::function<void(const InstanceAnswer& answer)>;
  // First instance: starts answering requests; on_activate runs on the thread of this object for each
  // activation, on_ctl for each well-formed "ctl" request (without it those are refused). False when
  // the socket cannot be created.
  bool Listen(std::function<void()> on_activate,
              std::function<void(const InstanceRequest& request, Reply reply)> on_ctl = {});

  // The runtime folder the lock and the socket are in; other per-session files of the program may go
  // there too.
  const std::filesystem::path& Folder() const { return folder_; }
  std::filesystem::path LockFile() const { return folder_ / (name_ + ".lock"); }
  std::filesystem::path SocketFile() const { return folder_ / (name_ + ".socket"); }

 private:
  struct Connection;
  void OnNewConnection();
  void OnReadable(int id);
  void OnWritable(int id);
  void Dispatch(int id, const RequestParse& parse);
  // Queues the bytes and closes the connection once they are written (or after a time limit).
  void Answer(int id, std::string bytes);
  void Close(int id);

  std::string name_;
  std::filesystem::path folder_;
  int lock_fd_ = -1;
  int client_fd_ = -1;  // ConnectFirst's connection
  int listen_fd_ = -1;
  QSocketNotifier* listen_notifier_ = nullptr;  // child of this object
  std::map<int, std::unique_ptr<Connection>> connections_;
  size_t waiting_requests_ = 0;  // "ctl" requests handed to on_ctl and not answered yet
  int next_connection_ = 1;
  std::function<void()> on_activate_;
  std::function<void(const InstanceRequest&, Reply)> on_ctl_;
};

// The start-up step around SingleInstance.
enum class InstanceDecision {
  kRunAsFirst,      // carry on; this process holds the lock (or the lock could not be made at all)
  kEndActivated,    // another instance runs and was asked to show its window: end with code 0
  kEndNotListening  // another instance holds the lock but is still starting up: end with code 0
};
// Claims the lock; when another instance holds it, asks it to show its window and logs
// "SetForegroundWindow" when it took the request. While the holder shows no window (a window still
// starting, or korvanectl at work for a moment) it tries again, both the lock and the window, until
// timeout_ms have passed, then ends and logs why. A lock or socket that is not this user's never ends
// the start: it runs as first, and the log says why.
InstanceDecision ClaimOrActivate(SingleInstance& instance, int timeout_ms);

}  // namespace platform
