/*
 * Draws a horizontal slider and turns mouse, keyboard and screen reader input into positions.
 * SliderControl holds the range, value and labels under its lock, and its setters change them and
 * then refresh the view without notifying. SliderView copies that state to paint. For input it
 * works out a position, stores it with SetValue and sends the notifications itself, change first
 * and click when the move is complete. Track, XOf and MoveTo share one geometry, so the handle is
 * drawn where a press finds it.
 */
#include "dui/slider_control.h"

#include <algorithm>
#include <cmath>

#include "dui/control_p.h"
#include "dui/painted_p.h"

namespace DUI {

using namespace internal;

class SliderView : public ControlView, public PaintHandler {
 public:
  explicit SliderView(SliderControl* control) : ControlView(control), slider_(control) {}
  QWidget* Build(QWidget* parent) override {
    widget_ = painted_ = new PaintedWidget(parent, this, true);
    return painted_;
  }

  // Range and value are copied under one lock, so a SetRange from elsewhere cannot leave the frame
  // with a value outside its range; the drawing then runs without that lock.
  void Paint(QPainter& p, QWidget* w) override {
    int min, max, value;
    Color bar;
    bool ticks;
    std::u16string left, right;
    {
      std::lock_guard lock(Mutex());
      min = slider_->min_;
      max = slider_->max_;
      value = slider_->value_;
      bar = slider_->bar_color_;
      ticks = slider_->ticks_;
      left = slider_->left_label_;
      right = slider_->right_label_;
    }
    const bool enabled = w->isEnabled();
    const QRectF track = Track();
    const qreal x = XOf(value, min, max);
    p.setPen(Qt::NoPen);
    p.setBrush(ToQColor(Theme::kControlEdge));
    p.drawRoundedRect(track, track.height() / 2, track.height() / 2);
    // Disabled wins over a bar colour, and a bar colour with zero alpha counts as not set and
    // gives the accent.
    const QColor fill = !enabled ? ToQColor(Theme::kTextDisabled) : IsSet(bar) ? ToQColor(bar) : Accent();
    p.setBrush(fill);
    p.drawRoundedRect(QRectF(track.left(), track.top(), x - track.left(), track.height()), track.height() / 2,
                      track.height() / 2);
    // Marks are drawn for a span of 1 to 20, so 0..20 gets 21 of them and 0..21 none. They come
    // before the handle, which covers the mark at the current value.
    if (ticks && max > min && max - min <= 20) {
      for (int v = min; v <= max; ++v) {
        const qreal tx = XOf(v, min, max);
        p.setBrush(v <= value ? fill : ToQColor(Theme::kControlEdge));
        p.drawEllipse(QPointF(tx, track.center().y()), 3.5, 3.5);
      }
    }
    // Hot across the full height of the widget within the handle's reach, and throughout a drag
    // even when the pointer has left the handle.
    const bool hot =
        enabled && (dragging_ ||
                    QRectF(x - kHandleReach, 0, 2 * kHandleReach, w->height()).contains(painted_->hover_pos));
    const qreal r = hot ? 8 : 7;
    p.setBrush(ToQColor(enabled ? Theme::kText : Theme::kTextDisabled));
    p.setPen(QPen(fill, 2));
    p.drawEllipse(QPointF(x, track.center().y()), r, r);
    if (!left.empty() || !right.empty()) {
      QFont f = w->font();
      // Two pixels smaller than the widget's font but not under 10: 14 becomes 12, 11 becomes 10.
      // A font sized in points reports -1 and also gets 10.
      f.setPixelSize(std::max(10, f.pixelSize() - 2));
      p.setFont(f);
      p.setPen(TextFor(enabled, state().text_color, Theme::kTextDim));
      const QRectF labels(track.left() - 8, track.bottom() + 6, track.width() + 16, 16);
      p.drawText(labels, Qt::AlignLeft | Qt::AlignTop, ToQ(left));
      p.drawText(labels, Qt::AlignRight | Qt::AlignTop, ToQ(right));
    }
  }

  void MousePress(QMouseEvent* e) override {
    if (e->button() != Qt::LeftButton) return;
    dragging_ = true;
    // A press on the handle takes hold of it where it stands, so that a click on it changes nothing
    // (a pixel spans several positions of a long scale); a press beside it moves it there.
    const qreal handle = XOf(slider_->GetValue(), slider_->GetMin(), slider_->GetMax());
    const qreal from_handle = e->position().x() - handle;
    // With the handle at 100, a press at 104 stores 4 and MoveTo gets 100, the place where it
    // stands. A press at 130 is out of reach, stores 0 and moves the handle to 130.
    grab_ = std::abs(from_handle) <= kHandleReach ? from_handle : 0;
    MoveTo(e->position().x() - grab_);
  }
  void MouseMove(QMouseEvent* e) override {
    if (dragging_) MoveTo(e->position().x() - grab_);
  }
  void MouseRelease(QMouseEvent* e) override {
    if (!dragging_ || e->button() != Qt::LeftButton) return;
    dragging_ = false;
    // The last move is applied before the click notification, so a change is reported ahead of it.
    // The click goes out even when the value ended where it began.
    MoveTo(e->position().x() - grab_);
    Notify(kNotifyClick, slider_->GetValue());
  }
  bool KeyPress(QKeyEvent* e) override {
    const int min = slider_->GetMin(), max = slider_->GetMax(), value = slider_->GetValue();
    // A tenth of the range, and at least one position: 10 for 0..100, 1 for 0..5.
    const int page = std::max(1, (max - min) / 10);
    int target;
    switch (e->key()) {
      case Qt::Key_Left:
      case Qt::Key_Down:
        target = value - 1;
        break;
      case Qt::Key_Right:
      case Qt::Key_Up:
        target = value + 1;
        break;
      case Qt::Key_PageDown:
        target = value - page;
        break;
      case Qt::Key_PageUp:
        target = value + page;
        break;
      case Qt::Key_Home:
        target = min;
        break;
      case Qt::Key_End:
        target = max;
        break;
      default:
        return false;
    }
    target = std::clamp(target, min, max);
    if (target != value) {
      slider_->SetValue(target);
      Notify(kNotifyChange, target);
      Notify(kNotifyClick, target);
    }
    // The key counts as handled even at the end of the range, where nothing moves and nothing is
    // reported.
    return true;
  }

  internal::AccessNode Describe() const override {
    internal::AccessNode node;
    node.role = QAccessible::Slider;
    std::lock_guard lock(Mutex());
    double low = Shown(slider_->min_), high = Shown(slider_->max_);
    // A list of numbers may peak between its ends, so each is looked at: 5, 20, 10 gives a range
    // of 5 to 20. Without a list the two ends are enough and the loop stops at once.
    for (int position = slider_->min_; HasShownValues() && position <= slider_->max_; ++position) {
      low = std::min(low, Shown(position));
      high = std::max(high, Shown(position));
    }
    // A falling scale has its larger number at the lowest position, so the two are put in order:
    // offset 10 and step -1 over 0..5 gives 5 to 10.
    node.range = internal::AccessRange{std::min(low, high), std::max(low, high), Shown(slider_->value_)};
    return node;
  }
  // A screen reader sets a shown number: the nearest position, reported as a keyboard move is.
  void AccessSetValue(double value) override {
    if (!painted_ || !painted_->isEnabled()) return;
    int target;
    {
      std::lock_guard lock(Mutex());
      if (HasShownValues()) {
        // The position whose value is nearest to the one asked for.
        target = slider_->min_;
        for (int position = slider_->min_; position <= slider_->max_; ++position) {
          // The strict comparison keeps the lower position on a tie: with 400 and 800 listed, 600
          // picks the one showing 400.
          if (std::abs(Shown(position) - value) < std::abs(Shown(target) - value)) target = position;
        }
      } else {
        // The reverse of Shown(). With offset 10 and step -2, a request for 4 gives position 3.
        // SetShownScale keeps the step from being 0.
        target = static_cast<int>(std::lround((value - slider_->shown_offset_) / slider_->shown_step_));
      }
    }
    target = std::clamp(target, slider_->GetMin(), slider_->GetMax());
    if (target == slider_->GetValue()) return;
    slider_->SetValue(target);
    Notify(kNotifyChange, target);
    Notify(kNotifyClick, target);
  }

 private:
  // Under the control's lock.
  bool HasShownValues() const {
    // A list of the wrong length is ignored and the scale applies. Five numbers fit 0..4; after
    // the range becomes 0..9 they go unused until a list of ten arrives.
    return slider_->shown_values_.size() == static_cast<size_t>(slider_->max_ - slider_->min_ + 1);
  }
  // With a list in force the position must lie within the range, as it indexes the list directly:
  // with a minimum of 1, position 3 reads entry 2.
  double Shown(int position) const {
    if (HasShownValues()) return slider_->shown_values_[static_cast<size_t>(position - slider_->min_)];
    return static_cast<double>(slider_->shown_offset_) + static_cast<double>(slider_->shown_step_) * position;
  }
  // The track is inset by 10 pixels on both sides, so the handle is not cut off at the ends, and
  // lies at most 14 pixels down, which leaves room for labels. The width is at least 1 because
  // MoveTo divides by it.
  QRectF Track() const {
    const qreal h = 4;
    const qreal cy = std::min<qreal>(painted_->height() / 2.0, 14);
    return QRectF(10, cy - h / 2, std::max(1, painted_->width() - 20), h);
  }
  // In a widget 220 wide the track runs from 10 to 210, so 25 of 0..100 lies at 60. A range of one
  // position has no span to divide by and stays at the left end.
  qreal XOf(int v, int min, int max) const {
    const QRectF t = Track();
    return max > min ? t.left() + t.width() * (v - min) / (max - min) : t.left();
  }
  // The reverse of XOf, rounded to the nearest position: on that track, 62 gives 0.26 and position
  // 26. Points beyond the ends count as the ends. A move that stays within one position reports
  // nothing.
  void MoveTo(qreal x) {
    const int min = slider_->GetMin(), max = slider_->GetMax();
    const QRectF t = Track();
    const qreal f = std::clamp((x - t.left()) / t.width(), 0.0, 1.0);
    const int v = min + static_cast<int>(std::lround(f * (max - min)));
    if (v == slider_->GetValue()) return;
    slider_->SetValue(v);
    Notify(kNotifyChange, v);
  }

  static constexpr qreal kHandleReach = 10;  // either side of the handle's centre

  // Not owned; the view's handlers read through it, so the control must outlive them.
  SliderControl* slider_;
  PaintedWidget* painted_ = nullptr;
  bool dragging_ = false;
  qreal grab_ = 0;  // where on the handle the drag holds it
};

void SliderControl::SetRange(int min, int max) {
  {
    std::lock_guard lock(StateMutex());
    // std::clamp needs its bounds in order. SetRange(10, 0) gives 0..10, and a value of 50 is then
    // pulled down to 10 without a notification.
    if (min > max) std::swap(min, max);
    min_ = min;
    max_ = max;
    value_ = std::clamp(value_, min_, max_);
  }
  UpdateView();
}

int SliderControl::GetMin() const {
  std::lock_guard lock(StateMutex());
  return min_;
}

int SliderControl::GetMax() const {
  std::lock_guard lock(StateMutex());
  return max_;
}

void SliderControl::SetValue(int value) {
  {
    std::lock_guard lock(StateMutex());
    value_ = std::clamp(value, min_, max_);
  }
  UpdateView();
}

int SliderControl::GetValue() const {
  std::lock_guard lock(StateMutex());
  return value_;
}

void SliderControl::SetShownScale(int offset, int step) {
  {
    std::lock_guard lock(StateMutex());
    shown_offset_ = offset;
    // AccessSetValue divides by the step.
    shown_step_ = step == 0 ? 1 : step;
  }
  UpdateView();
}

void SliderControl::SetBarColor(Color color) {
  {
    std::lock_guard lock(StateMutex());
    bar_color_ = color;
  }
  UpdateView();
}

void SliderControl::SetShownValues(std::vector<int> values) {
  {
    std::lock_guard lock(StateMutex());
    // The length is not checked here but at each use, so the list and the range may be set in
    // either order.
    shown_values_ = std::move(values);
  }
  UpdateView();
}

void SliderControl::SetEndLabels(std::u16string_view left, std::u16string_view right) {
  {
    std::lock_guard lock(StateMutex());
    // The labels are copied into the control's own strings; the caller's text need not last beyond
    // the call.
    left_label_ = left;
    right_label_ = right;
  }
  UpdateView();
}

std::unique_ptr<ControlView> SliderControl::CreateView() {
  return std::make_unique<SliderView>(this);
}

}  // namespace DUI
