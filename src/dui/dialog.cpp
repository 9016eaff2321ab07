/*
 * Implements the dialog that owns its controls, builds their widgets, runs a modal loop and drives
 * one shared animation timer. A control is recorded in the list first and gets its view later,
 * once the window exists and the control and its ancestors are visible. Setters go to the UI
 * thread as lambdas holding the window handle, whose window pointer is null after the destructor,
 * so late calls do nothing. The list keeps creation order, and both widget building and teardown
 * rely on parents standing before their children.
 */
#include "dui/dialog.h"

#include <QApplication>
#include <QEventLoop>
#include <QPointer>
#include <QWidget>

#include "base/log.h"
#include "base/text.h"
#include "dui/common_controls.h"
#include "dui/control_p.h"
#include "dui/control_registry.h"
#include "dui/dialog_p.h"
#include "dui/ui_thread_p.h"
#include "dui/window_p.h"

namespace DUI {

using internal::OnUiThread;

namespace {

// The control's own flag and those of every control it is inside all say visible.
bool ShownInTree(const MControl* control) {
  for (const MControl* c = control; c; c = c->GetParentControl()) {
    if (!c->IsVisible()) return false;
  }
  return true;
}

// Strict test: a control is not inside itself, so BuildShownViews builds the starting control
// separately.
bool IsInside(const MControl* control, const MControl* ancestor) {
  for (const MControl* c = control->GetParentControl(); c; c = c->GetParentControl()) {
    if (c == ancestor) return true;
  }
  return false;
}

}  // namespace

// Gives `control` its widget under its parent control, or under the window. UI thread, window exists.
// A control inside a hidden tree gets none yet: hidden pages cost no widgets, fonts or polish before
// they are first shown (BuildShownViews makes them then).
void MDialog::BuildControlView(MControl* control) {
  MControl::Private* d = control->d_.get();
  QWidget* window_widget = d->owner ? WindowAccess::Widget(d->owner) : nullptr;
  // Makes repeated calls harmless, so callers may pass a control that already has a view or cannot
  // have one yet.
  if (d->view || !window_widget || !ShownInTree(control)) return;
  QWidget* parent_widget = window_widget;
  if (MControl* parent = d->parent) {
    // The visibility check above covered every ancestor too, so this recursion is not refused for
    // a hidden parent.
    if (!parent->d_->view) BuildControlView(parent);
    ControlView* parent_view = parent->d_->view.get();
    if (parent_view && parent_view->ChildParent()) parent_widget = parent_view->ChildParent();
  }
  std::unique_ptr<ControlView> view = control->CreateView();
  if (!view) view = MakeAreaView(control);
  view->Build(parent_widget);
  internal::MarkControlWidget(view->widget(), view.get());
  d->view = std::move(view);
  d->view->Sync();
}

MDialog::MDialog() : dd_(std::make_unique<Private>()) {}

MDialog::~MDialog() {
  // Controls first: their views unregister from the animation timer and drop their widgets while the
  // window still exists.
  if (WindowWidget* widget = WindowAccess::Widget(this)) widget->Detach();
  // Must precede the destruction of the controls: a queued CreateControl lambda holds a raw
  // control pointer and trusts it only while this is non-null.
  WindowAccess::Handle(this)->window = nullptr;
  std::vector<std::unique_ptr<MControl>> controls;
  {
    // The swap empties the list under the lock, but the controls are destroyed after it is
    // released, so a destructor that looks up a control finds none instead of blocking.
    std::lock_guard lock(dd_->controls_mutex);
    controls.swap(dd_->controls);
  }
  // Children before parents, so no widget is deleted twice.
  while (!controls.empty()) controls.pop_back();
  delete dd_->anim_timer.data();
}

// Blocks in a nested event loop until EndDialog or DestroyWindow ends it. Returns -1 off the UI
// thread, without a window, or when already modal. The dialog object must outlive the loop,
// because its members are read afterwards.
int MDialog::ShowModal(int show) {
  if (!OnUiThread() || !IsWindow() || dd_->loop) return -1;
  QWidget* widget = WindowAccess::Widget(this);
  if (GetParent()) {
    const bool was_visible = widget->isVisible();
    if (was_visible) widget->hide();  // modality only takes effect on the next show
    widget->setWindowModality(Qt::ApplicationModal);
    if (was_visible) widget->show();
  }
  // Focus goes back where it was when the dialog ends.
  const QPointer<QWidget> opener = QApplication::focusWidget();
  QEventLoop loop;
  dd_->loop = &loop;
  // Preset so that a loop ended by anything other than EndDialog still reports a cancel.
  dd_->result = kDoCancel;
  if (show) ShowWindow(SW_SHOWNORMAL);
  loop.exec(QEventLoop::DialogExec);
  dd_->loop = nullptr;
  // Fetched again because the window may have been destroyed while the loop ran.
  if (QWidget* still = WindowAccess::Widget(this)) {
    still->hide();
    still->setWindowModality(Qt::NonModal);
    WindowAccess::Refresh(this);
  }
  if (opener && opener->isVisible() && opener->isEnabled()) {
    opener->activateWindow();
    opener->setFocus(Qt::OtherFocusReason);
  }
  return dd_->result;
}

bool MDialog::IsModal() const {
  return OnUiThread() && dd_->loop != nullptr;
}

// The result is stored before the loop is told to exit, since ShowModal returns the stored value.
// Without a modal loop the result is dropped and a live window is just hidden.
void MDialog::EndDialog(int result) {
  internal::RunOnUi([h = WindowAccess::Handle(this), result] {
    auto* dialog = static_cast<MDialog*>(h->window);
    if (!dialog) return;
    if (dialog->dd_->loop) {
      dialog->dd_->result = result;
      dialog->dd_->loop->exit(result);
    } else if (h->alive) {
      dialog->ShowWindow(SW_HIDE);
    }
  });
}

void MDialog::DestroyWindow() {
  if (!OnUiThread()) {
    MWindow::DestroyWindow();  // queues the whole chain to the UI thread
    return;
  }
  if (dd_->anim_timer) dd_->anim_timer->stop();
  if (dd_->loop) {
    dd_->result = kDoCancel;
    // exit() only asks the loop to return; ShowModal resumes after this call has unwound, so the
    // window can be destroyed below first.
    dd_->loop->exit(kDoCancel);
  }
  MWindow::DestroyWindow();
}

// The dialog owns the returned control. All fields are filled in before it joins the list, so a
// lookup from another thread never meets a half-set one. Off the UI thread the widget may not
// exist yet on return.
MControl* MDialog::CreateControl(std::u16string_view class_name, int id, const Rect& rect,
                                 std::u16string_view text, MControl* parent) {
  std::unique_ptr<MControl> control = MakeControl(class_name);
  MControl* raw = control.get();
  MControl::Private* d = raw->d_.get();
  d->id = id;
  d->class_name = class_name;
  d->owner = this;
  d->parent = parent;
  d->state.rect = rect;
  d->state.title = text;
  {
    std::lock_guard lock(dd_->controls_mutex);
    dd_->controls.push_back(std::move(control));
  }
  internal::RunOnUi([h = WindowAccess::Handle(this), raw] {
    if (h->window) BuildControlView(raw);
  });
  return raw;
}

CArea* MDialog::CreateArea(int id, const Rect& rect, MControl* parent) {
  return dynamic_cast<CArea*>(CreateControl(u"CArea", id, rect, {}, parent));
}

// With duplicate ids the earliest created control wins; null when there is none. The pointer is
// used after the lock is released and stays valid only as long as the dialog.
MControl* MDialog::GetControl(int id) const {
  std::lock_guard lock(dd_->controls_mutex);
  for (const auto& control : dd_->controls) {
    if (control->GetID() == id) return control.get();
  }
  return nullptr;
}

void MDialog::ForEachControl(const std::function<void(MControl*)>& fn) const {
  // Iterating over a snapshot lets the callback create or look up controls without taking the held
  // mutex again; controls added meanwhile are not visited.
  std::vector<MControl*> controls;
  {
    std::lock_guard lock(dd_->controls_mutex);
    for (const auto& control : dd_->controls) controls.push_back(control.get());
  }
  for (MControl* control : controls) fn(control);
}

void MDialog::SetMTimer(int ms) {
  internal::RunOnUi([h = WindowAccess::Handle(this), ms] {
    auto* dialog = static_cast<MDialog*>(h->window);
    if (!dialog) return;
    // Zero or less turns animation off: -5 is stored as 0, and the call below then stops the timer
    // while the registered views stay in the set for a later positive interval.
    dialog->dd_->mtimer_ms = std::max(0, ms);
    DialogAccess::SetAnimating(dialog, nullptr, false);  // re-evaluates the timer
  });
}

int MDialog::GetMTimer() const {
  return dd_->mtimer_ms;
}

void MDialog::SetBkColor(Color top, Color bottom) {
  internal::RunOnUi([h = WindowAccess::Handle(this), top, bottom] {
    if (!h->window) return;
    MWindow::Private* d = WindowAccess::Of(h->window);
    d->bk_top = top;
    d->bk_bottom = bottom;
    if (QWidget* widget = d->widget.data()) widget->update();
  });
}

void MDialog::SetBkImage(std::u16string_view file) {
  // The text is copied because the caller's view may be gone by the time a queued lambda runs.
  internal::RunOnUi([h = WindowAccess::Handle(this), f = std::u16string(file)] {
    if (!h->window) return;
    MWindow::Private* d = WindowAccess::Of(h->window);
    d->bk_image = f;
    if (QWidget* widget = d->widget.data()) widget->update();
  });
}

void MDialog::SetBorderColor(Color colour) {
  internal::RunOnUi([h = WindowAccess::Handle(this), colour] {
    if (!h->window) return;
    MWindow::Private* d = WindowAccess::Of(h->window);
    d->border = colour;
    if (QWidget* widget = d->widget.data()) widget->update();
  });
}

void MDialog::SetBkMode(int mode, int value) {
  internal::RunOnUi([h = WindowAccess::Handle(this), mode, value] {
    if (!h->window) return;
    MWindow::Private* d = WindowAccess::Of(h->window);
    d->bk_mode = mode;
    d->bk_value = value;
    if (QWidget* widget = d->widget.data()) widget->update();
  });
}

bool MDialog::OnInitDialog() {
  InitUI();
  UISize();
  return true;
}

LResult MDialog::OnMessage(int, int, std::int64_t) {
  return 0;
}

void MDialog::OnSize(int, int) {
  UISize();
}

bool MDialog::OnCancelKey() {
  if (!dd_->loop) return false;
  DoCancel();
  return true;
}

// Closing never destroys the window here: a modal dialog ends as cancelled, any other is hidden
// and can be shown again.
void MDialog::OnClose() {
  if (dd_->loop) {
    EndDialog(kDoCancel);
  } else {
    ShowWindow(SW_HIDE);
  }
}

void MDialog::InitializeWindow() {
  // Controls made before the window existed get their views now, parents before children.
  std::vector<MControl*> pending;
  ForEachControl([&](MControl* c) {
    if (!c->d_->view) pending.push_back(c);
  });
  // Views come before OnInitDialog so its hooks can work with existing widgets; controls in hidden
  // trees are still skipped.
  for (MControl* c : pending) BuildControlView(c);
  OnInitDialog();
}

// ---- DialogAccess

void DialogAccess::BuildShownViews(MControl* control) {
  MDialog* dialog = control->GetOwner();
  if (!dialog || !WindowAccess::Widget(dialog) || !ShownInTree(control)) return;
  MDialog::BuildControlView(control);
  // Creation order puts every parent before its children, so each child finds its parent's widget.
  dialog->ForEachControl([control](MControl* c) {
    // Nested pages that are themselves hidden stay unbuilt, as BuildControlView checks the whole
    // ancestor chain again.
    if (!ControlView::Of(c) && IsInside(c, control)) MDialog::BuildControlView(c);
  });
  internal::NameFieldsByLabels(WindowAccess::Widget(dialog));
}

LResult DialogAccess::Deliver(MDialog* dialog, int id, int code, std::int64_t value) {
  if (!dialog->IsWindow()) return 0;
  return dialog->OnMessage(id, code, value);
}

// Adds or removes a view and then decides whether the timer runs, which takes at least one view
// and a positive interval. A null view changes no registration and only repeats that decision.
void DialogAccess::SetAnimating(MDialog* dialog, ControlView* view, bool on) {
  MDialog::Private* dd = dialog->dd_.get();
  if (view) {
    if (on) {
      dd->animating.insert(view);
    } else {
      dd->animating.erase(view);
    }
  }
  const bool want = !dd->animating.empty() && dd->mtimer_ms > 0;
  if (!want) {
    if (dd->anim_timer) dd->anim_timer->stop();
    return;
  }
  QWidget* widget = WindowAccess::Widget(dialog);
  if (!widget) return;
  if (!dd->anim_timer) {
    dd->anim_timer = new QTimer(widget);
    QObject::connect(dd->anim_timer.data(), &QTimer::timeout, widget, [dd] {
      // A view may stop animating (or go) during its tick.
      const std::set<ControlView*> views = dd->animating;
      for (ControlView* v : views) {
        // Checked against the live set, because an earlier view in this tick may have removed this
        // one and left a dangling pointer in the copy.
        if (dd->animating.count(v)) v->Animate();
      }
    });
  }
  // Starting a running timer restarts its countdown. At 40 ms, views registering every 20 ms would
  // keep postponing the tick, so it is restarted only when stopped or when the interval changed.
  if (dd->anim_timer->interval() != dd->mtimer_ms || !dd->anim_timer->isActive())
    dd->anim_timer->start(dd->mtimer_ms);
}

}  // namespace DUI
