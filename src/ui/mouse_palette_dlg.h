// The colour palette ("PaletteDlg", 330 x 320): a palette, eight colour buttons and red, green and blue
// fields, for a DPI stage's colour and the lighting colours. Colours are integers as the settings store
// keeps them (red in the low byte, green in the middle, blue in the third).
//
// Threads: UI thread.
#pragma once

#include "dui/dialog.h"

class MousePaletteDlg : public DUI::MDialog {
 public:
  static constexpr char16_t kTitle[] = u"PaletteDlg";
  static constexpr int kWidth = 330;
  static constexpr int kHeight = 320;
  static constexpr int kCloseButton = 31;
  static constexpr int kPalette = 32;
  static constexpr int kPreview = 33;
  static constexpr int kRedLabel = 34;           // 34-36: "R:", "G:", "B:"
  static constexpr int kRedField = 37;           // 37-39: red, green, blue
  static constexpr int kFirstColourButton = 40;  // 40-47
  static constexpr int kColourButtons = 8;
  static constexpr int kOkButton = 48;

  explicit MousePaletteDlg(int rgb) : result_(rgb) {}
  ~MousePaletteDlg() override;

  // Runs the palette modally, centred over `parent`, starting at `rgb`. The colour chosen with OK; 0 when
  // the user closed it (close button or the desktop's close).
  static int PickColour(DUI::MWindow* parent, int rgb);

  // Creates the hidden window over `parent`, centred.
  bool CreatePalette(DUI::MWindow* parent);
  // The colour OK would return now (0 after the close button).
  int Result() const { return result_; }
  // Hiding it while it runs modally (ClosePopups, when the device goes) cancels it: an invisible modal
  // palette would leave the main window blocked.
  bool ShowWindow(int command) override;

 protected:
  void InitUI() override;
  DUI::LResult OnMessage(int id, int code, std::int64_t value) override;

 private:
  // `rgb` becomes the result and shows in the fields, the preview and (unless it came from there) the
  // palette.
  void Choose(int rgb, bool from_palette);
  void OnFieldEdited(int id);
  int result_;
};
