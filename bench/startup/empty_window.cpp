// The floor of the start-up benchmark: the same Qt, one frameless top-level widget of the main window's
// size, and the same first-frame report as Korvane's windows (KORVANE_REPORT_FIRST_FRAME,
// KORVANE_QUIT_AFTER_FIRST_FRAME). Nothing else, so the difference to Korvane is Korvane's own start-up.
#include <QApplication>
#include <QPainter>
#include <QWidget>

#include "dui/first_frame_report_p.h"

namespace {

class EmptyWindow : public QWidget {
 public:
  EmptyWindow() : QWidget(nullptr, Qt::Window | Qt::FramelessWindowHint) { resize(1300, 788); }

 protected:
  void paintEvent(QPaintEvent*) override {
    DUI::internal::NoteWindowPainted();
    QPainter painter(this);
    painter.fillRect(rect(), QColor(0x20, 0x22, 0x28));
  }
};

}  // namespace

int main(int argc, char** argv) {
  QApplication app(argc, argv);
  EmptyWindow window;
  window.show();
  return app.exec();
}
