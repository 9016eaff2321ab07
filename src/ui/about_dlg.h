// The about window: logo, the device version and the software version, and the copyright line.
// Made on the stack for WM_COMMAND 102 and run modally.
//
// Threads: UI thread.
#pragma once

#include <string>

#include "dui/dialog.h"

class AboutDlg : public DUI::MDialog {
 public:
  static constexpr char16_t kTitle[] = u"About Window";
  static constexpr int kWidth = 500;
  static constexpr int kHeight = 300;
  static constexpr int kCloseButton = 30;
  static constexpr int kLogo = 32;
  static constexpr int kSecondLine = 33;
  static constexpr int kVersionLine = 34;
  static constexpr int kBottomText = 35;

  // release: the release number the mouse's cable interface reports (0 without one);
  // software_version: config.xml's version, shown on the second line.
  AboutDlg(int release, std::u16string software_version)
      : release_(release), software_version_(std::move(software_version)) {}

  // Creates it centred over `parent` and runs it; returns the modal result (1 after the close button).
  int Run(DUI::MWindow* parent);

  // "<text 16>: v<first hex digit>.<last two hex digits>" of the release number (0x102: "v1.02").
  static std::u16string VersionLine(int release);

 protected:
  bool OnInitDialog() override;
  void InitUI() override;
  DUI::LResult OnMessage(int id, int code, std::int64_t value) override;

 private:
  int release_;
  std::u16string software_version_;
};
