// Test seam: lets tests reach the Qt side of windows and controls, act as the user, and pump events.
// Product code never includes this. Tests link Qt6::Widgets and Qt6::Test.
#pragma once

#include <QApplication>
#include <QComboBox>
#include <QElapsedTimer>
#include <QLineEdit>
#include <QMenu>
#include <QSystemTrayIcon>
#include <QTest>
#include <QThread>
#include <functional>

#include "dui/access_p.h"
#include "dui/control_p.h"
#include "dui/dialog_p.h"
#include "dui/dui.h"
#include "dui/text_room_p.h"
#include "dui/window_p.h"

namespace DUI::testing {

inline QWidget* WidgetOf(const MControl* control) {
  ControlView* view = ControlView::Of(control);
  return view ? view->widget() : nullptr;
}
inline QWidget* WidgetOf(const MWindow* window) {
  return WindowAccess::Widget(window);
}

// Runs posted calls, deferred deletes and timers for about `ms` milliseconds (at least one pass).
inline void Pump(int ms = 0) {
  QElapsedTimer timer;
  timer.start();
  do {
    QCoreApplication::sendPostedEvents(nullptr, 0);
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    QCoreApplication::processEvents(QEventLoop::AllEvents, 5);
    if (ms > 0) QThread::msleep(1);
  } while (timer.elapsed() < ms);
}

// Pumps until `done` or `timeout_ms`; returns done().
inline bool PumpUntil(const std::function<bool()>& done, int timeout_ms = 3000) {
  QElapsedTimer timer;
  timer.start();
  while (!done() && timer.elapsed() < timeout_ms) Pump(1);
  return done();
}

// A left click in the middle of the control, as the user makes it.
inline void Click(const MControl* control) {
  if (QWidget* w = WidgetOf(control)) QTest::mouseClick(w, Qt::LeftButton, {}, w->rect().center());
}

// The user picks item `index` of a combo box.
inline void ChooseItem(const MComboBox* combo, int index) {
  if (auto* box = qobject_cast<QComboBox*>(WidgetOf(combo))) {
    box->setCurrentIndex(index);
    emit box->activated(index);
  }
}

// The user types `text` into an edit (replacing its content) and presses Enter.
inline void TypeAndCommit(const MEdit* edit, const QString& text) {
  if (auto* line = qobject_cast<QLineEdit*>(WidgetOf(edit))) {
    line->setFocus();
    line->selectAll();
    QTest::keyClicks(line, text);
    QTest::keyClick(line, Qt::Key_Return);
  }
}

// The menu opened last by MenuWnd, while it is open.
inline QMenu* LastMenu() {
  return MenuAccess::Last().data();
}

// The user acts on the tray icon (Trigger, DoubleClick, Context).
inline void ActivateTray(const TrayIcon* tray, QSystemTrayIcon::ActivationReason reason) {
  if (QSystemTrayIcon* icon = TrayAccess::Icon(tray)) emit icon->activated(reason);
}

}  // namespace DUI::testing

namespace DUI::testing {
// Whether the dialog's window timer (MDialog::SetMTimer) is ticking now.
inline bool AnimationTimerActive(const MDialog* dialog) {
  QTimer* timer = DialogAccess::Of(dialog)->anim_timer.data();
  return timer && timer->isActive();
}
}  // namespace DUI::testing
