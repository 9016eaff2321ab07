#include "dui/control.h"

#include <QApplication>
#include <QComboBox>
#include <QLineEdit>

#include "dui/control_p.h"
#include "dui/dialog.h"
#include "dui/dialog_p.h"
#include "dui/keyboard_p.h"
#include "dui/manager.h"
#include "dui/skin_p.h"
#include "dui/ui_thread_p.h"

namespace DUI {

using internal::FromQ;
using internal::ToQ;

MControl::MControl() : d_(std::make_unique<Private>()) {
  d_->handle->control = this;
}

MControl::~MControl() {
  d_->handle->control = nullptr;
  d_->view.reset();
}

int MControl::GetID() const {
  return d_->id;
}
std::u16string MControl::GetClassName() const {
  return d_->class_name;
}
MDialog* MControl::GetOwner() const {
  return d_->owner;
}
MControl* MControl::GetParentControl() const {
  return d_->parent;
}

#define DUI_SETTER(field, value)     \
  {                                  \
    std::lock_guard lock(d_->mutex); \
    d_->state.field = value;         \
  }                                  \
  UpdateView();
#define DUI_GETTER(field)          \
  std::lock_guard lock(d_->mutex); \
  return d_->state.field;

void MControl::SetRect(const Rect& rect){DUI_SETTER(rect, rect)} Rect MControl::GetRect() const {
  DUI_GETTER(rect)
}
void MControl::SetVisible(bool visible) {
  DUI_SETTER(visible, visible)
}
bool MControl::IsVisible() const {
  DUI_GETTER(visible)
}
void MControl::SetEnabled(bool enabled) {
  DUI_SETTER(enabled, enabled)
}
bool MControl::IsEnabled() const {
  DUI_GETTER(enabled)
}
void MControl::SetTooltip(std::u16string_view text){
    DUI_SETTER(tooltip, std::u16string(text))} std::u16string MControl::GetTooltip() const {
  DUI_GETTER(tooltip)
}
void MControl::SetTitle(std::u16string_view text){
    DUI_SETTER(title, std::u16string(text))} std::u16string MControl::GetTitle() const {
  DUI_GETTER(title)
}
void MControl::SetAccessibleName(std::u16string_view name){
    DUI_SETTER(access_name, std::u16string(name))} std::u16string MControl::GetAccessibleName() const {
  DUI_GETTER(access_name)
}
void MControl::SetFontName(std::u16string_view family){
    DUI_SETTER(font_name, std::u16string(family))} std::u16string MControl::GetFontName() const {
  DUI_GETTER(font_name)
}
void MControl::SetFontWidth(int pixels) {
  DUI_SETTER(font_width, pixels)
}
int MControl::GetFontWidth() const {
  DUI_GETTER(font_width)
}
void MControl::SetFontBold(bool bold) {
  DUI_SETTER(bold, bold)
}
void MControl::SetAlignment(unsigned flags) {
  DUI_SETTER(alignment, flags)
}
unsigned MControl::GetAlignment() const {
  DUI_GETTER(alignment)
}
void MControl::SetTextColor(Color color){DUI_SETTER(text_color, color)} Color MControl::GetTextColor() const {
  DUI_GETTER(text_color)
}
void MControl::SetBkColor(Color color){DUI_SETTER(bk_color, color)} Color MControl::GetBkColor() const {
  DUI_GETTER(bk_color)
}
void MControl::SetImage(std::u16string_view file){
    DUI_SETTER(image, std::u16string(file))} std::u16string MControl::GetImage() const {
  DUI_GETTER(image)
}

#undef DUI_SETTER
#undef DUI_GETTER

void MControl::SetFocus() {
  internal::RunOnUi([h = d_->handle] {
    if (!h->control) return;
    ControlView* view = h->control->d_->view.get();
    if (view && view->widget()) view->widget()->setFocus(Qt::OtherFocusReason);
  });
}

bool MControl::HasFocus() const {
  if (!Manager::IsUiThread()) return false;
  ControlView* view = d_->view.get();
  return view && view->widget() && view->widget()->hasFocus();
}

std::mutex& MControl::StateMutex() const {
  return d_->mutex;
}

void MControl::UpdateView() {
  // The refresh reads the state when it runs, so a late refresh never shows an older value.
  auto sync = [h = d_->handle] {
    if (!h->control) return;
    ControlView* view = h->control->d_->view.get();
    if (!view) {
      // Made inside a hidden tree: the view comes when it is shown.
      DialogAccess::BuildShownViews(h->control);
      return;
    }
    const bool was_hidden = view->widget() && view->widget()->isHidden();
    view->Sync();
    // Controls made inside it while it was hidden have no views yet.
    if (was_hidden && view->state().visible) DialogAccess::BuildShownViews(h->control);
  };
  if (internal::OnUiThread()) {
    sync();
  } else {
    internal::PostToUi(sync);
  }
}

LResult MControl::Notify(int code, std::int64_t value) {
  if (!d_->owner) return 0;
  return DialogAccess::Deliver(d_->owner, d_->id, code, value);
}

std::unique_ptr<ControlView> MControl::CreateView() {
  return MakeAreaView(this);
}

// ---- ControlView

ControlView::~ControlView() {
  SetAnimating(false);
  internal::MarkControlWidget(widget_.data(), nullptr);
  // The widget may already be gone with its window; deleting it also drops refreshes queued for it.
  delete widget_.data();
}

ControlView* ControlView::Of(const MControl* control) {
  return control ? control->d_->view.get() : nullptr;
}

void ControlView::Sync() {
  QWidget* w = widget_.data();
  if (!w) return;
  {
    std::lock_guard lock(control_->d_->mutex);
    state_ = control_->d_->state;
  }
  const Rect& r = state_.rect;
  const QRect geometry(r.left, r.top, std::max(0, r.Width()), std::max(0, r.Height()));
  if (w->geometry() != geometry) w->setGeometry(geometry);
  w->setEnabled(state_.enabled);
  const QString tip = internal::ToQ(state_.tooltip);
  if (w->toolTip() != tip) w->setToolTip(tip);
  // Icon buttons have only a tooltip; an edit's title is what the user typed, never its name.
  const bool field = qobject_cast<QLineEdit*>(w) || qobject_cast<QComboBox*>(w);
  const QString name = internal::ToQ(!state_.access_name.empty()       ? state_.access_name
                                     : !field && !state_.title.empty() ? state_.title
                                                                       : state_.tooltip);
  if (w->accessibleName() != name && (!field || !name.isEmpty())) w->setAccessibleName(name);
  SyncFont();
  SyncClass();
  if (w->isHidden() == state_.visible) {
    // Hiding the focused control would pass the focus on as a Tab press does, and the next control
    // would wear the keyboard ring (the minimise button, when the options button hides). The window
    // keeps the focus instead.
    QWidget* focus = QApplication::focusWidget();
    // Once the page change is done, focus goes on to the new page.
    if (!state_.visible && focus && (focus == w || w->isAncestorOf(focus))) {
      if (QWidget* top = w->window(); top && top != w) {
        top->setFocus(Qt::OtherFocusReason);
        internal::FocusPageAfterHide(top);
      }
    }
    w->setVisible(state_.visible);
    if (state_.visible) internal::NotePageShown(w);
  }
  w->update();
  internal::NotifyAccessChanged(w);
}

// A font of its own costs a font resolution and font-change events for the widget and its children.
// Most controls use the theme's font, which is the application's default (UseThemeFontAsDefault), so
// those keep the inherited one. The request is remembered, so an unchanged font is not looked at again.
void ControlView::SyncFont() {
  QWidget* w = widget_.data();
  const std::u16string theme_family = Manager::GetFontName();
  const FontRequest request{state_.font_name, state_.font_width, state_.bold, theme_family};
  if (font_synced_ && request == synced_font_) return;
  const bool theme_font = (request.family.empty() || request.family == theme_family) &&
                          (request.pixels <= 0 || request.pixels == internal::Theme::kFontPixels) &&
                          !request.bold;
  if (theme_font && w->testAttribute(Qt::WA_SetFont)) w->setFont(QFont());  // back to inheriting
  const QFont font = internal::MakeFont(state_.font_name, state_.font_width, state_.bold);
  if (w->font() != font) w->setFont(font);  // an own font, or a default that is not the theme's
  synced_font_ = request;
  font_synced_ = true;
}

QColor ControlView::TextColor(Color fallback) const {
  return internal::ToQColor(internal::IsSet(state_.text_color) ? state_.text_color : fallback);
}

void ControlView::SetAnimating(bool on) {
  if (animating_ == on) return;
  animating_ = on;
  if (MDialog* owner = control_->GetOwner()) DialogAccess::SetAnimating(owner, this, on);
}

void ControlView::StoreTitle(std::u16string text) {
  std::lock_guard lock(control_->d_->mutex);
  control_->d_->state.title = std::move(text);
  state_.title = control_->d_->state.title;
}

}  // namespace DUI
