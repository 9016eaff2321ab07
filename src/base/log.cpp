#include "base/log.h"

#include <fcntl.h>
#include <unistd.h>

#include <atomic>
#include <chrono>
#include <cstdarg>
#include <cstdio>
#include <ctime>
#include <mutex>

#include "base/text.h"

namespace {
std::mutex g_sink_mutex;
FILE* g_sink = nullptr;  // guarded by g_sink_mutex
std::atomic<bool> g_enabled{false};

std::string Timestamp() {
  using namespace std::chrono;
  auto now = system_clock::now();
  std::time_t seconds = system_clock::to_time_t(now);
  int millis = static_cast<int>(duration_cast<milliseconds>(now.time_since_epoch()).count() % 1000);
  std::tm parts{};
  localtime_r(&seconds, &parts);
  char text[32];
  std::strftime(text, sizeof text, "%Y-%m-%d %H:%M:%S", &parts);
  return Format("%s.%03d", text, millis);
}
}  // namespace

const char* LogLevelName(int level) {
  static const char* const kNames[] = {"Trace", "Debug", "Info", "Warn", "Error", "Fatal"};
  if (level >= 0 && level <= 5) return kNames[level];
  return "Level?";
}

void Log(int level, const char* format, ...) {
  if (!g_enabled.load(std::memory_order_relaxed)) return;
  va_list args;
  va_start(args, format);
  // Lines carry device ids, names and paths from outside: none of them may start a line of its own.
  std::string text = EscapeControlBytes(FormatV(format, args));
  va_end(args);
  std::string line = Format("%s [%s] %s\n", Timestamp().c_str(), LogLevelName(level), text.c_str());
  std::lock_guard lock(g_sink_mutex);
  if (g_sink) {
    std::fwrite(line.data(), 1, line.size(), g_sink);
    std::fflush(g_sink);  // a bug report needs the lines written before a crash
  }
}

bool LogOpenFile(const std::filesystem::path& file) {
  // Private: the log names files, devices and what failed.
  const int fd = ::open(file.c_str(), O_WRONLY | O_APPEND | O_CREAT | O_CLOEXEC, 0600);
  FILE* opened = fd >= 0 ? ::fdopen(fd, "a") : nullptr;
  if (fd >= 0 && opened == nullptr) ::close(fd);
  std::lock_guard lock(g_sink_mutex);
  if (g_sink) std::fclose(g_sink);
  g_sink = opened;
  g_enabled.store(opened != nullptr);
  return opened != nullptr;
}

void LogClose() {
  std::lock_guard lock(g_sink_mutex);
  g_enabled.store(false);
  if (g_sink) std::fclose(g_sink);
  g_sink = nullptr;
}
