#include "dui/first_frame_report_p.h"

#include <unistd.h>
#include <QCoreApplication>
#include <QEvent>
#include <QObject>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <ctime>

namespace DUI::internal {
namespace {

long long NowNs(clockid_t clock) {
  timespec t{};
  clock_gettime(clock, &t);
  return static_cast<long long>(t.tv_sec) * 1000000000LL + t.tv_nsec;
}

// Process age from the kernel's start time (clock ticks since boot, field 22 of /proc/self/stat); -1
// when it cannot be read. Only tick resolution (usually 10 ms), but it includes the exec and the
// dynamic loader, which no clock inside main can see.
double MsSinceProcessStart() {
  std::FILE* file = std::fopen("/proc/self/stat", "r");
  if (!file) return -1;
  char buffer[1024];
  const size_t n = std::fread(buffer, 1, sizeof buffer - 1, file);
  std::fclose(file);
  buffer[n] = '\0';
  // The command name may hold spaces and parentheses: the fields start after the last ')'.
  const char* p = std::strrchr(buffer, ')');
  if (!p) return -1;
  p += 2;  // ") " then field 3 (state)
  for (int field = 3; field < 22 && *p; ++field) {
    p = std::strchr(p, ' ');
    if (!p) return -1;
    ++p;
  }
  const double start_ticks = std::strtod(p, nullptr);
  const double ticks_per_second = static_cast<double>(sysconf(_SC_CLK_TCK));
  if (ticks_per_second <= 0) return -1;
  return static_cast<double>(NowNs(CLOCK_BOOTTIME)) / 1e6 - start_ticks * 1000.0 / ticks_per_second;
}

long StatusKib(const char* key) {
  std::FILE* file = std::fopen("/proc/self/status", "r");
  if (!file) return -1;
  char line[256];
  long value = -1;
  const size_t key_length = std::strlen(key);
  while (std::fgets(line, sizeof line, file)) {
    if (std::strncmp(line, key, key_length) == 0 && line[key_length] == ':') {
      value = std::strtol(line + key_length + 1, nullptr, 10);
      break;
    }
  }
  std::fclose(file);
  return value;
}

void Report() {
  const long long mono_ns = NowNs(CLOCK_MONOTONIC);
  const double ms = MsSinceProcessStart();
  std::printf("first-frame ms=%.1f mono_ns=%lld vmrss_kib=%ld vmhwm_kib=%ld\n", ms, mono_ns,
              StatusKib("VmRSS"), StatusKib("VmHWM"));
  std::fflush(stdout);
  if (std::getenv("KORVANE_QUIT_AFTER_FIRST_FRAME")) std::_Exit(0);
}

const QEvent::Type kReportEvent = static_cast<QEvent::Type>(QEvent::registerEventType());

class ReportReceiver : public QObject {
 public:
  bool event(QEvent* event) override {
    if (event->type() != kReportEvent) return QObject::event(event);
    Report();
    return true;
  }
};

}  // namespace

void NoteWindowPainted() {
  static const bool enabled = std::getenv("KORVANE_REPORT_FIRST_FRAME") != nullptr;
  static bool noted = false;
  if (!enabled || noted) return;
  noted = true;
  // Posted: it runs after the paint event returns, when the children are painted and the frame has
  // been flushed to the display; ahead of calls queued before it (a worker's results), whose time
  // belongs to the next frame.
  static ReportReceiver receiver;
  QCoreApplication::postEvent(&receiver, new QEvent(kReportEvent), Qt::HighEventPriority);
}

}  // namespace DUI::internal
