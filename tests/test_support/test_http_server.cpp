/*
 * Answers HTTP requests on a loopback socket from one background thread. The constructor binds the
 * socket and starts the thread, which accepts a client, reads its request header, looks up the
 * route and plays the chosen behaviour before taking the next client. The test's thread changes
 * routes and reads counts under the mutex that the server thread takes for its lookup. A byte in
 * the stop pipe ends the waits: it is never read, so the pipe stays readable for every later poll.
 */
#include "test_support/test_http_server.h"

#include <arpa/inet.h>
#include <netinet/in.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

#include <cstring>
#include <vector>

namespace {

// Waits until fd is readable or the stop pipe is; false when stopping.
bool WaitReadable(int fd, int stop_fd, int timeout_ms = -1) {
  pollfd fds[2] = {{fd, POLLIN, 0}, {stop_fd, POLLIN, 0}};
  // A timeout and a poll error also give false, so the caller gives up in those cases too.
  if (::poll(fds, 2, timeout_ms) <= 0) return false;
  return (fds[1].revents & POLLIN) == 0;
}

bool SendAll(int fd, const std::string& data) {
  size_t sent = 0;
  while (sent < data.size()) {
    // send may take only part of the data, hence the loop. MSG_NOSIGNAL turns a client that has
    // gone into an error return instead of a SIGPIPE that would end the test process.
    const ssize_t n = ::send(fd, data.data() + sent, data.size() - sent, MSG_NOSIGNAL);
    if (n <= 0) return false;
    sent += static_cast<size_t>(n);
  }
  return true;
}

const char* Reason(int status) {
  switch (status) {
    case 200:
      return "OK";
    case 302:
      return "Found";
    case 404:
      return "Not Found";
    default:
      return "Status";
  }
}

}  // namespace

TestHttpServer::TestHttpServer() {
  if (::pipe(stop_pipe_) != 0) return;
  listener_ = ::socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
  if (listener_ < 0) return;
  sockaddr_in address{};
  address.sin_family = AF_INET;
  address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
  address.sin_port = 0;  // a free port
  socklen_t length = sizeof address;
  // Port 0 lets the system choose, and getsockname then tells which port it was.
  if (::bind(listener_, reinterpret_cast<sockaddr*>(&address), sizeof address) != 0 ||
      ::listen(listener_, 16) != 0 ||
      ::getsockname(listener_, reinterpret_cast<sockaddr*>(&address), &length) != 0) {
    return;
  }
  // Set only after every step succeeded, and before the thread starts, so port() needs no lock.
  port_ = ntohs(address.sin_port);
  thread_ = std::thread([this] { Run(); });
}

TestHttpServer::~TestHttpServer() {
  if (stop_pipe_[1] >= 0) {
    const char byte = 1;
    [[maybe_unused]] ssize_t ignored = ::write(stop_pipe_[1], &byte, 1);
  }
  // The thread polls the listener and the pipe, so the descriptors are closed only after it has
  // ended.
  if (thread_.joinable()) thread_.join();
  if (listener_ >= 0) ::close(listener_);
  for (int fd : stop_pipe_) {
    if (fd >= 0) ::close(fd);
  }
}

std::string TestHttpServer::Url(const std::string& path) const {
  return "http://127.0.0.1:" + std::to_string(port_) + path;
}

void TestHttpServer::Serve(const std::string& path, Response response) {
  std::lock_guard lock(mutex_);
  routes_[path] = std::move(response);
}

void TestHttpServer::Remove(const std::string& path) {
  std::lock_guard lock(mutex_);
  routes_.erase(path);
}

int TestHttpServer::Requests(const std::string& path) const {
  std::lock_guard lock(mutex_);
  auto it = requests_.find(path);
  return it == requests_.end() ? 0 : it->second;
}

void TestHttpServer::Run() {
  while (WaitReadable(listener_, stop_pipe_[0])) {
    const int client = ::accept4(listener_, nullptr, nullptr, SOCK_CLOEXEC);
    if (client < 0) continue;
    Handle(client);
    ::close(client);
  }
}

void TestHttpServer::Handle(int client) {
  std::string request;
  char buffer[4096];
  // The blank line that ends the header may arrive split over two reads, so the whole text so far
  // is searched.
  while (request.find("\r\n\r\n") == std::string::npos) {
    if (!WaitReadable(client, stop_pipe_[0], 5000)) return;
    const ssize_t n = ::recv(client, buffer, sizeof buffer, 0);
    if (n <= 0) return;
    request.append(buffer, static_cast<size_t>(n));
  }
  // "GET /a HTTP/1.1" has spaces at 3 and 6, so the path is the 2 characters from 4: "/a". A query
  // string stays part of it.
  const size_t space = request.find(' ');
  const size_t second = request.find(' ', space + 1);
  const std::string path = request.substr(space + 1, second - space - 1);
  Response response{404, "not found"};
  {
    std::lock_guard lock(mutex_);
    // Counted before the lookup, so paths without a route count as well.
    ++requests_[path];
    auto it = routes_.find(path);
    // A copy, so the lock is not held while a slow answer is sent and Serve can replace the route
    // meanwhile.
    if (it != routes_.end()) response = it->second;
  }
  if (response.behaviour == Behaviour::kSilent) {
    // Until the client gives up (its read returns 0 here) or the server stops.
    while (WaitReadable(client, stop_pipe_[0])) {
      if (::recv(client, buffer, sizeof buffer, 0) <= 0) return;
    }
    return;
  }
  std::string head = "HTTP/1.1 " + std::to_string(response.status) + " " + Reason(response.status) + "\r\n";
  head += "Connection: close\r\n";
  if (!response.location.empty()) head += "Location: " + response.location + "\r\n";
  if (response.behaviour != Behaviour::kEndless && response.content_length) {
    head += "Content-Length: " + std::to_string(response.body.size()) + "\r\n";
  }
  head += "\r\n";
  if (!SendAll(client, head)) return;
  if (response.behaviour == Behaviour::kEndless) {
    const std::string block(64 * 1024, 'x');
    while (SendAll(client, block)) {
      pollfd fd{stop_pipe_[0], POLLIN, 0};
      // A zero timeout only looks at the stop pipe between blocks, without slowing the stream.
      if (::poll(&fd, 1, 0) > 0) return;
    }
    return;
  }
  if (response.behaviour == Behaviour::kTrickle) {
    for (char byte : response.body) {
      if (!SendAll(client, std::string(1, byte))) return;
      pollfd fd{stop_pipe_[0], POLLIN, 0};
      // The wait on the stop pipe doubles as the pause between bytes: a 20-byte body takes about 2
      // seconds, but stopping cuts it short.
      if (::poll(&fd, 1, 100) > 0) return;
    }
    ::shutdown(client, SHUT_WR);
    return;
  }
  SendAll(client, response.body);
  ::shutdown(client, SHUT_WR);
}
