// The Qt side of MWindow: the top-level widget that forwards its events to the window's slots, and the
// window's state copy that other threads read.
#pragma once

#include <QPointer>
#include <QTimer>
#include <QWidget>
#include <map>
#include <memory>
#include <mutex>
#include <string>

#include "dui/dui_types.h"
#include "dui/window.h"

namespace DUI {

// Lets queued calls find out whether their window still exists. Read and written on the UI thread.
struct WindowHandle {
  MWindow* window = nullptr;
  bool alive = false;  // between Create and DestroyWindow
};

class WindowWidget : public QWidget {
  Q_OBJECT
 public:
  WindowWidget(MWindow* owner, QWidget* parent, Qt::WindowFlags flags);
  // After this no event reaches the owner any more.
  void Detach() { owner_ = nullptr; }
  MWindow* owner() const { return owner_; }
  bool initialized = false;  // OnSize reaches the owner only after its initialisation

 protected:
  void paintEvent(QPaintEvent* event) override;
  void resizeEvent(QResizeEvent* event) override;
  void moveEvent(QMoveEvent* event) override;
  void showEvent(QShowEvent* event) override;
  void hideEvent(QHideEvent* event) override;
  void changeEvent(QEvent* event) override;
  void closeEvent(QCloseEvent* event) override;
  void mousePressEvent(QMouseEvent* event) override;
  void mouseMoveEvent(QMouseEvent* event) override;
  void mouseReleaseEvent(QMouseEvent* event) override;
  void mouseDoubleClickEvent(QMouseEvent* event) override;
  bool eventFilter(QObject* watched, QEvent* event) override;
  void keyPressEvent(QKeyEvent* event) override;
  // Tab and Shift+Tab follow reading order, whatever order the controls were made in.
  bool focusNextPrevChild(bool next) override;

 private:
  MWindow* owner_;
  bool dragging_ = false;
  bool painted_ = false;
  // The Menu key's two events (eventFilter): the press was taken as a key, or the context-menu request
  // that came before it was.
  bool menu_key_taken_ = false;
  bool menu_request_taken_ = false;
  QPoint drag_offset_;
};

struct MWindow::Private {
  std::shared_ptr<WindowHandle> handle = std::make_shared<WindowHandle>();

  // Copies for other threads, under `mutex`.
  mutable std::mutex mutex;
  bool exists = false;
  std::u16string title;
  std::u16string class_name = u"MWindow";
  Rect geometry;
  bool visible = false;
  bool minimized = false;
  bool maximized = false;

  // UI thread only.
  MWindow* parent = nullptr;
  QPointer<WindowWidget> widget;
  std::map<int, QTimer*> timers;
  std::uint32_t style = 0;
  std::uint32_t ex_style = 0;
  int caption_height = 50;
  bool destroying = false;
  // Background (MDialog's SetBk*).
  Color bk_top = 0;
  Color bk_bottom = 0;
  std::u16string bk_image;
  int bk_mode = 0;
  int bk_value = 0;
  Color border = 0;
};

struct WindowAccess {
  static MWindow::Private* Of(const MWindow* window) { return window ? window->d_.get() : nullptr; }
  static WindowWidget* Widget(const MWindow* window) { return window ? window->d_->widget.data() : nullptr; }
  static std::shared_ptr<WindowHandle> Handle(const MWindow* window) {
    return window ? window->d_->handle : nullptr;
  }
  // Posts to the window behind `handle` if it still exists when the message is delivered.
  static void Post(const std::shared_ptr<WindowHandle>& handle, unsigned message, WParam wparam,
                   LParam lparam);
  // Slot calls for the widget.
  static void Size(MWindow* w, int width, int height) { w->OnSize(width, height); }
  static void Close(MWindow* w) { w->OnClose(); }
  static void Timer(MWindow* w, int id) { w->OnTimer(id); }
  static void FirstPaint(MWindow* w) { w->OnFirstPaint(); }
  static bool Key(MWindow* w, const KeyInput& key) { return w->PreTranslateMessage(key); }
  static bool CancelKey(MWindow* w) { return w->OnCancelKey(); }
  static void LDown(MWindow* w, int x, int y) { w->OnLButtonDown(x, y); }
  static void LUp(MWindow* w, int x, int y) { w->OnLButtonUp(x, y); }
  static void LDbl(MWindow* w, int x, int y) { w->OnLButtonDblClk(x, y); }
  static void RUp(MWindow* w, int x, int y) { w->OnRButtonUp(x, y); }
  static void Move(MWindow* w, int x, int y) { w->OnMouseMove(x, y); }
  static LResult Message(MWindow* w, unsigned m, WParam wp, LParam lp) {
    return w->OnWindowMessage(m, wp, lp);
  }
  // Refreshes the copies from the widget.
  static void Refresh(MWindow* w);
};

}  // namespace DUI
