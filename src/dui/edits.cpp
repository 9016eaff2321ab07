// "MEdit", "NumberEdit" and "KeyEdit".
#include <QEvent>
#include <QKeyEvent>
#include <QLineEdit>
#include <QRegularExpressionValidator>
#include <QStyle>

#include "base/text.h"
#include "dui/common_controls.h"
#include "dui/control_p.h"
#include "dui/skin_p.h"

namespace DUI {

using internal::FromQ;
using internal::ToQ;

namespace {
// A view over one QLineEdit: typing goes to the control's title, and SyncClass carries the title,
// read-only flag, length limit and look back to the field. Subclasses change what finishing an
// edit does by overriding Commit.
class EditView : public ControlView {
 public:
  explicit EditView(MEdit* control) : ControlView(control), edit_(control) {}
  QWidget* Build(QWidget* parent) override {
    line_ = new QLineEdit(parent);
    widget_ = line_;
    // textEdited fires for the user's edits only, not for the setText in SyncClass, so a title set
    // by the program sends no change notification from here. The text is stored first because
    // Commit in NumberEditView reads it back from the title.
    QObject::connect(line_, &QLineEdit::textEdited, line_, [this](const QString& text) {
      StoreTitle(FromQ(text));
      Notify(kNotifyChange, 0);
    });
    QObject::connect(line_, &QLineEdit::editingFinished, line_, [this] { Commit(); });
    return line_;
  }

 protected:
  virtual void Commit() { Notify(kNotifyClick, 0); }
  void SyncClass() override {
    const QString text = ToQ(state().title);
    // setText moves the caret to the end and drops the undo history, so it is skipped when the
    // field already shows the title, as after typing.
    if (line_->text() != text) line_->setText(text);
    line_->setReadOnly(edit_->IsReadOnly());
    const int max = edit_->GetMaxLength();
    // A limit of 0 means none of the control's own; 32767 is QLineEdit's default.
    line_->setMaxLength(max > 0 ? max : 32767);
    line_->setAlignment(ToQtAlignment(state().alignment | DT_VCENTER));
    if (internal::IsSet(state().text_color))
      line_->setStyleSheet(QStringLiteral("color: %1;").arg(TextColor(0).name()));
  }

  MEdit* edit_;
  QLineEdit* line_ = nullptr;
};
}  // namespace

class NumberEditView : public EditView {
 public:
  explicit NumberEditView(NumberEdit* control) : EditView(control), number_(control) {}
  QWidget* Build(QWidget* parent) override {
    QWidget* w = EditView::Build(parent);
    validator_ = new QRegularExpressionValidator(line_);
    line_->setValidator(validator_);
    return w;
  }

 protected:
  void Commit() override {
    int min, max;
    {
      std::lock_guard lock(Mutex());
      min = number_->min_;
      max = number_->max_;
    }
    // With a range of 1 to 100, a typed 250 becomes 100: the title is rewritten and 100 goes out
    // with the notification.
    const int value = std::clamp(AtoI(state().title), min, max);
    number_->SetValue(value);
    Notify(kNotifyClick, value);
  }
  void SyncClass() override {
    // A minus sign can be typed only when the range reaches below zero: with a minimum of -5 the
    // pattern accepts -42, which Commit then raises to -5.
    const bool negative = number_->GetMin() < 0;
    const QString pattern = negative ? QStringLiteral("-?\\d{0,10}") : QStringLiteral("\\d{0,10}");
    if (validator_->regularExpression().pattern() != pattern)
      validator_->setRegularExpression(QRegularExpression(pattern));
    EditView::SyncClass();
  }

 private:
  NumberEdit* number_;
  QRegularExpressionValidator* validator_ = nullptr;
};

class KeyEditView : public EditView, public QObject {
 public:
  explicit KeyEditView(KeyEdit* control) : EditView(control), key_(control) {}
  QWidget* Build(QWidget* parent) override {
    QWidget* w = EditView::Build(parent);
    line_->installEventFilter(this);
    return w;
  }

 protected:
  // The window's key hook has seen the key first: what reaches the field is a key the owner left it.
  bool eventFilter(QObject*, QEvent* event) override {
    switch (event->type()) {
      case QEvent::MouseButtonPress:
        key_->Arm();
        break;
      case QEvent::KeyPress: {
        auto* key = static_cast<QKeyEvent*>(event);
        // The Space that arms the control is swallowed, so it does not end up as text; once armed,
        // a Space passes on to the field.
        if (!key_->IsArmed() && key->key() == Qt::Key_Space && key->modifiers() == Qt::NoModifier) {
          key_->Arm();
          return true;
        }
        break;
      }
      case QEvent::FocusOut:
        key_->Disarm();
        break;
      default:
        break;
    }
    return false;
  }
  void SyncClass() override {
    EditView::SyncClass();
    const bool armed = key_->IsArmed();
    if (line_->property("armed").toBool() == armed) return;
    line_->setProperty("armed", armed);
    // The style sheet's [armed] rule is matched when the widget is polished.
    line_->style()->unpolish(line_);
    line_->style()->polish(line_);
  }

 private:
  KeyEdit* key_;
};

// Returns early when already armed, so repeated presses cause no view update. The lock ends before
// UpdateView because SyncClass reads the flag through IsArmed, which takes the same mutex.
void KeyEdit::Arm() {
  {
    std::lock_guard lock(StateMutex());
    if (armed_) return;
    armed_ = true;
  }
  UpdateView();
}

void KeyEdit::Disarm() {
  {
    std::lock_guard lock(StateMutex());
    if (!armed_) return;
    armed_ = false;
  }
  UpdateView();
}

bool KeyEdit::IsArmed() const {
  std::lock_guard lock(StateMutex());
  return armed_;
}

std::unique_ptr<ControlView> KeyEdit::CreateView() {
  return std::make_unique<KeyEditView>(this);
}

void MEdit::SetReadOnly(bool read_only) {
  {
    std::lock_guard lock(StateMutex());
    read_only_ = read_only;
  }
  UpdateView();
}

bool MEdit::IsReadOnly() const {
  std::lock_guard lock(StateMutex());
  return read_only_;
}

void MEdit::SetMaxLength(int characters) {
  {
    std::lock_guard lock(StateMutex());
    max_length_ = std::max(0, characters);
  }
  UpdateView();
}

int MEdit::GetMaxLength() const {
  std::lock_guard lock(StateMutex());
  return max_length_;
}

std::unique_ptr<ControlView> MEdit::CreateView() {
  return std::make_unique<EditView>(this);
}

// The number is kept as title text. The range is applied in Commit, not here, so GetValue can
// return a number outside it while the user is typing.
void NumberEdit::SetValue(int value) {
  SetTitle(IntToWide(value));
}

int NumberEdit::GetValue() const {
  return AtoI(GetTitle());
}

void NumberEdit::SetRange(int min, int max) {
  {
    std::lock_guard lock(StateMutex());
    // Swapped bounds are put in order, since std::clamp in Commit needs min <= max: SetRange(10,
    // 1) gives 1 to 10.
    min_ = std::min(min, max);
    max_ = std::max(min, max);
  }
  UpdateView();
}

int NumberEdit::GetMin() const {
  std::lock_guard lock(StateMutex());
  return min_;
}

int NumberEdit::GetMax() const {
  std::lock_guard lock(StateMutex());
  return max_;
}

std::unique_ptr<ControlView> NumberEdit::CreateView() {
  return std::make_unique<NumberEditView>(this);
}

}  // namespace DUI
