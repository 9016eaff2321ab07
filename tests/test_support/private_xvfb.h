// A private X server for one test: Xvfb on a display number it picks itself, ended with the object.
// Name() is empty when Xvfb is not installed or did not start (the test then skips).
#pragma once

#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <string>

extern char** environ;

class PrivateXvfb {
 public:
  PrivateXvfb() {
    if (access("/usr/bin/Xvfb", X_OK) != 0) return;
    int fds[2];
    if (pipe(fds) != 0) return;
    std::string fd_text = std::to_string(fds[1]);
    const char* args[] = {"Xvfb",         "-displayfd", fd_text.c_str(), "-screen", "0",
                          "1600x1000x24", "-nolisten",  "tcp",           nullptr};
    if (posix_spawn(&pid_, "/usr/bin/Xvfb", nullptr, nullptr, const_cast<char**>(args), environ) != 0)
      pid_ = 0;
    close(fds[1]);
    std::string number;
    char c = 0;
    while (pid_ && read(fds[0], &c, 1) == 1 && c != '\n') number.push_back(c);
    close(fds[0]);
    if (!number.empty()) name_ = ":" + number;
  }
  ~PrivateXvfb() {
    if (pid_) {
      kill(pid_, SIGTERM);
      waitpid(pid_, nullptr, 0);
    }
  }
  PrivateXvfb(const PrivateXvfb&) = delete;
  PrivateXvfb& operator=(const PrivateXvfb&) = delete;
  const std::string& Name() const { return name_; }

 private:
  pid_t pid_ = 0;
  std::string name_;
};
