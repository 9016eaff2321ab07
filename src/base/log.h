// Diagnostic log. Every call site passes a level and a printf-style line; without a sink the call is
// discarded at the cost of one atomic load. A sink (a file, opened by --log FILE or KORVANE_LOG) gets
// one line per call: "YYYY-MM-DD hh:mm:ss.mmm [Level] text", the text's control bytes escaped as "\xNN"
// (EscapeControlBytes). Safe to call from any thread; never fails.
#pragma once

#include <filesystem>

enum LogLevel { kLogTrace = 0, kLogDebug = 1, kLogInfo = 2, kLogWarn = 3, kLogError = 4, kLogFatal = 5 };

void Log(int level, const char* format, ...) __attribute__((format(printf, 2, 3)));

// "Trace", "Debug", "Info", "Warn", "Error", "Fatal"; "Level<n>" outside that range.
const char* LogLevelName(int level);

// Appends to the file from now on (creating it). False, and no sink, when it cannot be opened.
bool LogOpenFile(const std::filesystem::path& file);
// Flushes and closes the sink; later calls are discarded again.
void LogClose();
