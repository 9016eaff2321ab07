// Where a window goes when it is centred: within the screen's available area (no panel over it, no
// part off-screen), shrunk to that area when it is larger (a scaled desktop, a small screen). Pure.
#pragma once

#include <QRect>

namespace DUI::internal {

// `frame`: the window with its frame; `centre_on`: the parent's frame, or the available area itself;
// `available`: the screen's available area. Returns the frame's new geometry.
QRect PlaceCentred(const QRect& frame, const QRect& centre_on, const QRect& available);

}  // namespace DUI::internal
