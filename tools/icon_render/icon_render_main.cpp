// Build step: korvane_icon_render SVG SIZE OUT_PNG renders the SVG into a square PNG of SIZE pixels.
#include <QImage>
#include <QPainter>
#include <QSvgRenderer>
#include <cstdio>
#include <cstdlib>

// Loads the SVG with Qt, paints it onto a transparent image and saves that, returning 2 for bad
// arguments and 1 when loading or saving fails.
int main(int argc, char** argv) {
  if (argc != 4) {
    std::fprintf(stderr, "usage: %s SVG SIZE OUT_PNG\n", argv[0]);
    return 2;
  }
  int size = std::atoi(argv[2]);
  // Text without a leading number becomes 0 in atoi and is refused here too.
  if (size < 8 || size > 1024) {
    std::fprintf(stderr, "%s: size %s is not 8 to 1024\n", argv[0], argv[2]);
    return 2;
  }
  QSvgRenderer renderer(QString::fromLocal8Bit(argv[1]));
  if (!renderer.isValid()) {
    std::fprintf(stderr, "%s: not a valid SVG\n", argv[1]);
    return 1;
  }
  QImage image(size, size, QImage::Format_ARGB32_Premultiplied);
  image.fill(Qt::transparent);
  {
    // The inner scope ends painting before the image is saved.
    QPainter painter(&image);
    painter.setRenderHint(QPainter::Antialiasing);
    renderer.render(&painter);
  }
  if (!image.save(QString::fromLocal8Bit(argv[3]), "PNG")) {
    std::fprintf(stderr, "%s: cannot write\n", argv[3]);
    return 1;
  }
  return 0;
}
