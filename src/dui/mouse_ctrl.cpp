/*
 * Draws labelled callouts, either several around a picture or a single one filling its control,
 * and reports clicks on them. The control classes hold the data and change it under the state
 * mutex, then call UpdateView once the lock is released. The view classes build a PaintedWidget
 * that sends painting and input back to them, and they read the control's fields under the lock.
 * Both views share DrawCallout, so a callout looks the same in either control.
 */
#include "dui/mouse_ctrl.h"

#include "dui/control_p.h"
#include "dui/painted_p.h"
#include "dui/text_room_p.h"

namespace DUI {

using namespace internal;

namespace {

QRectF ToQRect(const Rect& r) {
  return QRectF(r.left, r.top, r.Width(), r.Height());
}

// A label box with its line; `hover` and `selected` change the frame.
void DrawCallout(QPainter& p, const QRectF& box, int direction, int length, bool dashed, const QString& text,
                 bool selected, bool hover, bool enabled) {
  // The line starts in the middle of one side of the box and runs `length` pixels outwards. A
  // direction outside the enum falls to the default branch and is treated as left.
  QPointF start, end;
  switch (direction) {
    case kCalloutRight:
      start = {box.right(), box.center().y()};
      end = start + QPointF(length, 0);
      break;
    case kCalloutUp:
      start = {box.center().x(), box.top()};
      end = start - QPointF(0, length);
      break;
    case kCalloutDown:
      start = {box.center().x(), box.bottom()};
      end = start + QPointF(0, length);
      break;
    default:
      start = {box.left(), box.center().y()};
      end = start - QPointF(length, 0);
      break;
  }
  const QColor line = !enabled   ? ToQColor(Theme::kTextDisabled)
                      : selected ? Accent()
                                 : ToQColor(Theme::kTextDim);
  QPen pen(line, 1.2);
  // Qt measures dash patterns in pen widths, so with a 1.2 pixel pen the dashes are 4.8 pixels
  // long and the gaps 3.6.
  if (dashed) pen.setDashPattern({4, 3});
  p.setPen(pen);
  p.drawLine(start, end);
  p.setPen(Qt::NoPen);
  p.setBrush(line);
  p.drawEllipse(end, 3, 3);
  // The box is painted after the line and the dot, so it covers whatever overlaps it. A disabled
  // callout that is selected loses the accent colour but keeps the thicker frame.
  p.setPen(QPen(selected && enabled ? Accent()
                : hover             ? ToQColor(Theme::kTextDim)
                                    : ToQColor(Theme::kControlEdge),
                selected ? 1.5 : 1));
  p.setBrush(ToQColor(selected || hover ? Theme::kSurfaceHover : Theme::kSurface));
  p.drawRoundedRect(box.adjusted(0.5, 0.5, -0.5, -0.5), 4, 4);
  p.setPen(ToQColor(!enabled ? Theme::kTextDisabled : selected ? Theme::kText : Theme::kTextDim));
  // The 12 pixels taken off are the two 6 pixel margins of the text rectangle, so the shortened
  // text fits between them.
  p.drawText(box.adjusted(6, 0, -6, 0), Qt::AlignCenter,
             p.fontMetrics().elidedText(text, Qt::ElideRight, int(box.width()) - 12));
}

// A plain mouse seen from above, for a skin without the picture.
void DrawMouseOutline(QPainter& p, const QRectF& area, bool enabled) {
  // The body is 0.6 times as wide as it is high, so the height is limited by whichever side of the
  // area is tighter. For an area of 120 by 300 the candidates are 270 and 180; 180 wins and the
  // body is 108 wide, which is 90% of the width.
  const qreal h = std::min(area.height() * 0.9, area.width() * 0.9 / 0.6);
  const QRectF body(area.center().x() - h * 0.3, area.center().y() - h / 2, h * 0.6, h);
  p.setPen(QPen(ToQColor(enabled ? Theme::kTextDim : Theme::kTextDisabled), 2));
  p.setBrush(ToQColor(Theme::kSurface));
  p.drawRoundedRect(body, body.width() / 2, body.width() / 2.2);
  p.drawLine(QPointF(body.center().x(), body.top()), QPointF(body.center().x(), body.top() + h * 0.4));
  p.drawLine(QPointF(body.left() + 4, body.top() + h * 0.4), QPointF(body.right() - 4, body.top() + h * 0.4));
  p.setBrush(enabled ? Accent() : ToQColor(Theme::kTextDisabled));
  p.setPen(Qt::NoPen);
  p.drawRoundedRect(QRectF(body.center().x() - 4, body.top() + h * 0.12, 8, h * 0.14), 4, 4);
}

}  // namespace

// ---- MouseCtrl

class MouseView : public ControlView, public PaintHandler {
 public:
  explicit MouseView(MouseCtrl* control) : ControlView(control), mouse_(control) {}
  QWidget* Build(QWidget* parent) override {
    // The same widget is kept twice: widget_ for the base class, and painted_ with its concrete
    // type because Paint needs hover_pos.
    widget_ = painted_ = new PaintedWidget(parent, this, true);
    return painted_;
  }
  void Paint(QPainter& p, QWidget* w) override {
    std::vector<MouseKey> keys;
    int sel;
    {
      // The keys are copied so that the lock is held only briefly and the drawing below works on a
      // consistent list, even if another thread changes the keys meanwhile.
      std::lock_guard lock(Mutex());
      keys = mouse_->keys_;
      sel = mouse_->selected_;
    }
    const bool enabled = w->isEnabled();
    const QPixmap image = SkinPixmap(state().image);
    if (!image.isNull()) {
      // The picture is scaled to fit and centred. A 200 by 400 image in a 300 by 300 widget
      // becomes 150 by 300 and starts at x = 75.
      const QSizeF size = QSizeF(image.size()).scaled(QSizeF(w->size()), Qt::KeepAspectRatio);
      if (!enabled) p.setOpacity(0.4);
      p.drawPixmap(QRectF(QPointF((w->width() - size.width()) / 2, (w->height() - size.height()) / 2), size),
                   image, QRectF(image.rect()));
      // Opacity is restored before the labels are drawn, since DrawCallout shows the disabled
      // state with its own colours and would otherwise be faded twice.
      p.setOpacity(1.0);
    } else {
      // The outline takes the middle 40% of the width, which leaves the sides to the labels.
      DrawMouseOutline(p, QRectF(w->rect()).adjusted(w->width() * 0.3, 10, -w->width() * 0.3, -10), enabled);
    }
    p.setFont(w->font());
    for (const MouseKey& key : keys) {
      const QRectF box = ToQRect(key.rect);
      NoteTextRoom(w, QFontMetricsF(p.font()), ToQ(key.text), box.adjusted(6, 0, -6, 0));
      DrawCallout(p, box, key.direction, key.length, key.dashed, ToQ(key.text), key.key_id == sel,
                  enabled && box.contains(painted_->hover_pos), enabled);
    }
  }
  void MousePress(QMouseEvent* e) override {
    if (e->button() != Qt::LeftButton) return;
    int hit = -1;
    {
      std::lock_guard lock(Mutex());
      // The loop does not stop at the first match. Where labels overlap, the last one in the list
      // wins, which is also the one painted on top.
      for (const MouseKey& key : mouse_->keys_) {
        if (ToQRect(key.rect).contains(e->position())) hit = key.key_id;
      }
    }
    if (hit < 0) return;
    // The selection is stored before the notification goes out, so a handler that asks for the
    // selected key gets the clicked one. SetSelectKey takes the lock itself, hence the closed
    // scope above.
    mouse_->SetSelectKey(hit);
    Notify(kNotifyClick, hit);
  }
  // Left and Right move the selection in list order and report it like a click. With no keys the
  // arrow is still consumed; other keys go back to the widget's default handling.
  bool KeyPress(QKeyEvent* e) override {
    if (e->key() != Qt::Key_Right && e->key() != Qt::Key_Left) return false;
    int next = -1;
    {
      std::lock_guard lock(Mutex());
      const int n = static_cast<int>(mouse_->keys_.size());
      if (n == 0) return true;
      int at = 0;
      for (int i = 0; i < n; ++i) {
        if (mouse_->keys_[i].key_id == mouse_->selected_) at = i;
      }
      // Adding n - 1 is a step back without a negative remainder. With three keys, Left from index
      // 0 gives (0 + 2) % 3 = 2, and Right from index 2 gives 0.
      at = (at + (e->key() == Qt::Key_Right ? 1 : n - 1)) % n;
      next = mouse_->keys_[at].key_id;
    }
    mouse_->SetSelectKey(next);
    Notify(kNotifyClick, next);
    return true;
  }

  // The labels are drawn rather than being widgets, so each is described here as a list item with
  // its text, rectangle and selected state.
  internal::AccessNode Describe() const override {
    internal::AccessNode node;
    node.role = QAccessible::List;
    std::lock_guard lock(Mutex());
    for (const MouseKey& key : mouse_->keys_)
      node.items.push_back({ToQ(key.text), QAccessible::ListItem, ToQRect(key.rect).toRect(),
                            key.key_id == mouse_->selected_});
    return node;
  }

 private:
  MouseCtrl* mouse_;
  PaintedWidget* painted_ = nullptr;
};

bool MouseCtrl::AddKey(const MouseKey& key) {
  if (key.rect.Width() <= 0 || key.rect.Height() <= 0) return false;
  {
    std::lock_guard lock(StateMutex());
    // A key with a known id is overwritten in place, so it keeps its position in the painting and
    // arrow key order.
    auto it = std::find_if(keys_.begin(), keys_.end(), [&](auto& k) { return k.key_id == key.key_id; });
    if (it != keys_.end())
      *it = key;
    else
      keys_.push_back(key);
  }
  UpdateView();
  return true;
}

bool MouseCtrl::RemoveKey(int key_id) {
  {
    std::lock_guard lock(StateMutex());
    auto it = std::find_if(keys_.begin(), keys_.end(), [&](auto& k) { return k.key_id == key_id; });
    if (it == keys_.end()) return false;
    keys_.erase(it);
    // The selection is dropped along with its key, so selected_ does not name a key that is gone.
    if (selected_ == key_id) selected_ = -1;
  }
  UpdateView();
  return true;
}

void MouseCtrl::ClearKeys() {
  {
    std::lock_guard lock(StateMutex());
    keys_.clear();
    selected_ = -1;
  }
  UpdateView();
}

int MouseCtrl::GetKeyCount() const {
  std::lock_guard lock(StateMutex());
  return static_cast<int>(keys_.size());
}

bool MouseCtrl::GetKey(int key_id, MouseKey* key) const {
  std::lock_guard lock(StateMutex());
  for (const MouseKey& k : keys_) {
    if (k.key_id == key_id) {
      // `key` may be null when the caller only wants to know whether the id exists.
      if (key) *key = k;
      return true;
    }
  }
  return false;
}

bool MouseCtrl::SetKeyText(int key_id, std::u16string_view text) {
  {
    std::lock_guard lock(StateMutex());
    auto it = std::find_if(keys_.begin(), keys_.end(), [&](auto& k) { return k.key_id == key_id; });
    if (it == keys_.end()) return false;
    it->text = text;
  }
  UpdateView();
  return true;
}

bool MouseCtrl::SetSelectKey(int key_id) {
  bool found;
  {
    std::lock_guard lock(StateMutex());
    found = std::any_of(keys_.begin(), keys_.end(), [&](auto& k) { return k.key_id == key_id; });
    // An unknown id clears the previous selection rather than leaving it as it was.
    selected_ = found ? key_id : -1;
  }
  UpdateView();
  return found;
}

int MouseCtrl::GetSelectKey() const {
  std::lock_guard lock(StateMutex());
  return selected_;
}

std::unique_ptr<ControlView> MouseCtrl::CreateView() {
  return std::make_unique<MouseView>(this);
}

// ---- MouseKeyCtrl

class MouseKeyView : public ControlView, public PaintHandler {
 public:
  explicit MouseKeyView(MouseKeyCtrl* control) : ControlView(control), key_(control) {}
  QWidget* Build(QWidget* parent) override {
    widget_ = painted_ = new PaintedWidget(parent, this, true);
    return painted_;
  }
  void Paint(QPainter& p, QWidget* w) override {
    int direction, length;
    bool dashed, selected;
    {
      std::lock_guard lock(Mutex());
      direction = key_->direction_;
      length = key_->length_;
      dashed = key_->dashed_;
      selected = key_->selected_;
    }
    const QRectF box = Box(direction, length);
    p.setFont(w->font());
    NoteTextRoom(w, QFontMetricsF(p.font()), ToQ(state().title), box.adjusted(6, 0, -6, 0));
    // The line is drawn 4 pixels shorter than the space reserved for it, so the dot of radius 3
    // stays inside the widget. With length 40 to the left, the box starts at x = 41, the line ends
    // at x = 5 and the dot covers 2 to 8.
    DrawCallout(p, box, direction, std::max(0, length - 4), dashed, ToQ(state().title), selected,
                w->isEnabled() && box.contains(painted_->hover_pos), w->isEnabled());
  }
  void MousePress(QMouseEvent* e) override {
    // Only the label box reacts; a click on the line or the dot does nothing.
    if (e->button() == Qt::LeftButton && Box(key_->GetDirection(), Length()).contains(e->position()))
      Notify(kNotifyClick, 0);
  }
  bool KeyPress(QKeyEvent* e) override {
    if (e->key() != Qt::Key_Space && e->key() != Qt::Key_Return) return false;
    Notify(kNotifyClick, 0);
    return true;
  }

  internal::AccessNode Describe() const override {
    internal::AccessNode node;
    node.role = QAccessible::Button;
    node.checkable = true;
    // IsSelected takes the lock itself, so none is held here.
    node.checked = key_->IsSelected();
    return node;
  }

 private:
  int Length() const {
    std::lock_guard lock(Mutex());
    return key_->length_;
  }
  // Computes the label box by taking the line's length off the side it leaves from, after a 1
  // pixel margin all round. Paint and MousePress both use it, which keeps the clickable area equal
  // to the drawn box.
  QRectF Box(int direction, int length) const {
    QRectF r = QRectF(painted_->rect()).adjusted(1, 1, -1, -1);
    switch (direction) {
      case kCalloutRight:
        r.setRight(r.right() - length);
        break;
      case kCalloutUp:
        r.setTop(r.top() + length);
        break;
      case kCalloutDown:
        r.setBottom(r.bottom() - length);
        break;
      default:
        r.setLeft(r.left() + length);
        break;
    }
    return r;
  }
  MouseKeyCtrl* key_;
  PaintedWidget* painted_ = nullptr;
};

void MouseKeyCtrl::SetDirection(int direction, int length) {
  {
    std::lock_guard lock(StateMutex());
    direction_ = direction;
    // A negative length would make Box grow past the widget's edge, so it is stored as 0.
    length_ = std::max(0, length);
  }
  UpdateView();
}

int MouseKeyCtrl::GetDirection() const {
  std::lock_guard lock(StateMutex());
  return direction_;
}

void MouseKeyCtrl::SetDashed(bool dashed) {
  {
    std::lock_guard lock(StateMutex());
    dashed_ = dashed;
  }
  UpdateView();
}

bool MouseKeyCtrl::IsDashed() const {
  std::lock_guard lock(StateMutex());
  return dashed_;
}

// The view does not set this flag on a click, it only notifies; whoever handles the click decides
// whether the callout becomes selected.
void MouseKeyCtrl::SetSelected(bool selected) {
  {
    std::lock_guard lock(StateMutex());
    selected_ = selected;
  }
  UpdateView();
}

bool MouseKeyCtrl::IsSelected() const {
  std::lock_guard lock(StateMutex());
  return selected_;
}

std::unique_ptr<ControlView> MouseKeyCtrl::CreateView() {
  return std::make_unique<MouseKeyView>(this);
}

}  // namespace DUI
