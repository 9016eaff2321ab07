/*
 * Measures the contrast between two colours and shifts one of them until a wanted ratio is
 * reached. Channel feeds RelativeLuminance, which feeds ContrastRatio; the two Readable functions
 * test that ratio in a loop, one darkening a fill, the other blending a text colour.
 * ThemeColourPairs lists colour pairs with their minimum ratios, built with the same helpers.
 */
#include "dui/contrast_p.h"

#include <algorithm>
#include <cmath>

#include "dui/skin_p.h"

namespace DUI::internal {

namespace {
// Undoes the sRGB gamma of one channel in the range 0 to 1: 0.5 becomes about 0.214. Up to the
// threshold the curve is a straight line.
double Channel(double c) {
  return c <= 0.04045 ? c / 12.92 : std::pow((c + 0.055) / 1.055, 2.4);
}
}  // namespace

double RelativeLuminance(const QColor& colour) {
  const QColor c = colour.toRgb();
  return 0.2126 * Channel(c.redF()) + 0.7152 * Channel(c.greenF()) + 0.0722 * Channel(c.blueF());
}

double ContrastRatio(const QColor& a, const QColor& b) {
  const double la = RelativeLuminance(a);
  const double lb = RelativeLuminance(b);
  // The 0.05 keeps the divisor above zero: white on black gives 1.05 / 0.05 = 21.
  return (std::max(la, lb) + 0.05) / (std::min(la, lb) + 0.05);
}

QColor ReadableFill(const QColor& fill, const QColor& text, double ratio) {
  QColor c = fill;
  // Each step divides the HSV value by 1.05, so 40 steps leave about a seventh of it; the last
  // colour is returned even if the ratio is not met.
  for (int i = 0; i < 40 && ContrastRatio(c, text) < ratio; ++i) c = c.darker(105);
  return c;
}

QColor ReadableText(const QColor& text, const QColor& fill, double ratio) {
  // At a fill luminance of 0.18 white and black contrast about equally, near 4.6, so the chosen
  // end reaches the default 4.5 on either side.
  const QColor target = RelativeLuminance(fill) < 0.18 ? QColor(Qt::white) : QColor(Qt::black);
  const QColor from = text.toRgb();
  // Step 0 tests the text unchanged; each further step blends in another 5% of the target.
  for (int step = 0; step <= 20; ++step) {
    const float t = static_cast<float>(step) / 20.0f;
    const QColor c = QColor::fromRgbF(from.redF() + (target.redF() - from.redF()) * t,
                                      from.greenF() + (target.greenF() - from.greenF()) * t,
                                      from.blueF() + (target.blueF() - from.blueF()) * t);
    if (ContrastRatio(c, fill) >= ratio) return c;
  }
  return target;
}

QColor SelectedRowFill(const QColor& accent) {
  return ReadableFill(accent.darker(170), ToQColor(Theme::kText));
}

std::vector<ColourPair> ThemeColourPairs(const QColor& accent) {
  const QColor window = ToQColor(Theme::kWindow);
  const QColor surface = ToQColor(Theme::kSurface);
  const QColor hover = ToQColor(Theme::kSurfaceHover);
  const QColor text = ToQColor(Theme::kText);
  const QColor dim = ToQColor(Theme::kTextDim);
  const QColor edge = ToQColor(Theme::kControlEdge);
  const QColor ring = ToQColor(Theme::kFocusRing);
  const QColor selected_row = SelectedRowFill(accent);
  return {
      {"text on the window", text, window, kMinTextContrast},
      {"text on a surface", text, surface, kMinTextContrast},
      {"text on a hovered surface", text, hover, kMinTextContrast},
      {"dim text on the window", dim, window, kMinTextContrast},
      {"dim text on a surface", dim, surface, kMinTextContrast},
      {"dim text on a hovered surface", dim, hover, kMinTextContrast},
      {"link (accent) text on the window", accent, window, kMinTextContrast},
      {"text on a filled (primary) button", text, ReadableFill(accent, text), kMinTextContrast},
      {"text on a chosen segment", text, ReadableFill(accent.darker(150), text), kMinTextContrast},
      {"text on a selected row", text, selected_row, kMinTextContrast},
      {"dim text on a selected row", ReadableText(dim, selected_row), selected_row, kMinTextContrast},
      {"control edge on the window", edge, window, kMinNonTextContrast},
      {"control edge on a surface", edge, surface, kMinNonTextContrast},
      {"control edge on a hovered surface", edge, hover, kMinNonTextContrast},
      {"slider track on the window", edge, window, kMinNonTextContrast},
      {"checked box (accent) on the window", accent, window, kMinNonTextContrast},
      {"outline button edge (accent) on the window", accent, window, kMinNonTextContrast},
      {"focus ring on the window", ring, window, kMinNonTextContrast},
      {"focus ring on a surface", ring, surface, kMinNonTextContrast},
  };
}

}  // namespace DUI::internal
