// A small HTTP/1.1 server on 127.0.0.1 that the update tests own: a free port each run, one connection
// at a time, each answered and closed. Besides plain answers it can stay silent (accept, never answer)
// or send forever, or trickle, so that the client's time limits are tried against a real socket.
#pragma once

#include <atomic>
#include <map>
#include <mutex>
#include <string>
#include <thread>

class TestHttpServer {
 public:
  enum class Behaviour {
    kAnswer,   // status, headers, body, close
    kSilent,   // reads the request and never answers
    kEndless,  // a 200 without a length, then bytes until the client goes
    kTrickle,  // the status and the body's length, then the body one byte each 100 ms
  };
  struct Response {
    Response() = default;
    Response(int response_status, std::string response_body, bool with_length = true,
             std::string response_location = {}, Behaviour response_behaviour = Behaviour::kAnswer)
        : status(response_status),
          body(std::move(response_body)),
          content_length(with_length),
          location(std::move(response_location)),
          behaviour(response_behaviour) {}
    int status = 200;
    std::string body;
    bool content_length = true;  // false: no Content-Length; the body ends with the connection
    std::string location;        // a Location header when not empty
    Behaviour behaviour = Behaviour::kAnswer;
  };

  TestHttpServer();  // listening on return; port() == 0 when that failed
  ~TestHttpServer();
  TestHttpServer(const TestHttpServer&) = delete;
  TestHttpServer& operator=(const TestHttpServer&) = delete;

  int port() const { return port_; }
  // "http://127.0.0.1:<port>" + path.
  std::string Url(const std::string& path) const;
  // What a GET of path gets; a path without one gets a 404.
  void Serve(const std::string& path, Response response);
  void Serve(const std::string& path, std::string body) { Serve(path, Response{200, std::move(body)}); }
  void Remove(const std::string& path);
  // GETs of path so far.
  int Requests(const std::string& path) const;

 private:
  void Run();
  void Handle(int client);

  int listener_ = -1;
  int stop_pipe_[2] = {-1, -1};
  int port_ = 0;
  mutable std::mutex mutex_;
  std::map<std::string, Response> routes_;
  std::map<std::string, int> requests_;
  std::thread thread_;
};
