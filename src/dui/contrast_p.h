// Contrast as WCAG 2.1 measures it, and the theme's colour pairs that must meet it: 4.5:1 for text,
// 3:1 for what identifies a control (its edge, a check box's outline, a slider's track). Pure; any
// thread.
#pragma once

#include <QColor>
#include <vector>

#include "dui/dui_types.h"

namespace DUI::internal {

constexpr double kMinTextContrast = 4.5;
constexpr double kMinNonTextContrast = 3.0;

double RelativeLuminance(const QColor& colour);
// From 1 (the same) to 21 (black on white); order does not matter.
double ContrastRatio(const QColor& a, const QColor& b);
// `fill` darkened just enough for `text` on it to reach `ratio` (a light text on a filled button).
QColor ReadableFill(const QColor& fill, const QColor& text, double ratio = kMinTextContrast);
// `text` moved toward white (toward black on a light `fill`) just enough to reach `ratio` on `fill`: a
// dim text on a selection.
QColor ReadableText(const QColor& text, const QColor& fill, double ratio = kMinTextContrast);
// The fill of a list's selected row: the accent, darkened, and dark enough for the theme's text.
QColor SelectedRowFill(const QColor& accent);

struct ColourPair {
  const char* what;
  QColor foreground;
  QColor background;
  double minimum;
};
// The pairs the theme paints with `accent` as the accent colour.
std::vector<ColourPair> ThemeColourPairs(const QColor& accent);

}  // namespace DUI::internal
