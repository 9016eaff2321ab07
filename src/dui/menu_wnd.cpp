/*
 * Records menu entries as a flat list and builds a fresh Qt menu from it each time the menu is
 * shown. Submenus are stored as begin and end markers, which PopupAt replays with a stack of open
 * menus. A choice travels back through WindowAccess::Post to a handle taken from the parent, so
 * the Qt menu keeps no reference to the object that built it. Create has to come first, because
 * PopupAt refuses to run without a parent.
 */
#include "dui/menu_wnd.h"

#include <QApplication>
#include <QCursor>
#include <QIcon>
#include <QMenu>
#include <QPointer>

#include "dui/access_p.h"
#include "dui/skin_p.h"
#include "dui/window_p.h"

namespace DUI {

// The QPointer turns null by itself once the menu is destroyed, so CloseOpenMenu can test it at
// any later time.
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

void MenuWnd::AddMenu(int id, std::u16string_view text, bool enabled, bool checked,
                      std::u16string_view icon) {
  entries_.push_back({id, std::u16string(text), enabled, checked, std::u16string(icon), Entry::kItem});
}

void MenuWnd::AddSeparator() {
  entries_.push_back({0, {}, true, false, {}, Entry::kSeparator});
}

void MenuWnd::BeginSubMenu(std::u16string_view text) {
  entries_.push_back({0, std::u16string(text), true, false, {}, Entry::kSubBegin});
  ++depth_;
}

void MenuWnd::EndSubMenu() {
  if (depth_ == 0) return;
  entries_.push_back({0, {}, true, false, {}, Entry::kSubEnd});
  --depth_;
}

void MenuWnd::Clear() {
  entries_.clear();
  depth_ = 0;
}

bool MenuWnd::CloseOpenMenu() {
  QMenu* menu = MenuAccess::Last().data();
  if (!menu || !menu->isVisible()) return false;
  menu->close();
  return true;
}

bool MenuWnd::Popup() {
  return PopupAt(Point{QCursor::pos().x(), QCursor::pos().y()});
}

bool MenuWnd::PopupAt(Point screen) {
  if (!qApp || !parent_ || entries_.empty()) return false;
  auto* menu = new QMenu;
  // The menu has no Qt parent, so this attribute is what frees it after it closes.
  menu->setAttribute(Qt::WA_DeleteOnClose);
  menu->setStyleSheet(internal::ThemeStyleSheet());
  menu->setFont(internal::MakeFont({}, 0, false));
  if (width_ > 0) menu->setMinimumWidth(width_);
  menu->setTitle(QStringLiteral("Menu Window"));
  auto handle = WindowAccess::Handle(parent_);
  std::vector<QMenu*> stack{menu};
  for (const Entry& entry : entries_) {
    QMenu* current = stack.back();
    if (entry.kind == Entry::kSeparator) {
      current->addSeparator();
      continue;
    }
    if (entry.kind == Entry::kSubBegin) {
      stack.push_back(current->addMenu(internal::ToQ(entry.text)));
      stack.back()->setStyleSheet(menu->styleSheet());
      continue;
    }
    if (entry.kind == Entry::kSubEnd) {
      // The root stays on the stack, so stack.back() is valid for the entries that follow.
      if (stack.size() > 1) stack.pop_back();
      continue;
    }
    QAction* action = current->addAction(internal::ToQ(entry.text));
    action->setEnabled(entry.enabled);
    if (const QPixmap icon = internal::SkinIcon(entry.icon, QSize(16, 16), menu->devicePixelRatioF());
        !icon.isNull())
      action->setIcon(QIcon(icon));
    // The order matters: Qt ignores setChecked on an action that is not checkable yet.
    if (entry.checked) {
      action->setCheckable(true);
      action->setChecked(true);
    }
    // Everything is captured by value, because this object may be gone or refilled when the user
    // chooses.
    QObject::connect(action, &QAction::triggered, menu, [handle, message = message_, id = entry.id] {
      WindowAccess::Post(handle, message, static_cast<WParam>(id), 0);
    });
  }
  MenuAccess::Last() = menu;
  menu->popup(QPoint(screen.x, screen.y));
  return true;
}

}  // namespace DUI
