/*
 * Opens, checks and uses AF_UNIX stream sockets under deadlines. ListenLocal makes the server's
 * end, and ConnectLocal hands out a descriptor only after both the file and the listening process
 * proved to be the user's. SendAll and ReadUntilClosed then move the bytes. Each timed call fixes
 * one steady-clock deadline at its start, so retries and slow trickles share a single budget and
 * changes to the wall clock do not matter.
 */
#include "platform/local_socket.h"

#include <fcntl.h>
#include <poll.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/un.h>
#include <unistd.h>

#include <cerrno>
#include <chrono>
#include <cstring>

namespace platform {
namespace {

using Clock = std::chrono::steady_clock;

bool MakeAddress(const std::filesystem::path& path, sockaddr_un& address) {
  const std::string& name = path.native();
  address = {};
  address.sun_family = AF_UNIX;
  // The name needs room for its terminating null. An empty one would leave sun_path starting with
  // a null, which Linux reads as an abstract name and not as a file.
  if (name.empty() || name.size() >= sizeof address.sun_path) return false;
  std::memcpy(address.sun_path, name.c_str(), name.size() + 1);
  return true;
}

int RemainingMs(Clock::time_point deadline) {
  const auto left = std::chrono::duration_cast<std::chrono::milliseconds>(deadline - Clock::now()).count();
  // Never negative: poll takes a negative timeout as "wait forever", so a deadline already passed
  // has to become 0.
  return left > 0 ? static_cast<int>(left) : 0;
}

// Waits for `events` on fd until the deadline; false on a timeout or an error.
bool WaitFor(int fd, short events, Clock::time_point deadline) {
  for (;;) {
    pollfd entry{fd, events, 0};
    const int ready = ::poll(&entry, 1, RemainingMs(deadline));
    // An error or hang-up also counts as ready; the send or recv that follows tells which it was.
    if (ready > 0) return true;
    // After a signal the loop polls again with only the time that is left.
    if (ready == 0 || errno != EINTR) return false;
  }
}

bool SetBlocking(int fd, bool blocking) {
  const int flags = ::fcntl(fd, F_GETFL);
  if (flags < 0) return false;
  return ::fcntl(fd, F_SETFL, blocking ? flags & ~O_NONBLOCK : flags | O_NONBLOCK) == 0;
}

}  // namespace

bool PeerUid(int fd, uid_t& uid) {
  ucred peer{};
  socklen_t length = sizeof peer;
  if (::getsockopt(fd, SOL_SOCKET, SO_PEERCRED, &peer, &length) != 0 || length != sizeof peer) return false;
  uid = peer.uid;
  return true;
}

bool PeerIsUser(int fd, uid_t user) {
  uid_t uid = 0;
  return PeerUid(fd, uid) && uid == user;
}

int ListenLocal(const std::filesystem::path& path, std::string& error) {
  sockaddr_un address{};
  // Checked before the unlink below, so a path that cannot be used removes nothing.
  if (!MakeAddress(path, address)) {
    error = "the socket path is too long";
    return -1;
  }
  const int fd = ::socket(AF_UNIX, SOCK_STREAM | SOCK_NONBLOCK | SOCK_CLOEXEC, 0);
  if (fd < 0) {
    error = std::strerror(errno);
    return -1;
  }
  ::unlink(path.c_str());
  // Nobody can connect before listen(), so the mode is right before the first connection can be made.
  if (::bind(fd, reinterpret_cast<sockaddr*>(&address), sizeof address) != 0 ||
      ::chmod(path.c_str(), 0600) != 0 || ::listen(fd, 64) != 0) {
    // Read errno before the cleanup, since close and unlink may overwrite it.
    error = std::strerror(errno);
    ::close(fd);
    ::unlink(path.c_str());
    return -1;
  }
  return fd;
}

LocalConnect ConnectLocal(const std::filesystem::path& path, int timeout_ms, int& fd) {
  fd = -1;
  struct stat info {};
  // lstat looks at the name itself, so a symbolic link is judged as a link and not by the socket
  // it points to.
  if (::lstat(path.c_str(), &info) != 0) return LocalConnect::kNotListening;
  // The owner comes before the type: another user's plain file is kNotOurs, while ours is only
  // kNotListening.
  if (info.st_uid != ::geteuid()) return LocalConnect::kNotOurs;
  if (!S_ISSOCK(info.st_mode)) return LocalConnect::kNotListening;  // a left-over file of ours
  sockaddr_un address{};
  if (!MakeAddress(path, address)) return LocalConnect::kNotListening;
  const int socket = ::socket(AF_UNIX, SOCK_STREAM | SOCK_NONBLOCK | SOCK_CLOEXEC, 0);
  if (socket < 0) return LocalConnect::kNotListening;
  const Clock::time_point deadline = Clock::now() + std::chrono::milliseconds(timeout_ms);
  // Non-blocking: a listener whose queue is full (a hung window) refuses with EAGAIN instead of
  // holding us, and we try again until the timeout.
  while (::connect(socket, reinterpret_cast<sockaddr*>(&address), sizeof address) != 0) {
    // The time is checked after an attempt, so even a timeout of 0 tries to connect once.
    if ((errno != EAGAIN && errno != EINTR) || RemainingMs(deadline) == 0) {
      ::close(socket);
      return LocalConnect::kNotListening;
    }
    if (errno == EAGAIN) ::usleep(20 * 1000);
  }
  // The file could be swapped between the look and the connect: ask the kernel who listens.
  if (!PeerIsUser(socket, ::geteuid())) {
    ::close(socket);
    return LocalConnect::kNotOurs;
  }
  // The non-blocking mode was only for the connect loop; the caller is promised a blocking
  // descriptor.
  if (!SetBlocking(socket, true)) {
    ::close(socket);
    return LocalConnect::kNotListening;
  }
  fd = socket;
  return LocalConnect::kConnected;
}

bool SendAll(int fd, std::string_view bytes, int timeout_ms) {
  const Clock::time_point deadline = Clock::now() + std::chrono::milliseconds(timeout_ms);
  while (!bytes.empty()) {
    if (!WaitFor(fd, POLLOUT, deadline)) return false;
    // MSG_DONTWAIT keeps the deadline in force on a blocking descriptor, where a large send could
    // otherwise hang after poll said ready. MSG_NOSIGNAL turns a vanished peer into an error
    // instead of a SIGPIPE that would end the process.
    const ssize_t sent = ::send(fd, bytes.data(), bytes.size(), MSG_NOSIGNAL | MSG_DONTWAIT);
    if (sent < 0) {
      if (errno == EAGAIN || errno == EINTR) continue;
      return false;
    }
    // A send may take only part: if 4000 of 10000 bytes went out, the next round offers the
    // remaining 6000.
    bytes.remove_prefix(static_cast<size_t>(sent));
  }
  return true;
}

// Appends to bytes without clearing it, so what it already holds counts towards max_bytes. After
// any other end than kClosed, it keeps the part that did arrive.
ReadEnd ReadUntilClosed(int fd, size_t max_bytes, int timeout_ms, std::string& bytes) {
  const Clock::time_point deadline = Clock::now() + std::chrono::milliseconds(timeout_ms);
  char buffer[16384];
  for (;;) {
    if (!WaitFor(fd, POLLIN, deadline)) return ReadEnd::kTimedOut;
    const ssize_t got = ::recv(fd, buffer, sizeof buffer, MSG_DONTWAIT);
    if (got == 0) return ReadEnd::kClosed;
    if (got < 0) {
      if (errno == EAGAIN || errno == EINTR) continue;
      return ReadEnd::kFailed;
    }
    bytes.append(buffer, static_cast<size_t>(got));
    // Tested after the append: exactly max_bytes is still fine, and on kTooLong the string may
    // exceed the limit by up to one buffer.
    if (bytes.size() > max_bytes) return ReadEnd::kTooLong;
  }
}

}  // namespace platform
