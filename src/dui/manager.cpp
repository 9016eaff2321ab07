#include "dui/manager.h"

#include <QApplication>
#include <QImageReader>
#include <QScreen>
#include <mutex>

#include "base/app_paths.h"
#include "base/text.h"
#include "dui/accessible_p.h"
#include "dui/skin_p.h"
#include "dui/ui_thread_p.h"

namespace DUI {
namespace {
std::mutex g_mutex;
std::u16string g_theme = u"default";
std::u16string g_font = u"Open Sans Semibold";
std::filesystem::path g_skin_override;
Rect g_work_area;

Rect ReadWorkArea() {
  QScreen* screen = QGuiApplication::primaryScreen();
  if (!screen) return {};
  const QRect r = screen->availableGeometry();
  return Rect{r.left(), r.top(), r.left() + r.width(), r.top() + r.height()};
}
}  // namespace

bool Manager::SetInstance(int& argc, char** argv) {
  if (!QApplication::instance()) {
    // Owned by the process: windows may outlive main's scope until exit.
    new QApplication(argc, argv);
  }
  auto* app = qobject_cast<QApplication*>(QApplication::instance());
  if (!app) return false;
  // Hiding the main window to the tray must not end the modal loop that runs the program.
  app->setQuitOnLastWindowClosed(false);
  internal::PostToUi([] {});  // creates the dispatcher on this thread
  internal::UseThemeFontAsDefault();
  internal::InstallAccessibility();
  GetWorkArea();
  return true;
}

bool Manager::SetInstance() {
  static int argc = 1;
  static char name[] = "korvane";
  static char* argv[] = {name, nullptr};
  return SetInstance(argc, argv);
}

bool Manager::IsUiThread() {
  return internal::OnUiThread();
}

std::u16string Manager::GetDeviceName() {
  return Utf8ToWide(ApplicationName());
}
void Manager::SetDeviceName(std::u16string_view name) {
  SetApplicationName(WideToUtf8(name));
}

std::u16string Manager::GetTheme() {
  std::lock_guard lock(g_mutex);
  return g_theme;
}
void Manager::SetTheme(std::u16string_view theme) {
  std::lock_guard lock(g_mutex);
  g_theme = theme;
}

std::filesystem::path Manager::GetSkinFolder() {
  std::lock_guard lock(g_mutex);
  if (!g_skin_override.empty()) return g_skin_override;
  return GetModuleFolder() / "skins" / WideToUtf8(g_theme) / "";
}
void Manager::SetSkinFolder(const std::filesystem::path& folder) {
  std::lock_guard lock(g_mutex);
  g_skin_override = folder;
}

std::filesystem::path Manager::SkinFile(std::u16string_view file) {
  std::string name = WideToUtf8(file);
  for (char& c : name) {
    if (c == '\\') c = '/';
  }
  std::filesystem::path path(name);
  if (path.is_absolute()) return path;
  return GetSkinFolder() / path;
}

Rect Manager::SkinImageSize(std::u16string_view file) {
  if (file.empty()) return {};
  // QImageReader, unlike QPixmap, may be used off the UI thread (the device worker applies a model's
  // picture).
  QImageReader reader(QString::fromStdString(SkinFile(file).string()));
  const QSize size = reader.size();
  if (!size.isValid()) return {};
  return Rect{0, 0, size.width(), size.height()};
}

Rect Manager::GetWorkArea() {
  if (internal::OnUiThread()) {
    const Rect area = ReadWorkArea();
    std::lock_guard lock(g_mutex);
    g_work_area = area;
    return area;
  }
  std::lock_guard lock(g_mutex);
  return g_work_area;
}

std::u16string Manager::GetFontName() {
  std::lock_guard lock(g_mutex);
  return g_font;
}
void Manager::SetFontName(std::u16string_view family) {
  {
    std::lock_guard lock(g_mutex);
    g_font = family;
  }
  // Controls synced from now on compare against the new default; a worker's call leaves it to them.
  if (qobject_cast<QApplication*>(QCoreApplication::instance()) && internal::OnUiThread()) {
    internal::UseThemeFontAsDefault();
  }
}

}  // namespace DUI
