#include "platform/process_exit.h"

#include <unistd.h>

#include <cstdio>

#include "base/log.h"

namespace platform {

void EndProcessNow(int exit_code) {
  LogClose();
  std::fflush(nullptr);
  ::_exit(exit_code);
}

}  // namespace platform
