// The profile popup under the profile title: the model's profiles by their shown names (the current one
// selected), renamed in place, and the import and export buttons. What the user picks goes to the main
// window as message 1705 (wParam 0 switch to profile lParam, 1 import into it, 2 export it); the popup
// itself changes only names.
//
// The user: a double-click or Enter on a row switches to it; a click selects it (for the two buttons); F2,
// a right-click or the menu key renames it in place, where an empty name keeps the old one. A line above
// the buttons says so. A name takes at most kMaxNameLength characters, what the profile title shows.
//
// Threads: UI thread.
#pragma once

#include <functional>
#include <string>

#include "dui/dialog.h"

class ConfigStore;

class ProfileDlg : public DUI::MDialog {
 public:
  static constexpr char16_t kTitle[] = u"ProfileDlg";
  static constexpr int kWidth = 220;
  static constexpr int kHeight = 240;  // the four profiles without scrolling, the hint, the buttons
  static constexpr int kList = 31;
  static constexpr int kImportButton = 32;
  static constexpr int kExportButton = 33;
  static constexpr int kRenameHint = 34;
  static constexpr int kMaxNameLength = 32;
  // How far above the profile title the popup's top edge sits.
  static constexpr int kAboveTitle = 250;

  // `renamed` runs after each rename the store took (the owner shows the current profile's name again).
  ProfileDlg(ConfigStore& store, int current_profile, DUI::MWindow& owner, std::function<void()> renamed = {})
      : store_(store), profile_(current_profile), owner_(owner), renamed_(std::move(renamed)) {}

  // Creates the popup with its left edge at `left` and its top at `top` (screen pixels) and runs it
  // modally until a choice or a click elsewhere closes it.
  int Run(int left, int top);

  // The name a stored profile name is shown with in the current language.
  static std::u16string ShownName(const std::u16string& stored);

 protected:
  void InitUI() override;
  DUI::LResult OnMessage(int id, int code, std::int64_t value) override;

 private:
  int SelectedProfile() const;
  void Post(int kind, int profile);
  void OnRename(int index);

  ConfigStore& store_;
  int profile_;  // the profile the popup was opened for, or the one renamed last
  DUI::MWindow& owner_;
  std::function<void()> renamed_;
  bool name_changed_ = false;
};
