// Walks every view a user can meet: the main window's home view, each tab, the key panel and the options
// page, then each secondary window, in one language. The view renderer saves each view as a picture; the
// text-fit test measures each one.
#pragma once

#include <filesystem>
#include <functional>
#include <string>
#include <vector>

namespace DUI {
class MDialog;
}

// Called once per view, with the window showing it and a name such as "tab2_dpi" or "message_box".
using ViewVisitor = std::function<void(const DUI::MDialog& window, const std::string& view)>;

// Points the widget library and the texts at the shipped data (skins, language files) and makes every
// language of config.xml supported. Returns those languages in config.xml's order; empty when config.xml
// cannot be read. Call once, after the application object exists.
std::vector<int> PrepareViewTour();

// Shows every view in `language`, calling `visit` for each. The main window runs over the virtual mouse
// with a fresh user in `work_folder` (an empty folder; XDG_DATA_HOME is pointed into it).
void TourViews(int language, const std::filesystem::path& work_folder, const ViewVisitor& visit);
