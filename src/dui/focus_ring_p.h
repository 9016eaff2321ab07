// The one focus ring of a window: a 2 px outline drawn just outside the focused control, in a colour
// of its own (never the accent, which marks selection). It shows only while focus came by keyboard.
// UI thread only.
#pragma once

#include <QPointer>
#include <QWidget>

namespace DUI::internal {

class FocusRing : public QWidget {
 public:
  // Gap between the control's edge and the ring, and the ring's width.
  static constexpr int kGap = 1;
  static constexpr int kWidth = 2;

  static constexpr char kObjectName[] = "dui_focus_ring";

  explicit FocusRing(QWidget* window);
  // The ring of a library window, or null.
  static FocusRing* Of(const QWidget* window) {
    return static_cast<FocusRing*>(
        window->findChild<QWidget*>(QLatin1String(kObjectName), Qt::FindDirectChildrenOnly));
  }
  // The control the ring surrounds now, null when hidden.
  QWidget* Target() const { return isVisible() ? target_.data() : nullptr; }

 protected:
  void paintEvent(QPaintEvent* event) override;
  bool eventFilter(QObject* watched, QEvent* event) override;

 private:
  void Follow(QWidget* focus, Qt::FocusReason reason);
  void Place();

  QPointer<QWidget> target_;
};

}  // namespace DUI::internal
