/*
 * Turns skin file names into pixmaps and vector drawings, and builds the fonts and style sheet of
 * the theme. Bitmaps and icons are loaded on the calling thread and kept in caches. A larger
 * drawing goes round in a loop: SkinVectorImage answers from the shared Renders() tables or queues
 * RenderVector on the thread pool, and Landed brings the result back to the UI thread and repaints
 * the widgets that asked. Those tables have no lock, so the pool's part touches nothing but its
 * own arguments. UseThemeFontAsDefault saves the old application font before replacing it, and
 * ThemeStyleSheet later reads it through StockFont.
 */
#include <QApplication>
#include <QHash>
#include <QImageReader>
#include <QPointer>
#include <QThreadPool>
#include <QWidget>
#include <optional>

#include "base/log.h"
#include "base/text.h"
#include "dui/manager.h"
#include "dui/skin_p.h"

namespace DUI::internal {

QPixmap SkinPixmap(std::u16string_view file) {
  if (file.empty()) return {};
  static QHash<QString, QPixmap> cache;
  const std::filesystem::path path = Manager::SkinFile(file);
  const QString key = QString::fromStdString(path.string());
  auto it = cache.find(key);
  if (it != cache.end()) return it.value();
  QPixmap pixmap(key);
  if (pixmap.isNull()) Log(kLogDebug, "DUI: skin image missing: %s", path.string().c_str());
  // A null pixmap is stored too, so a missing file is tried and logged once; a file added later
  // under that name is not noticed while the program runs.
  cache.insert(key, pixmap);
  return pixmap;
}

QPixmap SkinIcon(std::u16string_view file, const QSize& size, qreal dpr) {
  QPixmap image = SkinPixmap(file);
  // A null image with a usable name and size goes on to the drawing; the other cases end here,
  // with either the bitmap or a null pixmap.
  if (!image.isNull() || file.empty() || size.isEmpty()) return image;
  std::filesystem::path svg = Manager::SkinFile(file);
  svg.replace_extension(".svg");
  const QString path = QString::fromStdString(svg.string());
  // The drawing is rendered in device pixels: 24x24 at a dpr of 1.5 gives a room of 36x36. The key
  // holds this size, so screens of different scale get renders of their own.
  const QSize room = (QSizeF(size) * dpr).toSize();
  const QString key = path + QStringLiteral("@%1x%2").arg(room.width()).arg(room.height());
  static QHash<QString, QPixmap> cache;
  if (auto it = cache.constFind(key); it != cache.constEnd()) return it.value();
  QPixmap drawn;
  QImageReader reader(path);
  if (const QSize natural = reader.size(); natural.isValid()) {
    // Scaled before reading, so the drawing is rasterised at its final size rather than stretched.
    // A natural size of 100x50 in a room of 36x36 becomes 36x18, which the pixel ratio of 1.5 then
    // shows as 24x12.
    reader.setScaledSize(natural.scaled(room, Qt::KeepAspectRatio));
    drawn = QPixmap::fromImage(reader.read());
    drawn.setDevicePixelRatio(dpr);
  }
  cache.insert(key, drawn);
  return drawn;
}

namespace {
// The drawing's extent in a render at its own size: the transparent margins (room for callouts) go.
QRect DrawnPart(const QImage& image) {
  // Starts null, and uniting a null rectangle with another gives the other, so the first visible
  // pixel sets the extent. Pixels at (3,5) and (10,7) give left 3, top 5, 8 wide and 3 high. An
  // image with no pixel above the threshold leaves it null.
  QRect r;
  for (int y = 0; y < image.height(); ++y) {
    const auto* line = reinterpret_cast<const QRgb*>(image.constScanLine(y));
    for (int x = 0; x < image.width(); ++x) {
      if (qAlpha(line[x]) > 8) r |= QRect(x, y, 1, 1);
    }
  }
  return r;
}

// The drawing in `svg` cropped and fitted to `box`; a null image when it draws nothing. Any thread.
QImage RenderVector(const QString& svg, const QSize& box) {
  // DrawnPart reads the lines as QRgb, which needs this 32-bit format.
  const QImage natural = QImageReader(svg).read().convertToFormat(QImage::Format_ARGB32);
  const QRect part = DrawnPart(natural);
  if (part.isEmpty()) return {};
  const QSize fitted = part.size().scaled(box, Qt::KeepAspectRatio);
  // The scale that fits the drawn part is applied to the whole picture, and the part is cut out
  // afterwards. With a 200x100 picture, a 100x50 part at (50,25) and a 300x300 box, the part
  // becomes 300x150, the scale 3, the whole 600x300 and the crop starts at (150,75).
  const double scale = double(fitted.width()) / part.width();
  QImageReader reader(svg);
  reader.setScaledSize((QSizeF(natural.size()) * scale).toSize());
  const QImage whole = reader.read();
  const QRectF crop(part.left() * scale, part.top() * scale, fitted.width(), fitted.height());
  return whole.copy(crop.toAlignedRect());
}

// The renders, by "<svg path>@<w>x<h>", and the requests under way. UI thread only.
struct VectorRenders {
  QHash<QString, QString> svg_of;  // skin file path -> its drawing, or empty when none ships
  QHash<QString, QImage> done;     // null image: the drawing draws nothing
  QHash<QString, QImage> latest;   // svg path -> its last non-null render, at any size
  QHash<QString, QList<QPointer<QWidget>>> waiting;  // key -> widgets to repaint when it lands
};
VectorRenders& Renders() {
  static VectorRenders renders;
  return renders;
}

QString VectorFileFor(const std::filesystem::path& path) {
  std::filesystem::path svg = path;
  svg.replace_extension(".svg");
  if (!std::filesystem::exists(svg)) {
    // A drawing of the exact name wins; otherwise the stem is cut from its last "_list" onwards
    // and tried again in the same folder.
    std::string stem = path.stem().string();
    if (const size_t cut = stem.rfind("_list"); cut != std::string::npos) stem.erase(cut);
    svg = path.parent_path() / (stem + ".svg");
  }
  // A stem that was nothing but "_list" leaves the name ".svg", which has no extension by the path
  // rules and is turned down here.
  if (svg.extension() != ".svg" || !std::filesystem::exists(svg)) return {};
  return QString::fromStdString(svg.string());
}

void Landed(const QString& svg, const QString& key, const QImage& image) {
  VectorRenders& r = Renders();
  // Emptied before the insert, so the new render survives and the table holds at most 65. A
  // dropped size is rendered again when next asked for.
  if (r.done.size() > 64) r.done.clear();
  r.done.insert(key, image);
  if (!image.isNull()) r.latest.insert(svg, image);
  // Taking the list out also ends the request: while the key is in the table, SkinVectorImage
  // starts no second render for it. A widget destroyed meanwhile has become a null QPointer and is
  // skipped.
  for (const QPointer<QWidget>& widget : r.waiting.take(key)) {
    if (widget) widget->update();
  }
}
}  // namespace

VectorDrawing SkinVectorImage(std::u16string_view file, const QSize& box, QWidget* repaint) {
  if (file.empty() || box.isEmpty()) return {};
  VectorRenders& r = Renders();
  const QString path = QString::fromStdString(Manager::SkinFile(file).string());
  auto known = r.svg_of.constFind(path);
  // An empty answer is remembered as well, so the disk is searched once per picture.
  if (known == r.svg_of.constEnd()) known = r.svg_of.insert(path, VectorFileFor(Manager::SkinFile(file)));
  const QString svg = known.value();
  if (svg.isEmpty()) return {};
  const QString key = svg + QStringLiteral("@%1x%2").arg(box.width()).arg(box.height());
  if (auto it = r.done.constFind(key); it != r.done.constEnd()) return {it.value(), true, false};
  // Rendered on a helper thread: parsing and rasterising the drawing twice held up the first frame.
  // Meanwhile the caller draws the drawing at another size, or a placeholder.
  const bool first = !r.waiting.contains(key);
  QList<QPointer<QWidget>>& wait = r.waiting[key];
  if (repaint && !wait.contains(repaint)) wait.append(QPointer<QWidget>(repaint));
  if (first) {
    // Started once the paint that asked has been flushed: a thread started inside the first paint
    // held that paint up.
    QMetaObject::invokeMethod(
        QCoreApplication::instance(),
        [svg, key, box] {
          QThreadPool::globalInstance()->start([svg, key, box] {
            const QImage image = RenderVector(svg, box);
            QMetaObject::invokeMethod(
                QCoreApplication::instance(), [svg, key, image] { Landed(svg, key, image); },
                Qt::QueuedConnection);
          });
        },
        Qt::QueuedConnection);
  }
  return {r.latest.value(svg), false, true};
}

QColor Accent() {
  return ToQColor(Manager::m_select_color.load());
}

namespace {
// Empty until UseThemeFontAsDefault has run; StockFont then falls back to the current application
// font.
std::optional<QFont>& StockStorage() {
  static std::optional<QFont> stock;  // UI thread only
  return stock;
}

QString FontCss(const QFont& font) {
  // pixelSize() is -1 for a font sized in points, so that one is written in pt.
  const QString size = font.pixelSize() > 0 ? QStringLiteral("%1px").arg(font.pixelSize())
                                            : QStringLiteral("%1pt").arg(font.pointSizeF());
  return QStringLiteral("font-family: \"%1\"; font-size: %2; font-weight: %3; font-style: %4;")
      .arg(font.family(), size)
      .arg(font.weight())
      .arg(font.italic() ? QStringLiteral("italic") : QStringLiteral("normal"));
}
}  // namespace

void UseThemeFontAsDefault() {
  // Saved on the first call alone; a second call would otherwise store the theme's font as the
  // stock one.
  if (!StockStorage()) StockStorage() = QApplication::font();
  QApplication::setFont(MakeFont({}, 0, false));
}

QFont StockFont() {
  return StockStorage() ? *StockStorage() : QApplication::font();
}

// The colours are written into the text as they are now, so a changed accent shows after the sheet
// is built and set again.
QString ThemeStyleSheet() {
  const QString accent = Accent().name();
  const QString surface = ToQColor(Theme::kSurface).name();
  const QString hover = ToQColor(Theme::kSurfaceHover).name();
  const QString border = ToQColor(Theme::kControlEdge).name();
  const QString text = ToQColor(Theme::kText).name();
  const QString disabled = ToQColor(Theme::kTextDisabled).name();
  QString css = QStringLiteral(
      "QLineEdit { background: %1; color: %4; border: 1px solid %3; border-radius: 4px; padding: 2px 6px;"
      "  selection-background-color: %5; }"
      "QLineEdit:hover { border-color: %2; }"
      "QLineEdit:focus { border-color: %5; }"
      "QLineEdit:disabled { color: %6; }"
      // A key field waiting for its key (KeyEdit).
      "QLineEdit[armed=\"true\"] { background: %2; border: 2px solid %5; }"
      "QComboBox { background: %1; color: %4; border: 1px solid %3; border-radius: 4px; padding: 2px 8px; }"
      "QComboBox:hover { background: %2; }"
      "QComboBox:focus { border-color: %5; }"
      "QComboBox:disabled { color: %6; }"
      "QComboBox::drop-down { border: none; width: 18px; }"
      "QComboBox::down-arrow { image: none; width: 0; height: 0; }"
      "QComboBox QAbstractItemView { background: %1; color: %4; border: 1px solid %3;"
      "  selection-background-color: %5; outline: none; }"
      "QCheckBox, QRadioButton { color: %4; spacing: 6px; background: transparent; }"
      "QCheckBox:disabled, QRadioButton:disabled { color: %6; }"
      "QCheckBox::indicator, QRadioButton::indicator { width: 14px; height: 14px; border: 1px solid %3;"
      "  background: %1; }"
      "QCheckBox::indicator { border-radius: 3px; }"
      "QRadioButton::indicator { border-radius: 7px; }"
      "QCheckBox::indicator:hover, QRadioButton::indicator:hover { border-color: %5; }"
      "QCheckBox::indicator:checked, QRadioButton::indicator:checked { background: %5; border-color: %5; }"
      "QToolTip { background: %1; color: %4; border: 1px solid %3; }"
      "QMenu { background: %1; color: %4; border: 1px solid %3; padding: 4px; }"
      "QMenu::item { padding: 5px 18px; }"
      "QMenu::item:selected { background: %5; }"
      "QMenu::item:disabled { color: %6; }"
      "QMenu::separator { height: 1px; background: %3; margin: 4px 6px; }");
  // The order of the arguments is the numbering in the sheet: %1 surface, %2 hover, %3 border, %4
  // text, %5 accent, %6 disabled. The font rule has its own %1 and is joined on after these are
  // filled in.
  return css.arg(surface, hover, border, text, accent, disabled) +
         QStringLiteral("QToolTip, QComboBox QAbstractItemView, QLineEdit QMenu { %1 }")
             .arg(FontCss(StockFont()));
}

QFont MakeFont(std::u16string_view family, int pixels, bool bold) {
  QFont font(ToQ(family.empty() ? Manager::GetFontName() : std::u16string(family)));
  // Guides Qt to a sans-serif face when the family is not installed.
  font.setStyleHint(QFont::SansSerif);
  font.setPixelSize(pixels > 0 ? pixels : Theme::kFontPixels);
  font.setBold(bold);
  return font;
}

}  // namespace DUI::internal
