#include "dui/menu_wnd.h"

#include <QApplication>
#include <QCursor>
#include <QMenu>
#include <QPointer>

#include "dui/access_p.h"
#include "dui/skin_p.h"
#include "dui/window_p.h"

namespace DUI {

QPointer<QMenu>& MenuAccess::Last() {
  static QPointer<QMenu> last;
  return last;
}

MenuWnd::MenuWnd() = default;
MenuWnd::~MenuWnd() = default;

bool MenuWnd::Create(MWindow* parent, unsigned message, int width) {
  parent_ = parent;
  message_ = message;
  width_ = width;
  return parent != nullptr;
}

void MenuWnd::AddMenu(int id, std::u16string_view text, bool enabled) {
  entries_.push_back({id, std::u16string(text), enabled, false});
}

void MenuWnd::AddSeparator() {
  entries_.push_back({0, {}, true, true});
}

void MenuWnd::Clear() {
  entries_.clear();
}

bool MenuWnd::Popup() {
  return PopupAt(Point{QCursor::pos().x(), QCursor::pos().y()});
}

bool MenuWnd::PopupAt(Point screen) {
  if (!qApp || !parent_ || entries_.empty()) return false;
  auto* menu = new QMenu;
  menu->setAttribute(Qt::WA_DeleteOnClose);
  menu->setStyleSheet(internal::ThemeStyleSheet());
  menu->setFont(internal::MakeFont({}, 0, false));
  if (width_ > 0) menu->setMinimumWidth(width_);
  auto handle = WindowAccess::Handle(parent_);
  for (const Entry& entry : entries_) {
    if (entry.separator) {
      menu->addSeparator();
      continue;
    }
    QAction* action = menu->addAction(internal::ToQ(entry.text));
    action->setEnabled(entry.enabled);
    QObject::connect(action, &QAction::triggered, menu, [handle, message = message_, id = entry.id] {
      WindowAccess::Post(handle, message, static_cast<WParam>(id), 0);
    });
  }
  MenuAccess::Last() = menu;
  menu->popup(QPoint(screen.x, screen.y));
  return true;
}

}  // namespace DUI
