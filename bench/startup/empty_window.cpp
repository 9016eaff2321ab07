// The floors of the start-up benchmark: the same Qt, one frameless top-level widget of the main
// window's size, and the same first-frame report as Korvane's windows (KORVANE_REPORT_FIRST_FRAME,
// KORVANE_QUIT_AFTER_FIRST_FRAME). Nothing else, so the difference to Korvane is Korvane's own start-up.
// With --one-line the window also draws one line of text, so that floor includes what any window with
// text pays once: the font configuration, a font and its glyphs.
#include <QApplication>
#include <QPainter>
#include <QWidget>
#include <cstring>

#include "dui/first_frame_report_p.h"

namespace {

class EmptyWindow : public QWidget {
 public:
  explicit EmptyWindow(bool one_line)
      : QWidget(nullptr, Qt::Window | Qt::FramelessWindowHint), one_line_(one_line) {
    resize(1300, 788);
  }

 protected:
  void paintEvent(QPaintEvent*) override {
    DUI::internal::NoteWindowPainted();
    QPainter painter(this);
    painter.fillRect(rect(), QColor(0x20, 0x22, 0x28));
    if (one_line_) {
      painter.setPen(QColor(0xE6, 0xE6, 0xE6));
      painter.drawText(QRect(40, 30, 600, 40), Qt::AlignLeft | Qt::AlignVCenter,
                       QStringLiteral("Korvane: the first frame of a window with one line of text"));
    }
  }

 private:
  bool one_line_;
};

}  // namespace

int main(int argc, char** argv) {
  bool one_line = false;
  for (int i = 1; i < argc; ++i) one_line = one_line || std::strcmp(argv[i], "--one-line") == 0;
  QApplication app(argc, argv);
  EmptyWindow window(one_line);
  window.show();
  return app.exec();
}
