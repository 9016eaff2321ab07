#include "dui/window.h"

#include <QApplication>
#include <QCloseEvent>
#include <QContextMenuEvent>
#include <QGuiApplication>
#include <QKeyEvent>
#include <QMouseEvent>
#include <QPainter>
#include <QScreen>
#include <QWindow>
#include <algorithm>
#include <vector>

#include "base/log.h"
#include "base/text.h"
#include "dui/accessible_p.h"
#include "dui/first_frame_report_p.h"
#include "dui/focus_ring_p.h"
#include "dui/keyboard_p.h"
#include "dui/manager.h"
#include "dui/skin_p.h"
#include "dui/ui_thread_p.h"
#include "dui/window_messages.h"
#include "dui/window_p.h"
#include "dui/window_placement_p.h"

namespace DUI {

using internal::OnUiThread;
using internal::RunOnUi;
using internal::ToQ;

namespace {
// Windows that exist, for FindWindow / PostMessageTo. Lock order: this, then a window's own mutex.
std::mutex g_windows_mutex;
std::vector<MWindow*> g_windows;

void Register(MWindow* w) {
  std::lock_guard lock(g_windows_mutex);
  g_windows.push_back(w);
}
void Unregister(MWindow* w) {
  std::lock_guard lock(g_windows_mutex);
  g_windows.erase(std::remove(g_windows.begin(), g_windows.end(), w), g_windows.end());
}

Rect ToRect(const QRect& r) {
  return Rect{r.left(), r.top(), r.left() + r.width(), r.top() + r.height()};
}

bool IsFrameless(std::uint32_t style) {
  return (style & WS_POPUP) && (style & WS_CAPTION) != WS_CAPTION;
}

// Runs `fn(window)` on the UI thread if the window is still there then.
void OnUi(const std::shared_ptr<WindowHandle>& handle, std::function<void(MWindow*)> fn) {
  RunOnUi([handle, fn = std::move(fn)] {
    if (handle->window && handle->alive) fn(handle->window);
  });
}
}  // namespace

// ---- WindowWidget

WindowWidget::WindowWidget(MWindow* owner, QWidget* parent, Qt::WindowFlags flags)
    : QWidget(parent, flags), owner_(owner) {
  setAttribute(Qt::WA_DeleteOnClose, false);
  setFocusPolicy(Qt::ClickFocus);
  setMouseTracking(false);
  qApp->installEventFilter(this);
  new internal::FocusRing(this);
}

bool WindowWidget::eventFilter(QObject* watched, QEvent* event) {
  if (event->type() == QEvent::KeyPress) internal::NoteInput(true);
  if (event->type() == QEvent::MouseButtonPress) internal::NoteInput(false);
  const bool first_delivery = owner_ && watched->isWidgetType() &&
                              static_cast<QWidget*>(watched)->window() == this &&
                              watched == (focusWidget() ? focusWidget() : this);
  // The desktop turns a Menu key press into a context-menu request too, before the key event (X11)
  // or after it. A Menu key the window takes (a key field's, a recording's) is no such request: the
  // request is offered to the window as the key, and whichever of the two comes second is dropped.
  if (event->type() == QEvent::ContextMenu && first_delivery &&
      static_cast<QContextMenuEvent*>(event)->reason() == QContextMenuEvent::Keyboard) {
    if (menu_key_taken_) {
      menu_key_taken_ = false;
      return true;
    }
    KeyInput key;
    key.qt_key = Qt::Key_Menu;
    key.modifiers = static_cast<unsigned>(static_cast<QContextMenuEvent*>(event)->modifiers().toInt());
    if (WindowAccess::Key(owner_, key)) {
      menu_request_taken_ = true;
      return true;
    }
  }
  // Keys typed into any control of this window pass the window first (PreTranslateMessage).
  // Only the first delivery counts: an ignored key travels on to the parents and passes here again.
  if ((event->type() == QEvent::KeyPress || event->type() == QEvent::KeyRelease) && first_delivery) {
    auto* key_event = static_cast<QKeyEvent*>(event);
    if (event->type() == QEvent::KeyPress && key_event->key() == Qt::Key_Menu && !key_event->isAutoRepeat() &&
        menu_request_taken_) {
      menu_request_taken_ = false;  // the window has had this press already, as the request
      return true;
    }
    KeyInput key;
    key.down = event->type() == QEvent::KeyPress;
    key.auto_repeat = key_event->isAutoRepeat();
    key.qt_key = key_event->key();
    key.modifiers = static_cast<unsigned>(key_event->modifiers().toInt());
    key.native_scan_code = key_event->nativeScanCode();
    key.native_virtual_key = key_event->nativeVirtualKey();
    key.text = internal::FromQ(key_event->text());
    const bool taken = WindowAccess::Key(owner_, key);
    if (key.down && key.qt_key == Qt::Key_Menu && !key.auto_repeat) {
      menu_key_taken_ = taken;
      menu_request_taken_ = false;
    }
    if (taken) return true;
  }
  return QWidget::eventFilter(watched, event);
}

void WindowWidget::keyPressEvent(QKeyEvent* event) {
  if (event->key() == Qt::Key_Escape && !event->isAutoRepeat() && owner_ && WindowAccess::CancelKey(owner_))
    return;
  QWidget::keyPressEvent(event);
}

bool WindowWidget::focusNextPrevChild(bool next) {
  return internal::MoveFocus(this, next) || QWidget::focusNextPrevChild(next);
}

void WindowWidget::paintEvent(QPaintEvent*) {
  internal::NoteWindowPainted();
  auto* d = WindowAccess::Of(owner_);
  if (!painted_ && d) {
    painted_ = true;
    internal::PostToUi([handle = d->handle] {
      if (handle->window && handle->alive) WindowAccess::FirstPaint(handle->window);
    });
  }
  QPainter painter(this);
  const Color top = d && internal::IsSet(d->bk_top) ? d->bk_top : internal::Theme::kWindow;
  const Color bottom = d && internal::IsSet(d->bk_bottom) ? d->bk_bottom : top;
  if (top == bottom) {
    painter.fillRect(rect(), internal::ToQColor(top));
  } else {
    QLinearGradient gradient(0, 0, 0, height());
    gradient.setColorAt(0, internal::ToQColor(top));
    gradient.setColorAt(1, internal::ToQColor(bottom));
    painter.fillRect(rect(), gradient);
  }
  if (!d) return;
  // The frame goes on top of the image too, so a window over another one keeps a visible edge.
  struct Frame {
    QPainter& painter;
    Color colour;
    QRect rect;
    ~Frame() {
      if (!internal::IsSet(colour)) return;
      painter.setPen(QPen(internal::ToQColor(colour), 2));
      painter.setBrush(Qt::NoBrush);
      painter.drawRect(rect.adjusted(1, 1, -1, -1));
    }
  } frame{painter, d->border, rect()};
  const QPixmap image = internal::SkinPixmap(d->bk_image);
  if (image.isNull()) return;
  const int m = d->bk_mode == 1 ? std::clamp(d->bk_value, 0, std::min(image.width(), image.height()) / 2) : 0;
  if (m == 0) {
    painter.drawPixmap(rect(), image);
    return;
  }
  // Nine pieces: corners keep their size, edges stretch one way, the middle both ways.
  const int w = width(), h = height(), iw = image.width(), ih = image.height();
  const int xs[] = {0, m, w - m, w}, ys[] = {0, m, h - m, h};
  const int ixs[] = {0, m, iw - m, iw}, iys[] = {0, m, ih - m, ih};
  for (int row = 0; row < 3; ++row) {
    for (int col = 0; col < 3; ++col) {
      painter.drawPixmap(QRect(xs[col], ys[row], xs[col + 1] - xs[col], ys[row + 1] - ys[row]), image,
                         QRect(ixs[col], iys[row], ixs[col + 1] - ixs[col], iys[row + 1] - iys[row]));
    }
  }
}

void WindowWidget::resizeEvent(QResizeEvent* event) {
  QWidget::resizeEvent(event);
  if (!owner_) return;
  WindowAccess::Refresh(owner_);
  if (initialized) WindowAccess::Size(owner_, width(), height());
}

void WindowWidget::moveEvent(QMoveEvent* event) {
  QWidget::moveEvent(event);
  if (owner_) WindowAccess::Refresh(owner_);
}

void WindowWidget::showEvent(QShowEvent* event) {
  QWidget::showEvent(event);
  internal::NameFieldsByLabels(this);
  // Focus waits here for the window's activation: the page, not whichever control was made first.
  if (!focusWidget() || focusWidget() == this) {
    if (QWidget* start = internal::PageStop(this)) start->setFocus(Qt::OtherFocusReason);
  }
  if (owner_) WindowAccess::Refresh(owner_);
}

void WindowWidget::hideEvent(QHideEvent* event) {
  QWidget::hideEvent(event);
  if (owner_) WindowAccess::Refresh(owner_);
}

void WindowWidget::changeEvent(QEvent* event) {
  QWidget::changeEvent(event);
  if (owner_ && event->type() == QEvent::WindowStateChange) WindowAccess::Refresh(owner_);
}

void WindowWidget::closeEvent(QCloseEvent* event) {
  // The window decides what closing means (hide to the tray, end a dialog, ...).
  event->ignore();
  if (owner_) WindowAccess::Close(owner_);
}

void WindowWidget::mousePressEvent(QMouseEvent* event) {
  if (!owner_) return;
  const QPoint pos = event->position().toPoint();
  auto* d = WindowAccess::Of(owner_);
  if (event->button() == Qt::LeftButton) {
    if (IsFrameless(d->style) && pos.y() < d->caption_height && !isMaximized()) {
      // The desktop moves the window where it can (Wayland needs this); otherwise we move it.
      QWindow* handle = windowHandle();
      if (!(handle && handle->startSystemMove())) {
        dragging_ = true;
        drag_offset_ = event->globalPosition().toPoint() - frameGeometry().topLeft();
      }
    }
    WindowAccess::LDown(owner_, pos.x(), pos.y());
  }
}

void WindowWidget::mouseMoveEvent(QMouseEvent* event) {
  if (dragging_ && (event->buttons() & Qt::LeftButton))
    move(event->globalPosition().toPoint() - drag_offset_);
  if (owner_) WindowAccess::Move(owner_, event->position().toPoint().x(), event->position().toPoint().y());
}

void WindowWidget::mouseReleaseEvent(QMouseEvent* event) {
  dragging_ = false;
  if (!owner_) return;
  const QPoint pos = event->position().toPoint();
  if (event->button() == Qt::LeftButton) WindowAccess::LUp(owner_, pos.x(), pos.y());
  if (event->button() == Qt::RightButton) WindowAccess::RUp(owner_, pos.x(), pos.y());
}

void WindowWidget::mouseDoubleClickEvent(QMouseEvent* event) {
  if (!owner_) return;
  const QPoint pos = event->position().toPoint();
  if (event->button() == Qt::LeftButton) WindowAccess::LDbl(owner_, pos.x(), pos.y());
}

// ---- WindowAccess

void WindowAccess::Post(const std::shared_ptr<WindowHandle>& handle, unsigned message, WParam wparam,
                        LParam lparam) {
  internal::PostToUi([handle, message, wparam, lparam] {
    if (handle->window && handle->alive) handle->window->OnWindowMessage(message, wparam, lparam);
  });
}

void WindowAccess::Refresh(MWindow* w) {
  MWindow::Private* d = w->d_.get();
  WindowWidget* widget = d->widget.data();
  std::lock_guard lock(d->mutex);
  if (!widget) {
    d->visible = d->minimized = d->maximized = false;
    return;
  }
  d->geometry = ToRect(widget->geometry());
  d->visible = widget->isVisible();
  d->minimized = widget->isMinimized();
  d->maximized = widget->isMaximized();
}

// ---- MWindow

MWindow::MWindow() : d_(std::make_unique<Private>()) {
  d_->handle->window = this;
}

MWindow::~MWindow() {
  Unregister(this);
  d_->handle->window = nullptr;
  d_->handle->alive = false;
  if (WindowWidget* widget = d_->widget.data()) {
    widget->Detach();
    delete widget;
  }
}

bool MWindow::Create(MWindow* parent, std::u16string_view title, std::uint32_t style, std::uint32_t ex_style,
                     const Rect& rect) {
  if (!OnUiThread()) {
    Log(kLogError, "DUI: Create called without an application or off the UI thread");
    return false;
  }
  if (d_->widget) return false;
  Qt::WindowFlags flags = (ex_style & WS_EX_TOOLWINDOW) ? Qt::Tool : Qt::Window;
  if (IsFrameless(style)) flags |= Qt::FramelessWindowHint;
  if (ex_style & WS_EX_TOPMOST) flags |= Qt::WindowStaysOnTopHint;
  if (ex_style & WS_EX_NOACTIVATE) flags |= Qt::WindowDoesNotAcceptFocus;
  QWidget* parent_widget = parent ? parent->d_->widget.data() : nullptr;
  auto* widget = new WindowWidget(this, parent_widget, flags);
  widget->setWindowTitle(ToQ(title));
  if (ex_style & WS_EX_NOACTIVATE) widget->setAttribute(Qt::WA_ShowWithoutActivating, true);
  widget->setGeometry(rect.left, rect.top, std::max(1, rect.Width()), std::max(1, rect.Height()));
  widget->setStyleSheet(internal::ThemeStyleSheet());
  widget->setFont(internal::MakeFont({}, 0, false));
  d_->widget = widget;
  d_->parent = parent;
  d_->style = style;
  d_->ex_style = ex_style;
  d_->handle->alive = true;
  {
    std::lock_guard lock(d_->mutex);
    d_->exists = true;
    d_->title = title;
    d_->class_name = GetWindowClassName();
  }
  WindowAccess::Refresh(this);
  Register(this);
  OnCreate();
  InitializeWindow();
  if (WindowWidget* w = d_->widget.data()) w->initialized = true;
  return true;
}

bool MWindow::IsWindow() const {
  std::lock_guard lock(d_->mutex);
  return d_->exists;
}

void* MWindow::GetSafeHwnd() const {
  return OnUiThread() ? static_cast<QWidget*>(d_->widget.data()) : nullptr;
}

MWindow* MWindow::GetParent() const {
  return d_->parent;
}

std::u16string MWindow::GetTitle() const {
  std::lock_guard lock(d_->mutex);
  return d_->title;
}

void MWindow::SetTitle(std::u16string_view title) {
  {
    std::lock_guard lock(d_->mutex);
    d_->title = title;
  }
  OnUi(d_->handle, [t = std::u16string(title)](MWindow* w) {
    if (QWidget* widget = w->d_->widget.data()) widget->setWindowTitle(ToQ(t));
  });
}

void MWindow::SetAccessibleTitle(std::u16string_view name) {
  OnUi(d_->handle, [n = std::u16string(name)](MWindow* w) {
    if (QWidget* widget = w->d_->widget.data()) widget->setAccessibleName(ToQ(n));
  });
}

void MWindow::CenterWindow() {
  OnUi(d_->handle, [](MWindow* w) {
    QWidget* widget = w->d_->widget.data();
    if (!widget) return;
    QWidget* parent = w->d_->parent ? w->d_->parent->d_->widget.data() : nullptr;
    QScreen* screen = parent && parent->isVisible() && parent->screen() ? parent->screen()
                      : widget->screen()                                ? widget->screen()
                                                                        : QGuiApplication::primaryScreen();
    if (!screen) return;
    const QRect available = screen->availableGeometry();
    const QRect area = parent && parent->isVisible() ? parent->frameGeometry() : available;
    const QRect frame = widget->frameGeometry();
    const QRect placed = internal::PlaceCentred(frame, area, available);
    const QSize client = placed.size() - (frame.size() - widget->size());
    if (client != widget->size()) widget->resize(client);
    widget->move(placed.topLeft());
    WindowAccess::Refresh(w);
  });
}

bool MWindow::ShowWindow(int command) {
  const bool was_visible = IsWindowVisible();
  OnUi(d_->handle, [command](MWindow* w) {
    QWidget* widget = w->d_->widget.data();
    if (!widget) return;
    switch (command) {
      case SW_HIDE:
        widget->hide();
        break;
      case SW_SHOWMINIMIZED:
      case SW_MINIMIZE:
      case SW_SHOWMINNOACTIVE:
        widget->showMinimized();
        break;
      case SW_SHOWMAXIMIZED:
        widget->showMaximized();
        widget->activateWindow();
        break;
      case SW_SHOWNOACTIVATE:
      case SW_SHOWNA:
        widget->setAttribute(Qt::WA_ShowWithoutActivating, true);
        if (command == SW_SHOWNOACTIVATE) {
          widget->showNormal();
        } else {
          widget->show();
        }
        widget->setAttribute(Qt::WA_ShowWithoutActivating, w->NeverActivates());
        break;
      case SW_SHOW:
        widget->show();
        break;
      case SW_SHOWNORMAL:
      case SW_RESTORE:
      default:
        widget->showNormal();
        if (!w->NeverActivates()) widget->activateWindow();
        break;
    }
    WindowAccess::Refresh(w);
  });
  return was_visible;
}

bool MWindow::IsWindowVisible() const {
  std::lock_guard lock(d_->mutex);
  return d_->visible;
}
bool MWindow::IsIconic() const {
  std::lock_guard lock(d_->mutex);
  return d_->minimized;
}
bool MWindow::IsZoomed() const {
  std::lock_guard lock(d_->mutex);
  return d_->maximized;
}

void MWindow::SetForegroundWindow() {
  OnUi(d_->handle, [](MWindow* w) {
    QWidget* widget = w->d_->widget.data();
    if (!widget) return;
    if (widget->isMinimized() || !widget->isVisible()) widget->showNormal();
    widget->raise();
    widget->activateWindow();
    WindowAccess::Refresh(w);
  });
}

void MWindow::DestroyWindow() {
  if (!OnUiThread()) {
    // Slots run on the UI thread; the override chain starts again there.
    RunOnUi([h = d_->handle] {
      if (h->window) h->window->DestroyWindow();
    });
    return;
  }
  if (!d_->widget || d_->destroying) return;
  d_->destroying = true;
  OnDestroy();
  Unregister(this);
  d_->handle->alive = false;
  for (auto& [id, timer] : d_->timers) timer->stop();
  d_->timers.clear();
  if (WindowWidget* widget = d_->widget.data()) {
    widget->Detach();
    widget->hide();
    // Later, not now: we may be inside one of this window's own event handlers.
    widget->deleteLater();
  }
  d_->widget = nullptr;
  {
    std::lock_guard lock(d_->mutex);
    d_->exists = false;
    d_->visible = d_->minimized = d_->maximized = false;
  }
  PostNcDestroy();
  d_->destroying = false;
}

bool MWindow::SetTimer(int id, int ms) {
  if (ms <= 0 || !IsWindow()) return false;
  OnUi(d_->handle, [id, ms](MWindow* w) {
    QWidget* widget = w->d_->widget.data();
    if (!widget) return;
    QTimer*& timer = w->d_->timers[id];
    if (!timer) {
      timer = new QTimer(widget);
      QObject::connect(timer, &QTimer::timeout, widget, [h = w->d_->handle, id] {
        if (h->window && h->alive) WindowAccess::Timer(h->window, id);
      });
    }
    timer->start(ms);
  });
  return true;
}

bool MWindow::KillTimer(int id) {
  if (!IsWindow()) return false;
  OnUi(d_->handle, [id](MWindow* w) {
    auto it = w->d_->timers.find(id);
    if (it != w->d_->timers.end()) it->second->stop();
  });
  return true;
}

Rect MWindow::GetClientRect() const {
  std::lock_guard lock(d_->mutex);
  return Rect{0, 0, d_->geometry.Width(), d_->geometry.Height()};
}

Rect MWindow::GetWindowRect() const {
  std::lock_guard lock(d_->mutex);
  return d_->geometry;
}

bool MWindow::NeverActivates() const {
  return (d_->ex_style & WS_EX_NOACTIVATE) != 0;
}

Rect MWindow::GetScreenWorkArea() const {
  QWidget* widget = OnUiThread() ? d_->widget.data() : nullptr;
  QScreen* screen = widget ? widget->screen() : nullptr;
  if (!screen) return Manager::GetWorkArea();
  const QRect r = screen->availableGeometry();
  return Rect{r.left(), r.top(), r.left() + r.width(), r.top() + r.height()};
}

bool MWindow::SetWindowPos(int insert_after, int x, int y, int cx, int cy, unsigned flags) {
  if (!IsWindow()) return false;
  OnUi(d_->handle, [=](MWindow* w) {
    QWidget* widget = w->d_->widget.data();
    if (!widget) return;
    if (!(flags & SWP_NOZORDER) && (insert_after == HWND_TOPMOST || insert_after == HWND_NOTOPMOST)) {
      const bool on_top = insert_after == HWND_TOPMOST;
      if (widget->windowFlags().testFlag(Qt::WindowStaysOnTopHint) != on_top) {
        const bool was_visible = widget->isVisible();
        widget->setWindowFlag(Qt::WindowStaysOnTopHint, on_top);  // hides the window
        if (was_visible) widget->show();
      }
    }
    if (!(flags & SWP_NOMOVE)) widget->move(x, y);
    if (!(flags & SWP_NOSIZE)) widget->resize(std::max(1, cx), std::max(1, cy));
    if (flags & SWP_HIDEWINDOW) widget->hide();
    if (flags & SWP_SHOWWINDOW) {
      widget->setAttribute(Qt::WA_ShowWithoutActivating,
                           (flags & SWP_NOACTIVATE) != 0 || w->NeverActivates());
      widget->show();
      widget->setAttribute(Qt::WA_ShowWithoutActivating, w->NeverActivates());
    }
    if (!(flags & SWP_NOZORDER) && insert_after == HWND_TOP) widget->raise();
    WindowAccess::Refresh(w);
  });
  return true;
}

bool MWindow::MoveWindow(const Rect& rect) {
  return SetWindowPos(HWND_TOP, rect.left, rect.top, rect.Width(), rect.Height(), SWP_NOZORDER);
}

bool MWindow::PostMessage(unsigned message, WParam wparam, LParam lparam) {
  if (!IsWindow()) return false;
  WindowAccess::Post(d_->handle, message, wparam, lparam);
  return true;
}

void MWindow::Invalidate() {
  OnUi(d_->handle, [](MWindow* w) {
    if (QWidget* widget = w->d_->widget.data()) widget->update();
  });
}

void MWindow::SetCaptionHeight(int pixels) {
  OnUi(d_->handle, [pixels](MWindow* w) { w->d_->caption_height = std::max(0, pixels); });
}

void MWindow::SetWindowIcon(std::u16string_view file) {
  OnUi(d_->handle, [f = std::u16string(file)](MWindow* w) {
    const QPixmap pixmap = internal::SkinPixmap(f);
    if (QWidget* widget = w->d_->widget.data(); widget && !pixmap.isNull())
      widget->setWindowIcon(QIcon(pixmap));
  });
}

MWindow* MWindow::FindWindow(std::u16string_view class_name, std::u16string_view title) {
  std::lock_guard lock(g_windows_mutex);
  for (MWindow* w : g_windows) {
    std::lock_guard window_lock(w->d_->mutex);
    if (w->d_->exists && w->d_->class_name == class_name && w->d_->title == title) return w;
  }
  return nullptr;
}

int MWindow::PostMessageTo(std::u16string_view title, unsigned message, WParam wparam, LParam lparam) {
  std::lock_guard lock(g_windows_mutex);
  int count = 0;
  for (MWindow* w : g_windows) {
    std::lock_guard window_lock(w->d_->mutex);
    if (!w->d_->exists || w->d_->title != title) continue;
    WindowAccess::Post(w->d_->handle, message, wparam, lparam);
    ++count;
  }
  return count;
}

LResult MWindow::OnWindowMessage(unsigned message, WParam, LParam) {
  if (message == WM_CLOSE) OnClose();
  return 0;
}

bool MWindow::PreTranslateMessage(const KeyInput&) {
  return false;
}

void MWindow::OnMinimize() {
  ShowWindow(SW_MINIMIZE);
}

void MWindow::OnMaximize() {
  ShowWindow(IsZoomed() ? SW_RESTORE : SW_SHOWMAXIMIZED);
}

void MWindow::OnSize(int, int) {}
void MWindow::OnTimer(int) {}
void MWindow::OnLButtonDown(int, int) {}
void MWindow::OnLButtonUp(int, int) {}
void MWindow::OnLButtonDblClk(int, int) {}
void MWindow::OnRButtonUp(int, int) {}
void MWindow::OnMouseMove(int, int) {}
void MWindow::OnClose() {
  ShowWindow(SW_HIDE);
}

}  // namespace DUI
