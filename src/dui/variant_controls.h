// Classes that share an operation set with a common control but look or behave their own way:
// "CRoundArea", "MButton2", "MButton3", "CTextButton", "CIconButton", "CHelpButton", "MComboBox2",
// "MProgress2". Thread rules of control.h.
#pragma once

#include "dui/common_controls.h"

namespace DUI {

// "CRoundArea": a CArea drawn as a rounded panel (the theme's surface unless SetBkColor); its image is
// clipped to the rounded shape.
class CRoundArea : public CArea {
 public:
  // Corner radius in pixels, 8 until set.
  void SetRadius(int pixels);
  int GetRadius() const;
  // A panel that stands over its page as a dialog does: screen readers meet a dialog named by the
  // panel's title (which it does not draw). Off until set.
  void SetDialogRole(bool dialog);

 protected:
  std::unique_ptr<ControlView> CreateView() override;

 private:
  friend class RoundAreaView;
  int radius_ = 8;
  bool dialog_ = false;
};

// "MButton2": the main action of a view, filled with the accent colour.
class MButton2 : public MButton {
 protected:
  std::unique_ptr<ControlView> CreateView() override;
};

// "MButton3": a secondary action, framed in the accent colour.
class MButton3 : public MButton {
 protected:
  std::unique_ptr<ControlView> CreateView() override;
};

// "CTextButton": its title alone, in the accent colour, underlined under the mouse (links).
class CTextButton : public MButton {
 protected:
  std::unique_ptr<ControlView> CreateView() override;
};

// "CIconButton": as CImageButton.
class CIconButton : public CImageButton {};

// "CHelpButton": a round "?" (or its image); a click shows the tooltip text as help beside the button and
// reports OnMessage(id, 2, 0).
class CHelpButton : public CImageButton {
 protected:
  std::unique_ptr<ControlView> CreateView() override;
};

// "MComboBox2": as MComboBox.
class MComboBox2 : public MComboBox {};

// "MProgress2": an indeterminate bar. While running, a segment sweeps along the track on the window timer;
// the position still advances (cycling 0..range) so callers can tell it runs. Stopped, it shows its
// position as MProgress does.
class MProgress2 : public MProgress {
 protected:
  std::unique_ptr<ControlView> CreateView() override;
};

}  // namespace DUI
