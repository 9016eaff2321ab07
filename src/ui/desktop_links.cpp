/*
 * Hands web addresses to the desktop's browser and starts its mouse settings panel as a separate
 * program. OpenUrl passes on only what IsWebAddress accepts. Both panel methods go through
 * FindPanel, which looks the known programs up on PATH and prefers the one belonging to the
 * running desktop. No result is kept between calls.
 */
#include "ui/desktop_links.h"

#include <QDesktopServices>
#include <QProcess>
#include <QStandardPaths>
#include <QString>
#include <QStringList>
#include <QUrl>
#include <optional>

#include "base/log.h"

namespace {

QString ToQString(std::u16string_view text) {
  // The length is passed along because a view need not end in a zero.
  return QString::fromUtf16(text.data(), static_cast<qsizetype>(text.size()));
}

// Mouse settings panels of the common desktops, tried in this order: program and its arguments.
struct Panel {
  const char* program;
  QStringList arguments;
  const char* desktop;  // as XDG_CURRENT_DESKTOP names it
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
    std::optional<Found> panel = FindPanel();
    if (!panel) {
      Log(kLogInfo, "no mouse settings panel found on PATH");
      return false;
    }
    // Detached, so the panel can outlive this program.
    return QProcess::startDetached(panel->path, panel->arguments);
  }

  // This search and the one in OpenMouseSettings are separate, so opening can still fail after a
  // true answer here.
  bool HasMouseSettings() override { return FindPanel().has_value(); }

 private:
  struct Found {
    QString path;
    QStringList arguments;
  };

  // The running desktop's own panel first (a Plasma session may have GNOME's installed too), then the
  // first panel found on PATH.
  static std::optional<Found> FindPanel() {
    const Panel panels[] = {
        {"gnome-control-center", {"mouse"}, "GNOME"},
        {"systemsettings", {"kcm_mouse"}, "KDE"},
        {"kcmshell6", {"kcm_mouse"}, "KDE"},
        {"kcmshell5", {"mouse"}, "KDE"},
        {"xfce4-mouse-settings", {}, "XFCE"},
        {"mate-mouse-properties", {}, "MATE"},
        {"cinnamon-settings", {"mouse"}, "X-Cinnamon"},
        {"lxqt-config-input", {}, "LXQt"},
    };
    // The variable may list several names: "ubuntu:GNOME" gives two entries. When it is unset the
    // list is empty, and the first installed panel is taken.
    const QStringList desktops = qEnvironmentVariable("XDG_CURRENT_DESKTOP").split(':', Qt::SkipEmptyParts);
    std::optional<Found> first;
    for (const Panel& panel : panels) {
      QString path = QStandardPaths::findExecutable(QString::fromLatin1(panel.program));
      if (path.isEmpty()) continue;
      // With "KDE" and both gnome-control-center and systemsettings installed, the GNOME panel is
      // only remembered in first; the loop goes on and returns systemsettings.
      if (desktops.contains(QString::fromLatin1(panel.desktop), Qt::CaseInsensitive))
        return Found{path, panel.arguments};
      if (!first) first = Found{path, panel.arguments};
    }
    return first;
  }
};

}  // namespace

bool IsWebAddress(std::u16string_view url) {
  QUrl parsed(ToQString(url), QUrl::StrictMode);
  // A name without a scheme parses as a path and has no host, so it stops here.
  if (!parsed.isValid() || parsed.host().isEmpty()) return false;
  QString scheme = parsed.scheme().toLower();
  return scheme == QLatin1String("http") || scheme == QLatin1String("https");
}

DesktopLinks& DesktopLinks::System() {
  static SystemLinks links;
  return links;
}
