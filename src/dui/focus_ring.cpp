/*
 * Draws the focus outline as a child widget of the window that lets the mouse through. An
 * application-wide event filter drives it: focus-in goes to Follow, which takes or drops the
 * target, Place fits the ring around that target, and focus-out or hiding of the target hides it.
 */
#include "dui/focus_ring_p.h"

#include <QApplication>
#include <QFocusEvent>
#include <QPainter>

#include "dui/keyboard_p.h"
#include "dui/skin_p.h"

namespace DUI::internal {

FocusRing::FocusRing(QWidget* window) : QWidget(window) {
  setAttribute(Qt::WA_TransparentForMouseEvents);
  setAttribute(Qt::WA_NoSystemBackground);
  setFocusPolicy(Qt::NoFocus);
  setObjectName(QLatin1String(kObjectName));
  hide();
  // Every focus change of the application passes here; the ring takes those of its own window.
  qApp->installEventFilter(this);
}

bool FocusRing::eventFilter(QObject* watched, QEvent* event) {
  switch (event->type()) {
    case QEvent::FocusIn:
      if (watched->isWidgetType() && static_cast<QWidget*>(watched)->window() == parentWidget())
        Follow(static_cast<QWidget*>(watched), static_cast<QFocusEvent*>(event)->reason());
      break;
    case QEvent::FocusOut:
      if (watched == target_) hide();
      break;
    case QEvent::Move:
    case QEvent::Resize:
    case QEvent::Show:
      // A hidden ring stays hidden here; a visible one is refitted when the control or its direct
      // parent moves or resizes.
      if (target_ && isVisible() &&
          (watched == target_ || static_cast<QObject*>(target_)->parent() == watched))
        Place();
      break;
    case QEvent::Hide:
      if (watched == target_) hide();
      break;
    default:
      break;
  }
  return false;
}

void FocusRing::Follow(QWidget* focus, Qt::FocusReason reason) {
  // The window itself (nothing focused) and the parts of a control that hand their focus on wear none.
  if (focus == parentWidget() || !KeyboardFocusReason(reason)) {
    target_ = nullptr;
    hide();
    return;
  }
  target_ = focus;
  Place();
}

void FocusRing::Place() {
  QWidget* target = target_.data();
  if (!target || !target->isVisible()) {
    hide();
    return;
  }
  const int m = kGap + kWidth;
  const QPoint at = target->mapTo(parentWidget(), QPoint(0, 0));
  // m is 3, so a 100x30 control at (10, 20) gets a ring widget at (7, 17) of 106x36.
  setGeometry(QRect(at, target->size()).adjusted(-m, -m, m, m));
  show();
  raise();
  update();
}

void FocusRing::paintEvent(QPaintEvent*) {
  QPainter p(this);
  p.setRenderHint(QPainter::Antialiasing);
  p.setPen(QPen(ToQColor(Theme::kFocusRing), kWidth));
  p.setBrush(Qt::NoBrush);
  // The pen is centred on its path, so the path is inset by half the pen, 1 px, to keep the stroke
  // inside the widget.
  const qreal half = kWidth / 2.0;
  p.drawRoundedRect(QRectF(rect()).adjusted(half, half, -half, -half), 5, 5);
}

}  // namespace DUI::internal
