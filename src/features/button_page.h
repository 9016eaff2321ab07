// The button page (with its key panel): the button list, the mouse picture, the function
// choices with their lists, and the key capture and repeated-click panels.
//
// Threads: the handlers run on the UI thread; Refresh on the device worker (controls and the store
// only, and the selected button, which is atomic).
#pragma once

#include <atomic>
#include <mutex>
#include <string>
#include <vector>

#include "catalogue/device_file.h"
#include "dui/dui_types.h"
#include "dui/window.h"
#include "features/feature_page.h"
#include "platform/key_event.h"

struct KeyAssignment;

class ButtonPage : public FeaturePage {
 public:
  using FeaturePage::FeaturePage;
  void Layout(int width, int height) override;
  // The model's picture and buttons from its device file: both button lists are emptied and refilled
  // from the file's keys (first one selected), and the picture is placed at its natural size with its
  // right edge kPictureFromRight from the window's right edge. Parts the file lacks stay as they were.
  // Any thread (the device worker reads the file).
  void ApplyDeviceFile(const DeviceDescription& description);
  // The button names of the current model in the current language.
  void ApplyLanguage() override;

  // Where the picture sits, in window coordinates: right edge from the window's right edge, and top.
  static constexpr int kPictureFromRight = 150;
  static constexpr int kPictureTop = 120;
  // Room beside the picture for the callout labels, and their size.
  static constexpr int kCalloutMargin = 120;
  static constexpr int kCalloutWidth = 160;
  static constexpr int kButtonListWidth = 230;
  static constexpr int kCalloutHeight = 26;
  DUI::LResult OnMessage(int id, int code, std::int64_t value) override;
  // Loads the page for the current profile: the first button selected, every description from the
  // model or the stored assignment, the panel of the selected button.
  void Refresh() override;
  // A key pressed or released on the window. While the key box has the focus it is captured (and
  // consumed: the box shows the key's name, never typed text); true when consumed.
  bool OnKeyInput(const DUI::KeyInput& key);

  // Closes the key or repeated-click panel without assigning anything (Escape, its close button); false
  // when neither was open.
  bool CloseKeyPanel();

  // The button whose panel is shown (its key code, the mouse's slot).
  int SelectedButton() const { return selected_key_; }
  // Selects the button with this key code in the list and on the picture and shows its panel; false
  // when the list has no such button.
  bool SelectButton(int key_code);

 protected:
  void InitUI() override;

 private:
  void PlacePicture() const;

  std::atomic<int> page_width_{0};
  std::atomic<int> picture_width_{0};  // the model's picture, natural size; 0: none (generic outline)
  std::atomic<int> picture_height_{0};
  std::mutex buttons_mutex_;
  std::vector<DeviceButton> buttons_;  // the current model's keys, in display order
  void ShowPanel();
  void ShowKeyPanel(bool keyboard, bool repeated_click);
  void TitleKeyPanel();
  void SetDescription(int key_code, const std::u16string& text);
  std::u16string DefaultDescription(int key_code);
  // The function the device file gives the button, as a row would hold it; false when it names none.
  bool DefaultFunction(int key_code, KeyAssignment& function);
  void SetAllDefaultDescriptions();
  // Every button's description: the stored assignment's, else the model's default.
  void ShowDescriptions();
  // Stores the assignment for the selected button; true when a row was written.
  bool SaveButtonAssignment(KeyAssignment& record);
  // The lock of the left button: true (after its message) when the selected button is the left one.
  bool LeftButtonLocked();
  void AssignFromList(int type, int list_id);
  void AssignKeyboard();
  void AssignRepeatedClick();
  void AssignDisabled();
  void RestoreButton();
  void ResetAllButtons();

  std::atomic<int> selected_key_{0};
  const bool left_button_lock_ = true;
  // The key box's capture: the captured key (0: none) and its name.
  unsigned captured_key_ = 0;
  std::u16string captured_name_;
};
