#include "dui/tray_icon.h"

#include <QApplication>
#include <QPainter>
#include <QSystemTrayIcon>

#include "dui/access_p.h"
#include "dui/skin_p.h"
#include "dui/window_messages.h"
#include "dui/window_p.h"

namespace DUI {

struct TrayIcon::Private {
  QSystemTrayIcon* icon = nullptr;
};

QSystemTrayIcon* TrayAccess::Icon(const TrayIcon* tray) {
  return tray->d_->icon;
}

namespace {
QIcon BuiltInIcon() {
  QPixmap pixmap(32, 32);
  pixmap.fill(Qt::transparent);
  QPainter p(&pixmap);
  p.setRenderHint(QPainter::Antialiasing);
  p.setPen(Qt::NoPen);
  p.setBrush(internal::Accent());
  p.drawEllipse(QRectF(3, 3, 26, 26));
  return QIcon(pixmap);
}
}  // namespace

TrayIcon::TrayIcon() : d_(std::make_unique<Private>()) {}

TrayIcon::~TrayIcon() {
  Remove();
}

bool TrayIcon::Add(MWindow* window, int id, std::u16string_view tooltip, std::u16string_view icon_file,
                   unsigned callback_message) {
  if (!qApp || !window) return false;
  Remove();
  const QPixmap pixmap = internal::SkinPixmap(icon_file);
  d_->icon = new QSystemTrayIcon(pixmap.isNull() ? BuiltInIcon() : QIcon(pixmap));
  d_->icon->setToolTip(internal::ToQ(tooltip));
  QObject::connect(
      d_->icon, &QSystemTrayIcon::activated, d_->icon,
      [handle = WindowAccess::Handle(window), id, callback_message](QSystemTrayIcon::ActivationReason r) {
        LParam mouse = 0;
        switch (r) {
          case QSystemTrayIcon::Trigger:
          case QSystemTrayIcon::MiddleClick:
            mouse = WM_LBUTTONDOWN;
            break;
          case QSystemTrayIcon::DoubleClick:
            mouse = WM_LBUTTONDBLCLK;
            break;
          case QSystemTrayIcon::Context:
            mouse = WM_RBUTTONUP;
            break;
          default:
            return;
        }
        WindowAccess::Post(handle, callback_message, static_cast<WParam>(id), mouse);
      });
  d_->icon->show();
  return true;
}

void TrayIcon::Remove() {
  if (!d_->icon) return;
  d_->icon->hide();
  delete d_->icon;
  d_->icon = nullptr;
}

bool TrayIcon::IsAdded() const {
  return d_->icon != nullptr;
}

void TrayIcon::SetTooltip(std::u16string_view tooltip) {
  if (d_->icon) d_->icon->setToolTip(internal::ToQ(tooltip));
}

bool TrayIcon::IsSystemTrayAvailable() {
  return qApp && QSystemTrayIcon::isSystemTrayAvailable();
}

}  // namespace DUI
