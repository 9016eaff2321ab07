// The macro page's file buttons under the macro list: import a macro file (either layout), export the
// selected macro, export every macro. Kept apart from the page's editing so that each stays small; the
// page builds, places and routes them.
//
// Threads: UI thread.
#pragma once

#include <cstdint>
#include <functional>

class FeaturePage;
class PageHost;
namespace DUI {
class MDialog;
class MControl;
}  // namespace DUI

class MacroFileControls {
 public:
  // `reload` rebuilds the macro list after an import.
  MacroFileControls(PageHost& host, std::function<void()> reload) : host_(host), reload_(std::move(reload)) {}

  // Whether `id` is one of the three buttons.
  static bool Owns(int id);
  // A click on one of them; the selected macro is the macro list's selection.
  void OnClick(int id, DUI::MDialog& dialog);

 private:
  void Import();
  void Export(int macro_id);
  void ExportAll();

  PageHost& host_;
  std::function<void()> reload_;
};
