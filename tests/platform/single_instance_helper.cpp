// A process that runs the start-up's single-instance step, so tests can start two of them.
//   single_instance_helper start NAME     claim; if first: print "first", listen, print "listening",
//                                         then print "activated" for each request and exit after one
//   single_instance_helper hold NAME      claim; if first: print "first" and wait (never listens)
// When the step says to end, prints "end-activated" or "end-not-listening" and exits 0.
// The lock and socket folder is $XDG_RUNTIME_DIR (the tests set it).
#include <QCoreApplication>
#include <QTimer>
#include <cstdio>
#include <cstring>

#include "platform/single_instance.h"

int main(int argc, char** argv) {
  if (argc != 3) return 2;
  QCoreApplication app(argc, argv);
  platform::SingleInstance instance(argv[2], "/nonexistent-fallback");
  switch (platform::ClaimOrActivate(instance, 2000)) {
    case platform::InstanceDecision::kEndActivated:
      std::printf("end-activated\n");
      return 0;
    case platform::InstanceDecision::kEndNotListening:
      std::printf("end-not-listening\n");
      return 0;
    case platform::InstanceDecision::kRunAsFirst:
      break;
  }
  std::printf("first\n");
  std::fflush(stdout);
  if (std::strcmp(argv[1], "start") == 0) {
    if (!instance.Listen([] {
          std::printf("activated\n");
          std::fflush(stdout);
          QTimer::singleShot(50, [] { QCoreApplication::quit(); });
        }))
      return 3;
    std::printf("listening\n");
    std::fflush(stdout);
  }
  QTimer::singleShot(20000, [] { QCoreApplication::exit(4); });  // never outlive a broken test
  return app.exec();
}
