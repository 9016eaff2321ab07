// Skin images and the built-in dark theme used wherever an image is missing. UI thread only.
#pragma once

#include <QColor>
#include <QFont>
#include <QImage>
#include <QPixmap>
#include <QString>
#include <string>
#include <string_view>

#include "dui/dui_types.h"

class QWidget;

namespace DUI::internal {

inline QString ToQ(std::u16string_view text) {
  return QString(reinterpret_cast<const QChar*>(text.data()), static_cast<qsizetype>(text.size()));
}
inline std::u16string FromQ(const QString& text) {
  return std::u16string(reinterpret_cast<const char16_t*>(text.utf16()), static_cast<size_t>(text.size()));
}

// Colour 0xAARRGGBB.
inline QColor ToQColor(Color argb) {
  return QColor::fromRgba(argb);
}
inline bool IsSet(Color argb) {
  return (argb >> 24) != 0;
}

// The image of a skin file, cached; a null pixmap when the name is empty or the file is missing or not an
// image (logged once per name).
QPixmap SkinPixmap(std::u16string_view file);
// An icon of the skin at `size` (logical pixels) for a screen of `dpr`: the image file when it ships,
// else the drawing beside it (the same name ending in ".svg") rendered to fit with its aspect kept, once
// per size. A null pixmap when neither ships. Small drawings only: it renders on the calling thread.
QPixmap SkinIcon(std::u16string_view file, const QSize& size, qreal dpr);
// The vector drawing a skin picture was made from, when one ships beside it ("glide_list.png" from
// "glide.svg"), cropped to its drawing and rendered to fit `box` (device pixels) with its aspect kept.
// Each size is rendered once, on a helper thread; until it is done the answer is pending, with the
// drawing at another size (to be scaled) when there is one, and `repaint` is updated when it lands.
struct VectorDrawing {
  QImage image;          // null: nothing to draw (yet, when pending)
  bool exact = false;    // rendered for this box
  bool pending = false;  // a render for this box is under way
};
VectorDrawing SkinVectorImage(std::u16string_view file, const QSize& box, QWidget* repaint);

// Built-in theme.
struct Theme {
  static constexpr Color kWindow = 0xFF1B1C20;
  static constexpr Color kSurface = 0xFF26282E;
  static constexpr Color kSurfaceHover = 0xFF32353C;
  // Edges that only divide (panels, cards' backdrops); they identify no control.
  static constexpr Color kBorder = 0xFF3C3F47;
  // Edges that show where a control is (fields, boxes, lists, tracks): 3:1 on every surface.
  static constexpr Color kControlEdge = 0xFF80838C;
  static constexpr Color kText = 0xFFE8E8EA;
  static constexpr Color kTextDim = 0xFFA3A5AC;
  static constexpr Color kTextDisabled = 0xFF5E6168;
  static constexpr Color kDanger = 0xFFD9423B;
  // The keyboard focus ring: warm, so it never reads as the (blue) accent of a selection.
  static constexpr Color kFocusRing = 0xFFFFC940;
  static constexpr int kFontPixels = 14;
};

// The accent colour (Manager::m_select_color).
QColor Accent();
// The style sheet every window carries: edits, combo boxes, check and radio boxes, tooltips, menus; and
// StockFont() for tooltips, drop-down lists and the context menus of edits.
QString ThemeStyleSheet();
// A font of `family` (empty: the Manager's) at `pixels` (0: the theme's size).
QFont MakeFont(std::u16string_view family, int pixels, bool bold);

// Makes the theme's font (MakeFont({}, 0, false)) the application's default. Under a style sheet a
// widget takes the application's font, not its parent's, so this is what lets controls go without a
// font of their own. Surfaces Qt makes by itself keep StockFont() (see ThemeStyleSheet). UI thread, with
// the application object; safe to call again after Manager::SetFontName.
void UseThemeFontAsDefault();
// The application's font as Qt chose it, before UseThemeFontAsDefault: tooltips, drop-down lists and
// the context menus of edits have always shown it, and still do.
QFont StockFont();

}  // namespace DUI::internal
