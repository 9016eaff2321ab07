// "MProgress": a bar, or a running bar driven by the window timer.
#include <QPainter>

#include "dui/common_controls.h"
#include "dui/control_p.h"
#include "dui/skin_p.h"
#include "dui/variant_controls.h"

namespace DUI {

using internal::IsSet;
using internal::ToQColor;

namespace {
// Paints the bar for ProgressView. Range and position are fetched from the control at paint time,
// so a plain update() is enough to show a new position, while bar_color and sweeping are pushed in
// by SyncClass.
class BarWidget : public QWidget {
 public:
  BarWidget(QWidget* parent, MProgress* progress, const ControlView* view)
      : QWidget(parent), progress_(progress), view_(view) {}

 protected:
  void paintEvent(QPaintEvent*) override {
    const int range = progress_->GetRange();
    const int pos = progress_->GetPos();
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    const QPixmap track = internal::SkinPixmap(view_->state().image);
    // The corner radius is half the height but at most 4: a bar 6 pixels high gets 3, one 20
    // pixels high gets 4.
    const qreal radius = std::min(height(), 8) / 2.0;
    if (!track.isNull()) {
      p.drawPixmap(rect(), track);
    } else {
      p.setPen(Qt::NoPen);
      p.setBrush(
          ToQColor(IsSet(view_->state().bk_color) ? view_->state().bk_color : internal::Theme::kSurface));
      p.drawRoundedRect(rect(), radius, radius);
    }
    p.setPen(Qt::NoPen);
    p.setBrush(IsSet(bar_color) ? ToQColor(bar_color) : internal::Accent());
    if (!isEnabled()) p.setOpacity(0.4);
    if (sweeping && range > 0) {
      // A segment a third of the track wide enters at the left and leaves at the right.
      const qreal segment = width() / 3.0;
      // At width 300 and range 100 the segment is 100 wide. Its left edge is at -100 for position
      // 0, at 100 for position 50 and at 300 for position 100, so it is out of sight at both ends
      // of the run.
      const qreal left = -segment + (width() + segment) * pos / range;
      p.setClipRect(rect());
      p.drawRoundedRect(QRectF(left, 0, segment, height()), radius, radius);
      return;
    }
    // The product is formed in 64 bits because width times position can exceed an int when the
    // range is large. Width 400 at position 33 of 100 gives 132 pixels.
    const int fill = range > 0 ? static_cast<int>(static_cast<long long>(width()) * pos / range) : 0;
    if (fill <= 0) return;
    p.drawRoundedRect(QRect(0, 0, fill, height()), radius, radius);
  }

 public:
  Color bar_color = 0;
  bool sweeping = false;

 private:
  MProgress* progress_;
  const ControlView* view_;
};
}  // namespace

class ProgressView : public ControlView {
 public:
  ProgressView(MProgress* control, bool indeterminate)
      : ControlView(control), progress_(control), indeterminate_(indeterminate) {}
  QWidget* Build(QWidget* parent) override {
    bar_ = new BarWidget(parent, progress_, this);
    widget_ = bar_;
    return bar_;
  }
  // Advances a running bar by one step and wraps after the full position has been shown: with
  // range 3 it goes 0, 1, 2, 3, 0. Only a repaint is requested, since the widget reads the
  // position again when it paints.
  void Animate() override {
    {
      std::lock_guard lock(Mutex());
      if (!progress_->running_) return;
      progress_->pos_ = progress_->pos_ >= progress_->range_ ? 0 : progress_->pos_ + 1;
    }
    if (bar_) bar_->update();
  }

  internal::AccessNode Describe() const override {
    internal::AccessNode node;
    node.role = QAccessible::ProgressBar;
    std::lock_guard lock(Mutex());
    // A bar without a known end reports its role but no range, as its position says nothing about
    // progress.
    if (!indeterminate_)
      node.range = internal::AccessRange{0, static_cast<double>(progress_->range_),
                                         static_cast<double>(progress_->pos_)};
    return node;
  }

 protected:
  // Copies the control's settings to the widget. Build must have run before, because bar_ is used
  // directly.
  void SyncClass() override {
    bool running;
    {
      std::lock_guard lock(Mutex());
      running = progress_->running_;
      bar_->bar_color = progress_->bar_color_;
    }
    // Only an indeterminate bar sweeps. An ordinary running bar fills from the left over and over,
    // and an indeterminate one that is stopped shows a plain fill.
    bar_->sweeping = indeterminate_ && running;
    SetAnimating(running);
  }

 private:
  MProgress* progress_;
  bool indeterminate_;
  BarWidget* bar_ = nullptr;
};

void MProgress::SetRange(int max) {
  {
    std::lock_guard lock(StateMutex());
    // The range is at least 1, and the position is pulled back into it: position 80 becomes 50
    // when the range shrinks to 50.
    range_ = std::max(1, max);
    pos_ = std::clamp(pos_, 0, range_);
  }
  UpdateView();
}

int MProgress::GetRange() const {
  std::lock_guard lock(StateMutex());
  return range_;
}

void MProgress::SetPos(int pos) {
  {
    std::lock_guard lock(StateMutex());
    pos_ = std::clamp(pos, 0, range_);
  }
  UpdateView();
}

int MProgress::GetPos() const {
  std::lock_guard lock(StateMutex());
  return pos_;
}

void MProgress::SetRunning(bool running) {
  {
    std::lock_guard lock(StateMutex());
    // Calling this again while the bar is running leaves the position alone.
    if (running && !running_) pos_ = 0;  // a running bar starts from the beginning
    running_ = running;
  }
  UpdateView();
}

bool MProgress::IsRunning() const {
  std::lock_guard lock(StateMutex());
  return running_;
}

void MProgress::SetBarColor(Color color) {
  {
    std::lock_guard lock(StateMutex());
    bar_color_ = color;
  }
  UpdateView();
}

std::unique_ptr<ControlView> MProgress::CreateView() {
  return std::make_unique<ProgressView>(this, false);
}
// The same view with the indeterminate flag set, which makes the bar sweep while running.
std::unique_ptr<ControlView> MProgress2::CreateView() {
  return std::make_unique<ProgressView>(this, true);
}

}  // namespace DUI
