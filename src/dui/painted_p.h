// A custom-drawn widget whose painting and input go to its view, and the drawing helpers the custom
// controls share. UI thread only.
#pragma once

#include <QFocusEvent>
#include <QKeyEvent>
#include <QMouseEvent>
#include <QPainter>
#include <QWidget>

#include "dui/skin_p.h"

namespace DUI::internal {

// What a PaintedWidget forwards. Positions are widget coordinates.
class PaintHandler {
 public:
  virtual ~PaintHandler() = default;
  virtual void Paint(QPainter& painter, QWidget* widget) = 0;
  virtual void MousePress(QMouseEvent*) {}
  virtual void MouseMove(QMouseEvent*) {}
  virtual void MouseRelease(QMouseEvent*) {}
  virtual void MouseDoubleClick(QMouseEvent* event) { MousePress(event); }
  // True when the key was used.
  virtual bool KeyPress(QKeyEvent*) { return false; }
  virtual void Leave() {}
};

class PaintedWidget : public QWidget {
 public:
  PaintedWidget(QWidget* parent, PaintHandler* handler, bool focusable) : QWidget(parent), handler_(handler) {
    setAttribute(Qt::WA_Hover);
    setMouseTracking(true);
    if (focusable) setFocusPolicy(Qt::StrongFocus);
  }
  // Detached views paint nothing (the view goes before a widget that a window still shows).
  void Detach() { handler_ = nullptr; }
  QPoint hover_pos{-1, -1};

 protected:
  void paintEvent(QPaintEvent*) override {
    if (!handler_) return;
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setRenderHint(QPainter::SmoothPixmapTransform);
    handler_->Paint(painter, this);
  }
  void mousePressEvent(QMouseEvent* e) override {
    if (handler_) handler_->MousePress(e);
  }
  void mouseMoveEvent(QMouseEvent* e) override {
    hover_pos = e->position().toPoint();
    if (handler_) handler_->MouseMove(e);
    update();
  }
  void mouseReleaseEvent(QMouseEvent* e) override {
    if (handler_) handler_->MouseRelease(e);
  }
  void mouseDoubleClickEvent(QMouseEvent* e) override {
    if (handler_) handler_->MouseDoubleClick(e);
  }
  void keyPressEvent(QKeyEvent* e) override {
    if (!handler_ || !handler_->KeyPress(e)) QWidget::keyPressEvent(e);
  }
  void leaveEvent(QEvent* e) override {
    hover_pos = {-1, -1};
    if (handler_) handler_->Leave();
    update();
    QWidget::leaveEvent(e);
  }
  void focusInEvent(QFocusEvent* e) override {
    QWidget::focusInEvent(e);
    update();
  }
  void focusOutEvent(QFocusEvent* e) override {
    QWidget::focusOutEvent(e);
    update();
  }

 private:
  PaintHandler* handler_;
};

// Colours as the settings store keeps them: red in the low byte, green in the middle, blue in the third.
inline QColor FromRgb(int rgb) {
  return QColor(rgb & 0xFF, (rgb >> 8) & 0xFF, (rgb >> 16) & 0xFF);
}
inline int ToRgb(const QColor& c) {
  return c.red() | (c.green() << 8) | (c.blue() << 16);
}

// Text colour for a state: disabled, explicit, or the theme's.
inline QColor TextFor(bool enabled, Color explicit_color, Color theme = Theme::kText) {
  if (!enabled) return ToQColor(Theme::kTextDisabled);
  return ToQColor(IsSet(explicit_color) ? explicit_color : theme);
}

// The pixmap of `file` drawn over `r`; false (nothing drawn) when the skin lacks it.
inline bool DrawSkin(QPainter& p, const QRectF& r, std::u16string_view file) {
  const QPixmap image = SkinPixmap(file);
  if (image.isNull()) return false;
  p.drawPixmap(r, image, QRectF(image.rect()));
  return true;
}

}  // namespace DUI::internal
