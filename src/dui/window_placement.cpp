/*
 * Shrinks a window's frame to the available area, centres it, then shifts it back inside.
 */
#include "dui/window_placement_p.h"

#include <algorithm>

namespace DUI::internal {

QRect PlaceCentred(const QRect& frame, const QRect& centre_on, const QRect& available) {
  // The size is bounded first because std::clamp needs low <= high, which a frame wider than the
  // area would break.
  QRect placed(frame.topLeft(), frame.size().boundedTo(available.size()));
  placed.moveCenter(centre_on.center());
  placed.moveLeft(
      std::clamp(placed.left(), available.left(), available.left() + available.width() - placed.width()));
  placed.moveTop(
      std::clamp(placed.top(), available.top(), available.top() + available.height() - placed.height()));
  return placed;
}

}  // namespace DUI::internal
