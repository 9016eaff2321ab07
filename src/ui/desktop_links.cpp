#include "ui/desktop_links.h"

#include <QDesktopServices>
#include <QProcess>
#include <QStandardPaths>
#include <QString>
#include <QStringList>
#include <QUrl>

#include "base/log.h"

namespace {

QString ToQString(std::u16string_view text) {
  return QString::fromUtf16(text.data(), static_cast<qsizetype>(text.size()));
}

// Mouse settings panels of the common desktops, tried in this order: program and its arguments.
struct Panel {
  const char* program;
  QStringList arguments;
};

class SystemLinks : public DesktopLinks {
 public:
  bool OpenUrl(std::u16string_view url) override {
    if (!IsWebAddress(url)) {
      Log(kLogInfo, "not opened (not a web address)");
      return false;
    }
    return QDesktopServices::openUrl(QUrl(ToQString(url), QUrl::StrictMode));
  }

  bool OpenMouseSettings() override {
    const Panel panels[] = {
        {"gnome-control-center", {"mouse"}}, {"systemsettings", {"kcm_mouse"}},
        {"kcmshell6", {"kcm_mouse"}},        {"kcmshell5", {"mouse"}},
        {"xfce4-mouse-settings", {}},        {"mate-mouse-properties", {}},
        {"cinnamon-settings", {"mouse"}},    {"lxqt-config-input", {}},
    };
    for (const Panel& panel : panels) {
      QString path = QStandardPaths::findExecutable(QString::fromLatin1(panel.program));
      if (path.isEmpty()) continue;
      return QProcess::startDetached(path, panel.arguments);
    }
    Log(kLogInfo, "no mouse settings panel found on PATH");
    return false;
  }
};

}  // namespace

bool IsWebAddress(std::u16string_view url) {
  QUrl parsed(ToQString(url), QUrl::StrictMode);
  if (!parsed.isValid() || parsed.host().isEmpty()) return false;
  QString scheme = parsed.scheme().toLower();
  return scheme == QLatin1String("http") || scheme == QLatin1String("https");
}

DesktopLinks& DesktopLinks::System() {
  static SystemLinks links;
  return links;
}
