/*
 * Implements a colour swatch button and a hue and saturation palette, both painted by hand. Each
 * control keeps its colour as a 24-bit number under StateMutex, and its view reads that number
 * back whenever it paints. Input runs the other way: the views turn mouse and key events into
 * notifications that carry the colour, and the palette stores the new colour before it notifies.
 */
#include "dui/light_controls.h"

#include <QImage>

#include "dui/control_p.h"
#include "dui/painted_p.h"

namespace DUI {

using namespace internal;

LightSlider::LightSlider() : SliderControl(true) {}

// ---- CColorButton

namespace {
// A click only reports the button's colour. The view never changes the check mark itself; that is
// done through SetCheck.
class ColorButtonView : public ControlView, public PaintHandler {
 public:
  explicit ColorButtonView(CColorButton* control) : ControlView(control), button_(control) {}
  QWidget* Build(QWidget* parent) override {
    widget_ = painted_ = new PaintedWidget(parent, this, true);
    painted_->setCursor(Qt::PointingHandCursor);
    return painted_;
  }
  void Paint(QPainter& p, QWidget* w) override {
    const bool enabled = w->isEnabled();
    const bool hover = enabled && w->rect().contains(painted_->hover_pos);
    // The 3 px inset leaves room for the check outline, whose 2 px stroke fills the widget's
    // outermost 2 px.
    const QRectF box = QRectF(w->rect()).adjusted(3, 3, -3, -3);
    QColor colour = FromRgb(button_->GetColor());
    // darker(250) divides the brightness by 2.5 and darker(120) by 1.2, so a brightness of 240
    // becomes 96 when disabled and 200 when pressed.
    if (!enabled) colour = colour.darker(250);
    if (pressed_) colour = colour.darker(120);
    p.setPen(QPen(hover ? ToQColor(Theme::kText) : QColor(0, 0, 0, 90), 1));
    p.setBrush(colour);
    p.drawRoundedRect(box, 4, 4);
    if (button_->GetCheck()) {
      p.setPen(QPen(enabled ? Accent() : ToQColor(Theme::kTextDisabled), 2));
      p.setBrush(Qt::NoBrush);
      p.drawRoundedRect(QRectF(w->rect()).adjusted(1, 1, -1, -1), 5, 5);
    }
  }
  void MousePress(QMouseEvent* e) override {
    if (e->button() != Qt::LeftButton) return;
    pressed_ = true;
    painted_->update();
  }
  void MouseRelease(QMouseEvent* e) override {
    if (!pressed_) return;
    pressed_ = false;
    painted_->update();
    // Releasing outside the button cancels the click, though the pressed look has already been
    // cleared.
    if (painted_->rect().contains(e->position().toPoint())) Notify(kNotifyClick, button_->GetColor());
  }
  bool KeyPress(QKeyEvent* e) override {
    if (e->key() != Qt::Key_Space && e->key() != Qt::Key_Return) return false;
    Notify(kNotifyClick, button_->GetColor());
    return true;
  }

  internal::AccessNode Describe() const override {
    internal::AccessNode node;
    node.role = QAccessible::RadioButton;
    // The hex name, such as #ff8000, is given only when the control has neither a tooltip nor a
    // title.
    node.name =
        state().tooltip.empty() && state().title.empty() ? FromRgb(button_->GetColor()).name() : QString();
    node.value = FromRgb(button_->GetColor()).name();
    node.checkable = true;
    node.checked = button_->GetCheck();
    return node;
  }
  void AccessPress(int) override { Notify(kNotifyClick, button_->GetColor()); }

 private:
  CColorButton* button_;
  PaintedWidget* painted_ = nullptr;
  bool pressed_ = false;
};
}  // namespace

void CColorButton::SetColor(int rgb) {
  {
    std::lock_guard lock(StateMutex());
    // Bits above the low 24 are dropped: 0xFF112233 is stored as 0x112233.
    rgb_ = rgb & 0xFFFFFF;
  }
  UpdateView();
}

int CColorButton::GetColor() const {
  std::lock_guard lock(StateMutex());
  return rgb_;
}

void CColorButton::SetCheck(bool checked) {
  {
    std::lock_guard lock(StateMutex());
    checked_ = checked;
  }
  UpdateView();
}

bool CColorButton::GetCheck() const {
  std::lock_guard lock(StateMutex());
  return checked_;
}

std::unique_ptr<ControlView> CColorButton::CreateView() {
  return std::make_unique<ColorButtonView>(this);
}

// ---- MPalette

class PaletteView : public ControlView, public PaintHandler {
 public:
  explicit PaletteView(MPalette* control) : ControlView(control), palette_(control) {}
  QWidget* Build(QWidget* parent) override {
    widget_ = painted_ = new PaintedWidget(parent, this, true);
    painted_->setCursor(Qt::CrossCursor);
    return painted_;
  }
  void Paint(QPainter& p, QWidget* w) override {
    const QRect area = Area();
    // Rendering computes every pixel, so the image is kept until the size changes. It depends on
    // neither the chosen colour nor the enabled state, which are drawn over it or set by opacity.
    if (cache_.size() != area.size()) cache_ = Render(area.size());
    if (!w->isEnabled()) p.setOpacity(0.35);
    p.drawImage(area.topLeft(), cache_);
    p.setOpacity(1.0);
    p.setPen(QPen(ToQColor(Theme::kControlEdge), 1));
    p.setBrush(Qt::NoBrush);
    p.drawRect(QRectF(area).adjusted(-0.5, -0.5, 0.5, 0.5));
    const QPointF at = PointOf(FromRgb(palette_->GetColor()));
    // A white ring over a wider black one keeps the marker visible on light and dark colours
    // alike.
    p.setPen(QPen(Qt::black, 3));
    p.drawEllipse(at, 6, 6);
    p.setPen(QPen(Qt::white, 1.5));
    p.drawEllipse(at, 6, 6);
  }
  void MousePress(QMouseEvent* e) override {
    if (e->button() != Qt::LeftButton) return;
    dragging_ = true;
    Pick(e->position(), kNotifyChange);
  }
  void MouseMove(QMouseEvent* e) override {
    if (dragging_) Pick(e->position(), kNotifyChange);
  }
  void MouseRelease(QMouseEvent* e) override {
    if (!dragging_) return;
    dragging_ = false;
    // The release picks once more and reports kNotifyClick, so a handler can tell the final colour
    // from the kNotifyChange ones sent during the drag. A release outside the area still counts,
    // as ColorAt clamps the position.
    Pick(e->position(), kNotifyClick);
  }
  // Left and Right walk the hues, Up and Down the saturation, as a drag and its release would.
  bool KeyPress(QKeyEvent* e) override {
    const QRectF a = Area();
    // One press moves 1/36 of the width, about 10 degrees of hue, or 1/20 of the height, 5% of
    // saturation, but at least 1 px on a small palette.
    const qreal step_x = std::max(1.0, (a.width() - 1) / 36.0);
    const qreal step_y = std::max(1.0, (a.height() - 1) / 20.0);
    QPointF at = PointOf(FromRgb(palette_->GetColor()));
    switch (e->key()) {
      case Qt::Key_Left:
        at.rx() -= step_x;
        break;
      case Qt::Key_Right:
        at.rx() += step_x;
        break;
      case Qt::Key_Up:
        at.ry() -= step_y;
        break;
      case Qt::Key_Down:
        at.ry() += step_y;
        break;
      default:
        return false;
    }
    at.setX(std::clamp(at.x(), a.left(), a.right()));
    at.setY(std::clamp(at.y(), a.top(), a.bottom()));
    Pick(at, kNotifyChange);
    Notify(kNotifyClick, palette_->GetColor());
    painted_->update();
    return true;
  }

  internal::AccessNode Describe() const override {
    internal::AccessNode node;
    node.role = QAccessible::ColorChooser;
    node.value = FromRgb(palette_->GetColor()).name();
    return node;
  }

 private:
  QRect Area() const { return painted_->rect().adjusted(2, 2, -2, -2); }
  // fx is the hue from left to right and fy runs from full saturation at the top to none at the
  // bottom, always at full brightness. So (0.5, 0) gives cyan, and fy = 1 gives white for any fx.
  static QColor ColorAt(qreal fx, qreal fy) {
    return QColor::fromHsvF(static_cast<float>(std::clamp(fx, 0.0, 0.9999)),
                            static_cast<float>(std::clamp(1.0 - fy, 0.0, 1.0)), 1.0f);
  }
  static QImage Render(const QSize& size) {
    QImage image(size, QImage::Format_RGB32);
    for (int y = 0; y < size.height(); ++y) {
      auto* line = reinterpret_cast<QRgb*>(image.scanLine(y));
      // Dividing by size - 1 puts the last column and row at exactly 1.0; the max avoids a
      // division by zero when the image is one pixel wide or high.
      for (int x = 0; x < size.width(); ++x)
        line[x] = ColorAt(qreal(x) / std::max(1, size.width() - 1), qreal(y) / std::max(1, size.height() - 1))
                      .rgb();
    }
    return image;
  }
  // The inverse of the mapping in Pick: with the area starting at x = 2 and 201 wide, hue 0.5
  // lands at x = 102. Brightness is ignored, so 0x800000 is marked at the same spot as 0xFF0000.
  // Greys have no hue, which Qt reports as a negative value, and go to the left edge.
  QPointF PointOf(const QColor& c) const {
    const QRectF a = Area();
    const qreal hue = c.hsvHueF() < 0 ? 0 : c.hsvHueF();
    return QPointF(a.left() + hue * (a.width() - 1), a.top() + (1.0 - c.hsvSaturationF()) * (a.height() - 1));
  }
  void Pick(const QPointF& pos, int code) {
    const QRectF a = Area();
    const QColor c = ColorAt((pos.x() - a.left()) / std::max(1.0, a.width() - 1),
                             (pos.y() - a.top()) / std::max(1.0, a.height() - 1));
    const int rgb = ToRgb(c);
    // The colour is stored before the notification, so a handler that calls GetColor gets the
    // value it is being told about.
    palette_->SetColor(rgb);
    Notify(code, rgb);
  }

  MPalette* palette_;
  PaintedWidget* painted_ = nullptr;
  QImage cache_;
  bool dragging_ = false;
};

void MPalette::SetColor(int rgb) {
  {
    std::lock_guard lock(StateMutex());
    rgb_ = rgb & 0xFFFFFF;
  }
  // Called after the lock is released, because Paint reads the colour through GetColor, which
  // takes the same mutex.
  UpdateView();
}

int MPalette::GetColor() const {
  std::lock_guard lock(StateMutex());
  return rgb_;
}

std::unique_ptr<ControlView> MPalette::CreateView() {
  return std::make_unique<PaletteView>(this);
}

}  // namespace DUI
