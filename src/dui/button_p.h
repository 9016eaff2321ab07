// The looks of the push-button family, shared by the button classes. UI thread only.
#pragma once

#include <memory>

#include "dui/control_p.h"

namespace DUI {

class MButton;

enum class ButtonLook {
  kPush,     // "MButton": surface face with a frame
  kImage,    // "CImageButton", "CIconButton": the image alone, or a flat glyph
  kPrimary,  // "MButton2": filled with the accent
  kOutline,  // "MButton3": accent frame, no fill
  kText,     // "CTextButton": accent text like a link
  kHelp,     // "CHelpButton": a round "?" that shows its tooltip as help when clicked
};

std::unique_ptr<ControlView> MakeButtonView(MButton* button, ButtonLook look);

}  // namespace DUI
