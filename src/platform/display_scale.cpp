#include "platform/display_scale.h"

#include <QGuiApplication>
#include <QScreen>
#include <cmath>
#include <cstdlib>
#include <string>
#include <vector>

#include "platform/display_probe_p.h"

namespace platform {
namespace {

bool UserSetScaling() {
  for (const char* name : {"QT_ENABLE_HIGHDPI_SCALING", "QT_SCALE_FACTOR", "QT_SCREEN_SCALE_FACTORS"}) {
    if (const char* value = std::getenv(name); value && *value) return true;
  }
  return false;
}

QScreen* ScreenNearOrigin() {
  if (!qobject_cast<QGuiApplication*>(QCoreApplication::instance())) return nullptr;
  if (QScreen* screen = QGuiApplication::screenAt(QPoint(1, 1))) return screen;
  return QGuiApplication::primaryScreen();
}

// Qt divides the platform's DPI by the scale it applies, so multiplying back gives the desktop's
// effective DPI whether scaling is on or off.
int EffectiveDpi(const QScreen& screen) {
  return static_cast<int>(std::lround(screen.logicalDotsPerInchX() * screen.devicePixelRatio()));
}

std::string EnvOrEmpty(const char* name) {
  const char* value = std::getenv(name);
  return value ? value : "";
}

// The slow way, for platforms whose screens are known only to their Qt plugin.
DisplayInfo ProbeThroughQt(int argc, char** argv) {
  DisplayInfo info;
  // Qt removes the options it takes from the array it is given.
  std::vector<char*> args(argv, argv + argc);
  args.push_back(nullptr);
  int probe_argc = argc;
  QGuiApplication probe(probe_argc, args.data());
  if (QScreen* screen = ScreenNearOrigin()) {
    qreal ratio = screen->devicePixelRatio();
    info.found = true;
    info.width = static_cast<int>(std::lround(screen->geometry().width() * ratio));
    info.height = static_cast<int>(std::lround(screen->geometry().height() * ratio));
    info.dpi = EffectiveDpi(*screen);
  }
  return info;
}

}  // namespace

int DisplayScaleFromDpi(int dpi) {
  if (dpi <= 96) return 100;
  if (dpi == 120) return 125;
  if (dpi == 144 || dpi == 168 || dpi == 192) return dpi;
  return 100;
}

bool ShouldBeDpiAware(int width, int height, int scale) {
  return width < 1400 || height < 800 || (width == 1920 && height == 1080 && scale > 125);
}

int GetDisplayScale() {
  QScreen* screen = ScreenNearOrigin();
  return screen ? DisplayScaleFromDpi(EffectiveDpi(*screen)) : 100;
}

DisplayInfo ProbeDisplay(int argc, char** argv) {
  const std::vector<std::string> args(argv, argv + argc);
  const probe::ProbeEnvironment env{EnvOrEmpty("QT_QPA_PLATFORM"), EnvOrEmpty("DISPLAY"),
                                    EnvOrEmpty("WAYLAND_DISPLAY"), EnvOrEmpty("XDG_SESSION_TYPE")};
  switch (probe::ChooseRoute(args, env)) {
    case probe::ProbeRoute::kX11: {
      DisplayInfo info;
      if (probe::ProbeX11(probe::X11DisplayName(args, env.display), &info)) return info;
      return ProbeThroughQt(argc, argv);  // Qt may still find a screen, or report the failure itself
    }
    case probe::ProbeRoute::kOffscreen:
      return probe::OffscreenDisplay();
    case probe::ProbeRoute::kQt:
      break;
  }
  return ProbeThroughQt(argc, argv);
}

void ApplyHighDpiPolicy(bool dpi_aware) {
  if (UserSetScaling()) return;
  if (dpi_aware) {
    qputenv("QT_ENABLE_HIGHDPI_SCALING", "0");
  } else {
    QGuiApplication::setHighDpiScaleFactorRoundingPolicy(Qt::HighDpiScaleFactorRoundingPolicy::PassThrough);
  }
}

}  // namespace platform
