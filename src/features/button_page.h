// The button page (with its key panel): the button list, the mouse picture, the function
// choices with their lists, and the key capture and repeated-click panels.
#pragma once

#include <atomic>
#include <mutex>
#include <vector>

#include "catalogue/device_file.h"
#include "dui/dui_types.h"
#include "dui/window.h"
#include "features/feature_page.h"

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
  // A key the key box captured (WM_INPUT of the window). Nothing yet.
  void OnKeyInput(const DUI::KeyInput&) {}

 protected:
  void InitUI() override;

 private:
  void PlacePicture() const;

  std::atomic<int> page_width_{0};
  std::atomic<int> picture_width_{0};  // the model's picture, natural size; 0: none (generic outline)
  std::atomic<int> picture_height_{0};
  std::mutex buttons_mutex_;
  std::vector<DeviceButton> buttons_;  // the current model's keys, in display order
};
