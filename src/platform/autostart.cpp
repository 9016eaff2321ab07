#include "platform/autostart.h"

#include <system_error>

#include "base/app_paths.h"
#include "base/files.h"
#include "base/log.h"
#include "platform/option_store_p.h"
#include "platform/xdg_paths.h"

namespace platform {

namespace {

std::filesystem::path RunningProgram() {
  std::error_code ec;
  std::filesystem::path exe = std::filesystem::read_symlink("/proc/self/exe", ec);
  return ec ? std::filesystem::path() : exe;
}

// A desktop entry value is one line; anything that would end it or start another key is escaped.
std::string EscapeValue(std::string_view text) {
  std::string out;
  for (char c : text) {
    switch (c) {
      case '\n':
        out += "\\n";
        break;
      case '\r':
        out += "\\r";
        break;
      case '\t':
        out += "\\t";
        break;
      default:
        out += c;
    }
  }
  return out;
}

}  // namespace

std::string QuoteExecArgument(std::string_view argument) {
  // Three layers, innermost first: inside double quotes the Exec rules reserve '"', '`', '$' and '\'
  // (each takes a backslash); '%' starts a field code, so it is doubled; and the whole is a string
  // value, in which each backslash is written twice and line breaks are escapes.
  std::string exec = "\"";
  for (char c : argument) {
    if (c == '"' || c == '`' || c == '$' || c == '\\') exec += '\\';
    exec += c;
    if (c == '%') exec += '%';
  }
  exec += '"';
  std::string value;
  for (char c : exec) value += c == '\\' ? std::string("\\\\") : std::string(1, c);
  return EscapeValue(value);
}

std::string AutostartEntryText(const std::filesystem::path& program, std::string_view name) {
  std::string text = "[Desktop Entry]\n";
  text += "Type=Application\n";
  text += "Name=" + EscapeValue(name) + "\n";
  text += "Exec=" + QuoteExecArgument(program.string()) + " -autorun\n";
  text += "Terminal=false\n";
  text += "X-GNOME-Autostart-enabled=true\n";
  return text;
}

Autostart& Autostart::Default() {
  static Autostart autostart;
  return autostart;
}

std::filesystem::path Autostart::EntryFile() const {
  if (entry_) return *entry_;
  return ConfigHome() / "autostart" / (internal::SafeFileComponent(ApplicationName()) + ".desktop");
}

bool Autostart::IsEnabled() const {
  std::error_code ec;
  return std::filesystem::is_regular_file(EntryFile(), ec);
}

bool Autostart::Enable() {
  const std::filesystem::path program = program_ ? *program_ : RunningProgram();
  if (program.empty() || !program.is_absolute()) {
    Log(kLogWarn, "autostart: the program's own path is unknown");
    return false;
  }
  const std::filesystem::path entry = EntryFile();
  if (!entry.is_absolute() || !CreateDirectoryTree(entry.parent_path()) ||
      !IsOwnPrivateFolder(entry.parent_path()) ||
      !WriteFileAtomic(entry, AutostartEntryText(program, ApplicationName()))) {
    Log(kLogWarn, "autostart: cannot write %s", entry.c_str());
    return false;
  }
  return true;
}

bool Autostart::Disable() {
  std::error_code ec;
  std::filesystem::remove(EntryFile(), ec);
  return !IsEnabled();
}

}  // namespace platform
