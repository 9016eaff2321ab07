// Internal doors into TrayIcon and MenuWnd (used by their own files and by the test seam).
#pragma once

#include <QMenu>
#include <QPointer>
#include <QSystemTrayIcon>

#include "dui/menu_wnd.h"
#include "dui/tray_icon.h"

namespace DUI {

struct TrayAccess {
  static QSystemTrayIcon* Icon(const TrayIcon* tray);
};

struct MenuAccess {
  // The menu shown last, while it is open.
  static QPointer<QMenu>& Last();
};

}  // namespace DUI
