// KDE Plasma: the files its mouse settings module writes (kcminputrc for the pointer, kdeglobals for
// the wheel and the double-click time), edited in place so that every other line stays as it was, and
// the two D-Bus signals the module sends so that running applications and the session re-read them.
#include <QByteArrayList>
#include <QDBusConnection>
#include <QDBusMessage>
#include <QDBusMetaType>
#include <QHash>
#include <QString>
#include <QVariant>
#include <algorithm>
#include <cmath>
#include <cstdio>
#include <mutex>
#include <optional>
#include <string>
#include <string_view>

#include "base/files.h"
#include "base/log.h"
#include "base/text.h"
#include "platform/pointer_settings.h"

namespace platform {

namespace {

constexpr char kInputFile[] = "kcminputrc";
constexpr char kGlobalsFile[] = "kdeglobals";
constexpr char kMouseGroup[] = "Mouse";
constexpr char kGlobalGroup[] = "KDE";
constexpr char kSpeedKey[] = "XLbInptPointerAcceleration";
constexpr char kFlatKey[] = "XLbInptAccelProfileFlat";
constexpr char kWheelKey[] = "WheelScrollLines";
constexpr char kDoubleClickKey[] = "DoubleClickInterval";
constexpr size_t kMaxFileBytes = 1 << 20;

// KGlobalSettings' change type "settings" with the category "mouse".
constexpr int kSettingsChanged = 3;
constexpr int kMouseCategory = 0;

struct Line {
  size_t begin, end;  // of the line, without its line break
};

// Calls fn(line, group, key, value) for each key line; returns false from fn to stop.
template <class Fn>
void ForEachKey(std::string_view content, Fn fn) {
  std::string group;
  size_t pos = 0;
  while (pos <= content.size()) {
    size_t next = content.find('\n', pos);
    if (next == std::string_view::npos) next = content.size();
    std::string_view text = TrimBlanks(content.substr(pos, next - pos));
    if (!text.empty() && text.front() == '[') {
      size_t close = text.find(']');
      group = close == std::string_view::npos ? std::string() : std::string(text.substr(1, close - 1));
      // "[A][B]" is a nested group, never the plain group A.
      if (close != std::string_view::npos && close + 1 < text.size()) group = "\n";  // matches no group name
      fn(Line{pos, next}, group, std::string_view(), std::string_view(), true);
    } else if (!text.empty() && text.front() != '#') {
      size_t equals = text.find('=');
      if (equals != std::string_view::npos) {
        std::string_view key = TrimBlanks(text.substr(0, equals));
        if (!fn(Line{pos, next}, group, key, TrimBlanks(text.substr(equals + 1)), false)) return;
      }
    }
    if (next == content.size()) break;
    pos = next + 1;
  }
}

std::optional<std::string> FindValue(std::string_view content, std::string_view group, std::string_view key) {
  std::optional<std::string> found;
  ForEachKey(content,
             [&](Line, const std::string& in, std::string_view k, std::string_view value, bool header) {
               if (header || in != group || k != key) return true;
               found = std::string(value);
               return false;
             });
  return found;
}

std::string SetValue(std::string content, std::string_view group, std::string_view key,
                     std::string_view value) {
  const std::string line = std::string(key) + "=" + std::string(value);
  std::optional<Line> existing;
  std::optional<size_t> group_end;  // where a new key of the group goes
  ForEachKey(content, [&](Line l, const std::string& in, std::string_view k, std::string_view, bool header) {
    if (header) {
      if (in == group) group_end = l.end;
      return true;
    }
    if (in != group) return true;
    group_end = l.end;
    if (k == key) {
      existing = l;
      return false;
    }
    return true;
  });
  if (existing) return content.replace(existing->begin, existing->end - existing->begin, line);
  if (group_end) return content.insert(*group_end, "\n" + line);
  if (!content.empty() && content.back() != '\n') content += '\n';
  if (!content.empty()) content += '\n';
  return content + "[" + std::string(group) + "]\n" + line + "\n";
}

class KdePointerSettings : public PointerSettings {
 public:
  KdePointerSettings(std::filesystem::path config_home, bool notify)
      : folder_(std::move(config_home)), notify_(notify) {}

  std::string Desktop() const override { return "KDE Plasma"; }
  bool Supports(PointerOption option) const override { return option != PointerOption::kPageScroll; }

  PointerState Read() override {
    std::lock_guard lock(mutex_);
    PointerState state;
    const std::string input = Content(kInputFile);
    const std::string globals = Content(kGlobalsFile);
    // Plasma's own defaults where a key was never written.
    std::optional<std::string> speed = FindValue(input, kMouseGroup, kSpeedKey);
    state.speed = speed ? SpeedFromUnitScale(std::strtod(speed->c_str(), nullptr)) : kDefaultPointerSpeed;
    std::optional<std::string> flat = FindValue(input, kMouseGroup, kFlatKey);
    state.precision = !(flat && *flat == "true");
    std::optional<std::string> lines = FindValue(globals, kGlobalGroup, kWheelKey);
    state.wheel_lines = std::clamp(lines ? AtoI(*lines) : 3, kMinWheelLines, kMaxWheelLines);
    std::optional<std::string> interval = FindValue(globals, kGlobalGroup, kDoubleClickKey);
    state.double_click_ms = interval && AtoI(*interval) > 0 ? AtoI(*interval) : 400;
    return state;
  }

  bool SetSpeed(int speed) override {
    char text[32];
    std::snprintf(text, sizeof text, "%.3f", SpeedToUnitScale(speed));
    return Write(kInputFile, kMouseGroup, kSpeedKey, text);
  }

  bool SetPrecision(bool on) override {
    return Write(kInputFile, kMouseGroup, kFlatKey, on ? "false" : "true");
  }

  bool SetWheelLines(int lines) override {
    if (lines == kWheelPageScroll) return false;  // Plasma scrolls by lines only
    lines = std::clamp(lines, kMinWheelLines, kMaxWheelLines);
    return Write(kGlobalsFile, kGlobalGroup, kWheelKey, std::to_string(lines));
  }

  bool SetDoubleClickTime(int milliseconds) override {
    if (milliseconds <= 0) return false;
    return Write(kGlobalsFile, kGlobalGroup, kDoubleClickKey, std::to_string(milliseconds));
  }

 private:
  std::string Content(const char* file) const {
    std::string content;
    ReadFileBytes(folder_ / file, content, kMaxFileBytes);  // a missing file reads as empty
    return content;
  }

  bool Write(const char* file, const char* group, const char* key, const std::string& value) {
    std::lock_guard lock(mutex_);
    const std::filesystem::path path = folder_ / file;
    std::string content;
    std::error_code ec;
    if (std::filesystem::exists(path, ec) && !ReadFileBytes(path, content, kMaxFileBytes)) {
      Log(kLogWarn, "KDE: cannot read %s; left as it is", path.c_str());
      return false;  // never replace a file we could not read with one holding our key only
    }
    if (!CreateDirectoryTree(folder_) || !WriteFileAtomic(path, SetValue(content, group, key, value))) {
      Log(kLogWarn, "KDE: cannot write %s", path.c_str());
      return false;
    }
    if (notify_) Notify(file, group, key);
    return true;
  }

  static void Notify(const char* file, const char* group, const char* key) {
    static const bool registered = [] {
      qDBusRegisterMetaType<QHash<QString, QByteArrayList>>();
      return true;
    }();
    (void)registered;
    QDBusConnection bus = QDBusConnection::sessionBus();
    if (!bus.isConnected()) return;
    QDBusMessage global =
        QDBusMessage::createSignal("/KGlobalSettings", "org.kde.KGlobalSettings", "notifyChange");
    global << kSettingsChanged << kMouseCategory;
    bus.send(global);
    // The configuration watcher's signal: path = the file, argument = group -> changed keys.
    QHash<QString, QByteArrayList> changes;
    changes.insert(QString::fromLatin1(group), QByteArrayList{QByteArray(key)});
    QDBusMessage watcher = QDBusMessage::createSignal(QString::fromLatin1("/") + QString::fromLatin1(file),
                                                      "org.kde.kconfig.notify", "ConfigChanged");
    watcher << QVariant::fromValue(changes);
    bus.send(watcher);
  }

  std::mutex mutex_;
  std::filesystem::path folder_;
  bool notify_;
};

}  // namespace

std::unique_ptr<PointerSettings> MakeKdePointerSettings(const std::filesystem::path& config_home,
                                                        bool notify) {
  if (config_home.empty()) return nullptr;
  return std::make_unique<KdePointerSettings>(config_home, notify);
}

}  // namespace platform
