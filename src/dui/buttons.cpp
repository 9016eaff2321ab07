// "MButton", "CImageButton", "CCheckButton", "CRadioButton".
#include <QAbstractButton>
#include <QCheckBox>
#include <QFocusEvent>
#include <QPainter>
#include <QPainterPath>
#include <QRadioButton>

#include "dui/common_controls.h"
#include "dui/control_p.h"
#include "dui/dialog.h"
#include "dui/skin_p.h"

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

// One button widget for both kinds: skin image with hover / pressed / disabled looks, or the theme.
class SkinButton : public QAbstractButton {
 public:
  SkinButton(QWidget* parent, const ControlView* view, bool image_only)
      : QAbstractButton(parent), view_(view), image_only_(image_only) {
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
      QColor fill = ToQColor(IsSet(s.bk_color) ? s.bk_color : (image_only_ ? 0 : Theme::kSurface));
      if (hover)
        fill = image_only_ && GlyphFor(s.image) == QStringLiteral("\u2715") ? ToQColor(Theme::kDanger)
                                                                            : ToQColor(Theme::kSurfaceHover);
      if (pressed) fill = Accent().darker(130);
      p.setPen(image_only_ ? Qt::NoPen : QPen(ToQColor(Theme::kBorder)));
      p.setBrush(fill);
      p.drawRoundedRect(box, 4, 4);
    }
    if (hasFocus() && keyboard_focus_) {
      p.setPen(QPen(Accent(), 1.5));
      p.setBrush(Qt::NoBrush);
      p.drawRoundedRect(box.adjusted(1, 1, -1, -1), 4, 4);
    }
    QString text = ToQ(s.title);
    if (image_only_ && image.isNull() && text.isEmpty()) text = GlyphFor(s.image);
    if (image_only_ && !image.isNull()) text.clear();  // the image is the whole button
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
    p.setPen(ToQColor(!isEnabled()          ? Theme::kTextDisabled
                      : IsSet(s.text_color) ? s.text_color
                                            : Theme::kText));
    const unsigned align = s.alignment & (DT_CENTER | DT_RIGHT) ? s.alignment : (s.alignment | DT_CENTER);
    p.drawText(text_rect, static_cast<int>(ToQtAlignment(align | DT_VCENTER)), text);
  }

  void focusInEvent(QFocusEvent* event) override {
    // The ring marks keyboard navigation only, not the button the mouse just pressed.
    keyboard_focus_ = event->reason() == Qt::TabFocusReason || event->reason() == Qt::BacktabFocusReason ||
                      event->reason() == Qt::ShortcutFocusReason;
    QAbstractButton::focusInEvent(event);
  }

 private:
  const ControlView* view_;
  bool image_only_;
  bool keyboard_focus_ = false;
};

class ButtonView : public ControlView {
 public:
  ButtonView(MButton* control, bool image_only)
      : ControlView(control), button_(control), image_only_(image_only) {}
  QWidget* Build(QWidget* parent) override {
    widget_ = skin_ = new SkinButton(parent, this, image_only_);
    QObject::connect(skin_, &QAbstractButton::clicked, skin_, [this] { Notify(kNotifyClick, 0); });
    return skin_;
  }

 protected:
  void SyncClass() override { skin_->icon = button_->GetIcon(); }

 private:
  MButton* button_;
  bool image_only_;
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
    box_ = new QRadioButton(parent);
    box_->setAutoExclusive(false);  // groups span the whole dialog, kept by CRadioButton
    widget_ = box_;
    QObject::connect(box_, &QRadioButton::clicked, box_, [this] {
      radio_->SetCheck(true);  // a click on the checked button keeps it checked
      Notify(kNotifyClick, radio_->GetChoice());
    });
    return box_;
  }

 protected:
  void SyncClass() override {
    box_->setText(ToQ(state().title));
    box_->setChecked(radio_->GetCheck());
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

std::unique_ptr<ControlView> MButton::CreateView() {
  return std::make_unique<ButtonView>(this, false);
}
std::unique_ptr<ControlView> CImageButton::CreateView() {
  return std::make_unique<ButtonView>(this, true);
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
