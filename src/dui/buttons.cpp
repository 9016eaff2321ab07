// "MButton", "CImageButton", "CCheckButton", "CRadioButton".
#include <QAbstractButton>
#include <QCheckBox>
#include <QKeyEvent>
#include <QPainter>
#include <QPainterPath>
#include <QRadioButton>

#include <QToolTip>

#include "dui/button_p.h"
#include "dui/common_controls.h"
#include "dui/contrast_p.h"
#include "dui/control_p.h"
#include "dui/dialog.h"
#include "dui/keyboard_p.h"
#include "dui/skin_p.h"
#include "dui/text_room_p.h"

namespace DUI {

using internal::Accent;
using internal::IsSet;
using internal::SkinPixmap;
using internal::Theme;
using internal::ToQ;
using internal::ToQColor;

namespace {

// A glyph for a window button whose image is missing, guessed from the image's name.
QString GlyphFor(const std::u16string& image) {
  const QString name = ToQ(image).toLower();
  if (name.contains(u"close")) return QStringLiteral("\u2715");
  if (name.contains(u"restore")) return QStringLiteral("\u2750");
  if (name.contains(u"max")) return QStringLiteral("\u25A1");
  if (name.contains(u"min")) return QStringLiteral("\u2013");
  if (name.contains(u"setting")) return QStringLiteral("\u2699");
  if (name.contains(u"pre")) return QStringLiteral("\u2039");
  if (name.contains(u"next")) return QStringLiteral("\u203A");
  if (name.contains(u"up")) return QStringLiteral("\u25B4");
  if (name.contains(u"down")) return QStringLiteral("\u25BE");
  return {};
}

// Check and radio boxes are at least this tall, however tight their row: a smaller target is hard to hit.
constexpr int kMinTargetHeight = 24;

// Grows a box shorter than the minimum about its middle, so its text stays where the layout put it.
void KeepTargetHeight(QWidget* box, const Rect& r) {
  if (r.Height() <= 0 || r.Height() >= kMinTargetHeight) return;
  const int grow = kMinTargetHeight - r.Height();
  const QRect target(r.left, r.top - grow / 2, std::max(0, r.Width()), kMinTargetHeight);
  if (box->geometry() != target) box->setGeometry(target);
}

// One button widget for both kinds: skin image with hover / pressed / disabled looks, or the theme.
class SkinButton : public QAbstractButton {
 public:
  SkinButton(QWidget* parent, const ControlView* view, ButtonLook look)
      : QAbstractButton(parent),
        view_(view),
        look_(look),
        image_only_(look == ButtonLook::kImage || look == ButtonLook::kHelp) {
    setFocusPolicy(Qt::StrongFocus);
    setAttribute(Qt::WA_Hover);
  }
  std::u16string icon;

 protected:
  void paintEvent(QPaintEvent*) override {
    const ControlBaseState& s = view_->state();
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    p.setRenderHint(QPainter::SmoothPixmapTransform);
    const bool hover = underMouse() && isEnabled();
    const bool pressed = isDown();
    const QRectF box = QRectF(rect()).adjusted(0.5, 0.5, -0.5, -0.5);
    const QPixmap image = SkinPixmap(s.image);
    // Without an image file, the drawing that ships beside it sits on the theme's face.
    const QPixmap drawing = image.isNull() && image_only_
                                ? internal::SkinIcon(s.image, size() * 2 / 3, devicePixelRatioF())
                                : QPixmap();
    if (!image.isNull()) {
      if (!isEnabled()) p.setOpacity(0.4);
      p.drawPixmap(rect(), image);
      p.setOpacity(1.0);
      if (pressed || hover) {
        // Tint only where the image has paint, so round images stay round.
        QPixmap tint(size());
        tint.fill(Qt::transparent);
        QPainter tp(&tint);
        tp.drawPixmap(tint.rect(), image);
        tp.setCompositionMode(QPainter::CompositionMode_SourceAtop);
        tp.fillRect(tint.rect(), pressed ? QColor(0, 0, 0, 70) : QColor(255, 255, 255, 40));
        tp.end();
        p.drawPixmap(0, 0, tint);
      }
    } else {
      PaintFace(p, box, s, hover, pressed);
      if (!drawing.isNull()) {
        if (!isEnabled()) p.setOpacity(0.4);
        const QSizeF drawn = QSizeF(drawing.size()) / drawing.devicePixelRatio();
        p.drawPixmap(QPointF((width() - drawn.width()) / 2, (height() - drawn.height()) / 2), drawing);
        p.setOpacity(1.0);
      }
    }
    QString text = ToQ(s.title);
    if (look_ == ButtonLook::kHelp && image.isNull() && drawing.isNull()) text = QStringLiteral("?");
    if (image_only_ && image.isNull() && drawing.isNull() && text.isEmpty()) text = GlyphFor(s.image);
    if (image_only_ && (!image.isNull() || !drawing.isNull())) text.clear();  // the image is the whole button
    QRect text_rect = rect().adjusted(6, 0, -6, 0);
    const QPixmap icon_image = SkinPixmap(icon);
    if (!icon_image.isNull()) {
      const int side = std::min(height() - 8, icon_image.height());
      const QRect icon_rect(text_rect.left(), (height() - side) / 2, side, side);
      p.drawPixmap(icon_rect, icon_image);
      text_rect.setLeft(icon_rect.right() + 6);
    }
    if (text.isEmpty()) return;
    p.setFont(font());
    QColor pen = ToQColor(!isEnabled()          ? Theme::kTextDisabled
                          : IsSet(s.text_color) ? s.text_color
                                                : Theme::kText);
    if (look_ == ButtonLook::kText && isEnabled() && !IsSet(s.text_color))
      pen = hover ? Accent().lighter(125) : Accent();
    if (look_ == ButtonLook::kText && hover) {
      QFont f = font();
      f.setUnderline(true);
      p.setFont(f);
    }
    p.setPen(pen);
    if (text == ToQ(s.title)) internal::NoteTextRoom(this, QFontMetricsF(p.font()), text, text_rect);
    // A title wider than the button ends in an ellipsis rather than losing both its ends.
    if (!(s.alignment & DT_WORDBREAK))
      text = p.fontMetrics().elidedText(text, Qt::ElideRight, text_rect.width());
    const unsigned align = s.alignment & (DT_CENTER | DT_RIGHT) ? s.alignment : (s.alignment | DT_CENTER);
    p.drawText(text_rect, static_cast<int>(ToQtAlignment(align | DT_VCENTER)), text);
  }

  QColor TextPen(const ControlBaseState& s) const {
    return ToQColor(IsSet(s.text_color) ? s.text_color : Theme::kText);
  }

  // The theme's face of each look, for buttons without a skin image.
  void PaintFace(QPainter& p, const QRectF& box, const ControlBaseState& s, bool hover, bool pressed) {
    const bool custom = IsSet(s.bk_color);
    switch (look_) {
      case ButtonLook::kText:
        if (pressed) p.fillRect(box, QColor(255, 255, 255, 20));
        return;
      case ButtonLook::kHelp: {
        const qreal side = std::min({box.width(), box.height(), 24.0});
        const QRectF circle(box.center().x() - side / 2, box.center().y() - side / 2, side, side);
        p.setPen(QPen(hover || pressed ? Accent() : ToQColor(Theme::kTextDim), 1.2));
        p.setBrush(ToQColor(pressed ? Theme::kSurfaceHover : Theme::kSurface));
        p.drawEllipse(circle.adjusted(1, 1, -1, -1));
        return;
      }
      case ButtonLook::kPrimary: {
        QColor fill = custom ? ToQColor(s.bk_color) : Accent();
        if (!isEnabled()) fill = ToQColor(Theme::kSurfaceHover);
        if (hover) fill = fill.lighter(115);
        if (pressed) fill = fill.darker(125);
        // Light text on a light accent would be unreadable: the fill darkens just enough.
        if (isEnabled()) fill = internal::ReadableFill(fill, TextPen(s));
        p.setPen(Qt::NoPen);
        p.setBrush(fill);
        p.drawRoundedRect(box, 4, 4);
        return;
      }
      case ButtonLook::kOutline: {
        p.setPen(QPen(isEnabled() ? Accent() : ToQColor(Theme::kBorder), 1));
        p.setBrush(pressed ? Accent().darker(160)
                   : hover ? ToQColor(Theme::kSurfaceHover)
                           : QColor(Qt::transparent));
        p.drawRoundedRect(box, 4, 4);
        return;
      }
      default:
        break;
    }
    QColor fill = ToQColor(custom ? s.bk_color : (image_only_ ? 0 : Theme::kSurface));
    if (hover)
      fill = image_only_ && GlyphFor(s.image) == QStringLiteral("\u2715") ? ToQColor(Theme::kDanger)
                                                                          : ToQColor(Theme::kSurfaceHover);
    if (pressed) fill = Accent().darker(130);
    p.setPen(image_only_ ? Qt::NoPen : QPen(ToQColor(Theme::kControlEdge)));
    p.setBrush(fill);
    p.drawRoundedRect(box, 4, 4);
  }

  // Return and Enter press a button as Space does.
  void keyPressEvent(QKeyEvent* event) override {
    if ((event->key() == Qt::Key_Return || event->key() == Qt::Key_Enter) &&
        event->modifiers() == Qt::NoModifier) {
      if (!event->isAutoRepeat() && isEnabled()) click();
      return;
    }
    QAbstractButton::keyPressEvent(event);
  }

 private:
  const ControlView* view_;
  ButtonLook look_;
  bool image_only_;
};

// Arrows move inside the button's group instead of on through the window.
class GroupRadio : public QRadioButton {
 public:
  using QRadioButton::QRadioButton;

 protected:
  void keyPressEvent(QKeyEvent* event) override {
    if (event->modifiers() == Qt::NoModifier && internal::MoveInRadioGroup(this, event->key())) return;
    QRadioButton::keyPressEvent(event);
  }
};

class ButtonView : public ControlView {
 public:
  ButtonView(MButton* control, ButtonLook look) : ControlView(control), button_(control), look_(look) {}
  QWidget* Build(QWidget* parent) override {
    widget_ = skin_ = new SkinButton(parent, this, look_);
    if (look_ == ButtonLook::kText) skin_->setCursor(Qt::PointingHandCursor);
    QObject::connect(skin_, &QAbstractButton::clicked, skin_, [this] {
      // The help button shows its help where it sits, then reports the click like any button.
      if (look_ == ButtonLook::kHelp && !state().tooltip.empty())
        QToolTip::showText(skin_->mapToGlobal(QPoint(skin_->width(), skin_->height())), ToQ(state().tooltip),
                           skin_);
      Notify(kNotifyClick, 0);
    });
    return skin_;
  }

  internal::AccessNode Describe() const override {
    internal::AccessNode node;
    node.role = look_ == ButtonLook::kText ? QAccessible::Link : QAccessible::Button;
    // An image button without a title or tooltip still says what its glyph shows.
    if (state().title.empty() && state().tooltip.empty()) node.name = GlyphFor(state().image);
    return node;
  }
  void AccessPress(int) override {
    if (skin_ && skin_->isEnabled()) skin_->click();
  }

 protected:
  void SyncClass() override {
    skin_->icon = button_->GetIcon();
    if (look_ == ButtonLook::kText) HugText();
  }

 private:
  // A link is as wide as its words, placed in its box as the alignment says: a box wider than the text
  // would take clicks beside it and run its focus ring through its neighbours.
  void HugText() {
    const Rect& r = state().rect;
    const QRect box(r.left, r.top, std::max(0, r.Width()), std::max(0, r.Height()));
    const int width = std::min(box.width(), skin_->fontMetrics().horizontalAdvance(ToQ(state().title)) + 14);
    if (width <= 0) return;
    const unsigned align = state().alignment;
    const int left = (align & DT_RIGHT)    ? box.right() + 1 - width
                     : (align & DT_CENTER) ? box.left() + (box.width() - width) / 2
                                           : box.left();
    // A link's text is centred unless told otherwise, so an unaligned box hugs it in the middle too.
    const int x = (align & (DT_CENTER | DT_RIGHT)) ? left : box.left() + (box.width() - width) / 2;
    const QRect hugged(x, box.top(), width, box.height());
    if (skin_->geometry() != hugged) skin_->setGeometry(hugged);
  }

 private:
  MButton* button_;
  ButtonLook look_;
  SkinButton* skin_ = nullptr;
};

class CheckView : public ControlView {
 public:
  explicit CheckView(CCheckButton* control) : ControlView(control), check_(control) {}
  QWidget* Build(QWidget* parent) override {
    box_ = new QCheckBox(parent);
    widget_ = box_;
    QObject::connect(box_, &QCheckBox::clicked, box_, [this](bool checked) {
      check_->SetCheck(checked);
      Notify(kNotifyClick, checked ? 1 : 0);
    });
    return box_;
  }

 protected:
  void SyncClass() override {
    box_->setText(ToQ(state().title));
    box_->setChecked(check_->GetCheck());
    KeepTargetHeight(box_, state().rect);
    if (IsSet(state().text_color)) box_->setStyleSheet(QStringLiteral("color: %1;").arg(TextColor(0).name()));
  }

 private:
  CCheckButton* check_;
  QCheckBox* box_ = nullptr;
};

}  // namespace

class RadioView : public ControlView {
 public:
  explicit RadioView(CRadioButton* control) : ControlView(control), radio_(control) {}
  QWidget* Build(QWidget* parent) override {
    box_ = new GroupRadio(parent);
    box_->setAutoExclusive(false);  // groups span the whole dialog, kept by CRadioButton
    widget_ = box_;
    QObject::connect(box_, &QRadioButton::clicked, box_, [this] {
      radio_->SetCheck(true);  // a click on the checked button keeps it checked
      Notify(kNotifyClick, radio_->GetChoice());
    });
    return box_;
  }

  // Qt calls a button that is not auto-exclusive a check box; this one is one of a group.
  internal::AccessNode Describe() const override {
    internal::AccessNode node;
    node.role = QAccessible::RadioButton;
    node.checkable = true;
    node.checked = radio_->GetCheck();
    return node;
  }
  void AccessPress(int) override {
    if (box_ && box_->isEnabled()) box_->click();
  }

 protected:
  void SyncClass() override {
    box_->setText(ToQ(state().title));
    box_->setChecked(radio_->GetCheck());
    KeepTargetHeight(box_, state().rect);
    if (IsSet(state().text_color)) box_->setStyleSheet(QStringLiteral("color: %1;").arg(TextColor(0).name()));
  }

 private:
  CRadioButton* radio_;
  QRadioButton* box_ = nullptr;
};

// ---- MButton, CImageButton

void MButton::SetIcon(std::u16string_view file) {
  {
    std::lock_guard lock(StateMutex());
    icon_ = file;
  }
  UpdateView();
}

std::u16string MButton::GetIcon() const {
  std::lock_guard lock(StateMutex());
  return icon_;
}

std::unique_ptr<ControlView> MakeButtonView(MButton* button, ButtonLook look) {
  return std::make_unique<ButtonView>(button, look);
}

std::unique_ptr<ControlView> MButton::CreateView() {
  return MakeButtonView(this, ButtonLook::kPush);
}
std::unique_ptr<ControlView> CImageButton::CreateView() {
  return MakeButtonView(this, ButtonLook::kImage);
}

// ---- CCheckButton

void CCheckButton::SetCheck(bool checked) {
  {
    std::lock_guard lock(StateMutex());
    checked_ = checked;
  }
  UpdateView();
}

bool CCheckButton::GetCheck() const {
  std::lock_guard lock(StateMutex());
  return checked_;
}

std::unique_ptr<ControlView> CCheckButton::CreateView() {
  return std::make_unique<CheckView>(this);
}

// ---- CRadioButton

void CRadioButton::SetGroup(std::u16string_view group, int choice) {
  {
    std::lock_guard lock(StateMutex());
    group_ = group;
    choice_ = choice;
  }
  UpdateView();
}

std::u16string CRadioButton::GetGroup() const {
  std::lock_guard lock(StateMutex());
  return group_;
}

int CRadioButton::GetChoice() const {
  std::lock_guard lock(StateMutex());
  return choice_;
}

void CRadioButton::SetCheckOnly(bool checked) {
  {
    std::lock_guard lock(StateMutex());
    checked_ = checked;
  }
  UpdateView();
}

void CRadioButton::SetCheck(bool checked) {
  SetCheckOnly(checked);
  if (!checked || !GetOwner()) return;
  const std::u16string group = GetGroup();
  if (group.empty()) return;
  GetOwner()->ForEachControl([&](MControl* c) {
    auto* other = dynamic_cast<CRadioButton*>(c);
    if (other && other != this && other->GetGroup() == group && other->GetCheck()) other->SetCheckOnly(false);
  });
}

bool CRadioButton::GetCheck() const {
  std::lock_guard lock(StateMutex());
  return checked_;
}

int CRadioButton::GetCheckedChoice() const {
  const std::u16string group = GetGroup();
  if (GetCheck()) return GetChoice();
  int found = -1;
  if (!GetOwner() || group.empty()) return found;
  GetOwner()->ForEachControl([&](MControl* c) {
    auto* other = dynamic_cast<CRadioButton*>(c);
    if (found < 0 && other && other->GetGroup() == group && other->GetCheck()) found = other->GetChoice();
  });
  return found;
}

std::unique_ptr<ControlView> CRadioButton::CreateView() {
  return std::make_unique<RadioView>(this);
}

}  // namespace DUI
