// "MText", "MPicture", "CArea" and the plain area of unknown class names.
#include <QLabel>
#include <QPainter>

#include "dui/common_controls.h"
#include "dui/control_p.h"
#include "dui/skin_p.h"

namespace DUI {

using internal::IsSet;
using internal::SkinPixmap;
using internal::ToQ;
using internal::ToQColor;

// Turns DT_ flags into one horizontal and one vertical Qt flag. DT_CENTER wins over DT_RIGHT and
// DT_VCENTER over DT_BOTTOM; with none set the result is left and top. DT_CENTER | DT_RIGHT |
// DT_BOTTOM, for example, gives AlignHCenter | AlignBottom.
Qt::Alignment ToQtAlignment(unsigned flags) {
  Qt::Alignment a = (flags & DT_CENTER)  ? Qt::AlignHCenter
                    : (flags & DT_RIGHT) ? Qt::AlignRight
                                         : Qt::AlignLeft;
  a |= (flags & DT_VCENTER) ? Qt::AlignVCenter : (flags & DT_BOTTOM) ? Qt::AlignBottom : Qt::AlignTop;
  return a;
}

namespace {

// Paints a background colour and a stretched image; children sit on top.
class AreaWidget : public QWidget {
 public:
  AreaWidget(QWidget* parent, const ControlView* view) : QWidget(parent), view_(view) {}

 protected:
  // Reads the state afresh at each paint, so the widget keeps no copy that could go stale. The
  // colour goes down first, so it shows through transparent parts of the image.
  void paintEvent(QPaintEvent*) override {
    const ControlBaseState& s = view_->state();
    QPainter painter(this);
    if (IsSet(s.bk_color)) painter.fillRect(rect(), ToQColor(s.bk_color));
    const QPixmap image = SkinPixmap(s.image);
    if (!image.isNull()) painter.drawPixmap(rect(), image);
  }

 private:
  // Not owned; paintEvent dereferences it, so the view must still exist whenever the widget
  // paints.
  const ControlView* view_;
};

class AreaView : public ControlView {
 public:
  using ControlView::ControlView;
  QWidget* Build(QWidget* parent) override {
    widget_ = new AreaWidget(parent, this);
    return widget_;
  }
};

// Unlike the area and picture widgets, which read the state while painting, a QLabel holds its own
// copy, so SyncClass pushes each property into it.
class TextView : public ControlView {
 public:
  using ControlView::ControlView;
  QWidget* Build(QWidget* parent) override {
    label_ = new QLabel(parent);
    label_->setTextFormat(Qt::PlainText);  // texts from files and devices are never markup
    widget_ = label_;
    return label_;
  }

 protected:
  void SyncClass() override {
    const ControlBaseState& s = state();
    const QString text = ToQ(s.title);
    if (label_->text() != text) label_->setText(text);
    label_->setAlignment(ToQtAlignment(s.alignment));
    // DT_SINGLELINE overrides DT_WORDBREAK: with both set the text stays on one line.
    label_->setWordWrap((s.alignment & DT_WORDBREAK) != 0 && (s.alignment & DT_SINGLELINE) == 0);
    QPalette palette = label_->palette();
    // A disabled label takes the disabled colour even when the control has its own text colour.
    palette.setColor(QPalette::WindowText, s.enabled ? TextColor(internal::Theme::kText)
                                                     : internal::ToQColor(internal::Theme::kTextDisabled));
    if (IsSet(s.bk_color)) palette.setColor(QPalette::Window, ToQColor(s.bk_color));
    label_->setPalette(palette);
    // The palette keeps an earlier Window colour after the background is unset; turning the fill
    // off here is what stops it from being painted.
    label_->setAutoFillBackground(IsSet(s.bk_color));
  }

 private:
  QLabel* label_ = nullptr;
};

class PictureWidget : public QWidget {
 public:
  PictureWidget(QWidget* parent, const ControlView* view) : QWidget(parent), view_(view) {}

 protected:
  void paintEvent(QPaintEvent*) override {
    const QPixmap image = SkinPixmap(view_->state().image);
    // Leaves before a painter exists, so a missing image leaves whatever lies behind visible.
    if (image.isNull()) return;
    QPainter painter(this);
    painter.setRenderHint(QPainter::SmoothPixmapTransform);
    painter.drawPixmap(rect(), image);
  }

 private:
  const ControlView* view_;
};

class PictureView : public ControlView {
 public:
  using ControlView::ControlView;
  internal::AccessNode Describe() const override {
    internal::AccessNode node;
    node.role = QAccessible::Graphic;
    return node;
  }
  QWidget* Build(QWidget* parent) override {
    widget_ = new PictureWidget(parent, this);
    return widget_;
  }

 protected:
  // Applies the natural size. If either side of the rectangle is empty, both sides come from the
  // image: a 50 x 0 rectangle at (10, 20) with a 32 x 32 image becomes 32 x 32 at (10, 20).
  // Without an image the geometry is left alone.
  void SyncClass() override {
    const Rect& r = state().rect;
    if (r.Width() > 0 && r.Height() > 0) return;
    const QPixmap image = SkinPixmap(state().image);
    if (!image.isNull()) widget_->setGeometry(r.left, r.top, image.width(), image.height());
  }
};

}  // namespace

// AreaView is local to this file, so this is how other files get a plain area for a control of any
// class.
std::unique_ptr<ControlView> MakeAreaView(MControl* control) {
  return std::make_unique<AreaView>(control);
}

std::unique_ptr<ControlView> MText::CreateView() {
  return std::make_unique<TextView>(this);
}
std::unique_ptr<ControlView> MPicture::CreateView() {
  return std::make_unique<PictureView>(this);
}
std::unique_ptr<ControlView> CArea::CreateView() {
  return std::make_unique<AreaView>(this);
}

}  // namespace DUI
