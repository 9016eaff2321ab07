// Renders every view of the tour (main window, tabs, options page, secondary windows) to PNG files in
// every language of config.xml, for a look at cut, overlapping or misaligned texts.
//
//   ui_render_views [output folder] [language id ...]   (default: ./ui_views, every language)
#include <stdlib.h>

#include <QPixmap>
#include <QWidget>
#include <cstdio>
#include <filesystem>
#include <string>

#include "base/files.h"
#include "dui/dui_testing_p.h"
#include "dui/manager.h"
#include "test_support/temp_dir.h"
#include "ui/view_tour.h"

int main(int argc, char** argv) {
  setenv("QT_QPA_PLATFORM", "offscreen", 0);
  const std::filesystem::path out =
      argc > 1 ? std::filesystem::path(argv[1]) : std::filesystem::current_path() / "ui_views";
  CreateDirectoryTree(out);
  if (!DUI::Manager::SetInstance(argc, argv)) return 1;
  std::vector<int> languages = PrepareViewTour();
  if (argc > 2) {
    languages.clear();
    for (int i = 2; i < argc; ++i) languages.push_back(std::atoi(argv[i]));
  }
  bool ok = true;
  for (int language : languages) {
    const std::string tag = std::to_string(language);
    TempDir dir;
    TourViews(language, dir.path(), [&](const DUI::MDialog& window, const std::string& view) {
      QWidget* widget = DUI::testing::WidgetOf(&window);
      const std::filesystem::path file = out / (tag + "_" + view + ".png");
      const bool saved = widget && widget->grab().save(QString::fromStdString(file.string()));
      std::printf("%s %s\n", saved ? "wrote" : "FAILED", file.c_str());
      ok = ok && saved;
    });
  }
  return ok ? 0 : 1;
}
