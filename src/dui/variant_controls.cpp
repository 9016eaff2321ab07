#include "dui/variant_controls.h"

#include <QPainterPath>

#include "dui/button_p.h"
#include "dui/control_p.h"
#include "dui/painted_p.h"

namespace DUI {

using namespace internal;

class RoundAreaView : public ControlView, public PaintHandler {
 public:
  explicit RoundAreaView(CRoundArea* control) : ControlView(control), area_(control) {}
  QWidget* Build(QWidget* parent) override {
    widget_ = new PaintedWidget(parent, this, false);
    return widget_;
  }
  void Paint(QPainter& p, QWidget* w) override {
    const ControlBaseState& s = state();
    const qreal radius = area_->GetRadius();
    const QRectF box = QRectF(w->rect()).adjusted(0.5, 0.5, -0.5, -0.5);
    QPainterPath shape;
    shape.addRoundedRect(box, radius, radius);
    p.setPen(QPen(ToQColor(Theme::kBorder), 1));
    p.setBrush(ToQColor(IsSet(s.bk_color) ? s.bk_color : Theme::kSurface));
    p.drawPath(shape);
    const QPixmap image = SkinPixmap(s.image);
    if (!image.isNull()) {
      p.setClipPath(shape);
      p.drawPixmap(w->rect(), image);
    }
  }
  internal::AccessNode Describe() const override {
    internal::AccessNode node;
    std::lock_guard lock(Mutex());
    if (area_->dialog_) node.role = QAccessible::Dialog;
    return node;
  }

 private:
  CRoundArea* area_;
};

void CRoundArea::SetRadius(int pixels) {
  {
    std::lock_guard lock(StateMutex());
    radius_ = std::max(0, pixels);
  }
  UpdateView();
}

void CRoundArea::SetDialogRole(bool dialog) {
  {
    std::lock_guard lock(StateMutex());
    dialog_ = dialog;
  }
  UpdateView();
}

int CRoundArea::GetRadius() const {
  std::lock_guard lock(StateMutex());
  return radius_;
}

std::unique_ptr<ControlView> CRoundArea::CreateView() {
  return std::make_unique<RoundAreaView>(this);
}
std::unique_ptr<ControlView> MButton2::CreateView() {
  return MakeButtonView(this, ButtonLook::kPrimary);
}
std::unique_ptr<ControlView> MButton3::CreateView() {
  return MakeButtonView(this, ButtonLook::kOutline);
}
std::unique_ptr<ControlView> CTextButton::CreateView() {
  return MakeButtonView(this, ButtonLook::kText);
}
std::unique_ptr<ControlView> CHelpButton::CreateView() {
  return MakeButtonView(this, ButtonLook::kHelp);
}

}  // namespace DUI
