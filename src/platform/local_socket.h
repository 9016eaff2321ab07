// AF_UNIX stream sockets between processes of one user: the listening end made for the user only, a
// connection that checks who answers before anything is sent, and the kernel's word on who a peer is.
// Plain descriptors, no Qt; the caller owns and closes what it gets.
#pragma once

#include <sys/types.h>

#include <cstddef>
#include <filesystem>
#include <string>
#include <string_view>

namespace platform {

// The uid of the process at the other end of a connected socket, as the kernel recorded it when the
// connection was made (SO_PEERCRED). False when the kernel does not say.
bool PeerUid(int fd, uid_t& uid);
// The peer runs as `user`.
bool PeerIsUser(int fd, uid_t user);

// A non-blocking listening socket at `path`, replacing whatever file is there (the caller holds the
// right to that name), with the file's mode 0600. -1 on failure, with the reason in `error`.
int ListenLocal(const std::filesystem::path& path, std::string& error);

enum class LocalConnect {
  kConnected,     // fd is connected to a process of this user
  kNotListening,  // no socket file, a file that is no socket, nobody accepting, or no answer in time
  kNotOurs,       // the file or the process behind it belongs to another user: nothing was sent
};
// Connects to `path` within timeout_ms: the file must be a socket of this user, and the process that
// listens must run as this user. On kConnected the caller owns fd (blocking, close-on-exec).
LocalConnect ConnectLocal(const std::filesystem::path& path, int timeout_ms, int& fd);

// Writes all of bytes within timeout_ms. False when the peer went away or was too slow.
bool SendAll(int fd, std::string_view bytes, int timeout_ms);

enum class ReadEnd {
  kClosed,    // the peer closed its end: bytes holds everything it sent
  kTimedOut,  // nothing more for timeout_ms, or the whole wait took longer than that
  kTooLong,   // more than max_bytes arrived
  kFailed,    // the connection broke
};
// Reads until the peer closes, at most max_bytes, within timeout_ms in all.
ReadEnd ReadUntilClosed(int fd, size_t max_bytes, int timeout_ms, std::string& bytes);

}  // namespace platform
