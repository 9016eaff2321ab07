// Runs a piece of a test as a user whom file permissions bind. Root reads and writes through any mode,
// so a read-only file only shows itself to another user: as root, the body runs in a child process that
// became "nobody" (after the folders it needs were given to it); otherwise it runs here.
#pragma once

#include <grp.h>
#include <pwd.h>
#include <sys/types.h>
#include <sys/wait.h>
#include <unistd.h>

#include <filesystem>
#include <functional>
#include <system_error>
#include <vector>

#include <gtest/gtest.h>

// The uid and gid a root test switches to; false when the machine has no such user.
inline bool UnprivilegedIds(uid_t* uid, gid_t* gid) {
  const passwd* user = getpwnam("nobody");
  if (user == nullptr || user->pw_uid == 0) return false;
  *uid = user->pw_uid;
  *gid = user->pw_gid;
  return true;
}

// Runs body as an unprivileged user; `owned` are the folders (with what they hold) that user must own.
// Failures inside the body fail the test. Returns false when the switch is impossible: the caller skips.
inline bool RunUnprivileged(const std::vector<std::filesystem::path>& owned,
                            const std::function<void()>& body) {
  if (geteuid() != 0) {
    body();
    return true;
  }
  uid_t uid = 0;
  gid_t gid = 0;
  if (!UnprivilegedIds(&uid, &gid)) return false;
  for (const std::filesystem::path& folder : owned) {
    std::error_code ec;
    if (chown(folder.c_str(), uid, gid) != 0) return false;
    for (const auto& entry : std::filesystem::recursive_directory_iterator(folder, ec))
      if (chown(entry.path().c_str(), uid, gid) != 0) return false;
  }
  const pid_t child = fork();
  if (child < 0) return false;
  if (child == 0) {
    if (setgroups(0, nullptr) != 0 || setgid(gid) != 0 || setuid(uid) != 0) _exit(77);
    body();
    _exit(::testing::Test::HasFailure() ? 1 : 0);
  }
  int status = 0;
  waitpid(child, &status, 0);
  if (WIFEXITED(status) && WEXITSTATUS(status) == 77) return false;
  EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0) << "the unprivileged part failed (see above)";
  // Give the folders back, so that the test's own clean-up can remove them.
  for (const std::filesystem::path& folder : owned) {
    std::error_code ec;
    chown(folder.c_str(), 0, 0);
    for (const auto& entry : std::filesystem::recursive_directory_iterator(folder, ec))
      chown(entry.path().c_str(), 0, 0);
  }
  return true;
}
