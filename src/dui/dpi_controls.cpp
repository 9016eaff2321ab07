/*
 * Paints and handles two rows of choices, one of editable DPI stages and one of keyed entries, and
 * keeps the scale numbers of a slider. Each row is split in two: the control holds the data behind
 * a mutex, and its view copies that data to paint and turns mouse and keys into calls back on the
 * control. A user action changes the control's selection first and then notifies, while the
 * control's own setters end in UpdateView without notifying. An edit runs from StartEdit to
 * FinishEdit in the view, with its state mirrored in the control so that the owner can ask for it.
 */
#include "dui/dpi_controls.h"

#include <QIntValidator>
#include <QLineEdit>

#include "dui/contrast_p.h"
#include "dui/control_p.h"
#include "dui/painted_p.h"
#include "dui/text_room_p.h"

namespace DUI {

using namespace internal;

// ---- DPIControl

class DpiStagesView : public ControlView, public PaintHandler {
 public:
  explicit DpiStagesView(DPIControl* control) : ControlView(control), dpi_(control) {}
  QWidget* Build(QWidget* parent) override {
    // Both pointers name the same widget: painted_ keeps the concrete type, which the view needs
    // for hover_pos and as the parent of the edit field.
    widget_ = painted_ = new PaintedWidget(parent, this, true);
    return painted_;
  }

  void Paint(QPainter& p, QWidget* w) override {
    std::vector<DPIControl::Stage> stages;
    int sel;
    {
      // Stages and selection are copied under one lock, so they belong together, and the drawing
      // below runs without holding the mutex.
      std::lock_guard lock(Mutex());
      stages = dpi_->stages_;
      sel = dpi_->cur_sel_;
    }
    const bool enabled = w->isEnabled();
    const int n = static_cast<int>(stages.size());
    for (int i = 0; i < n; ++i) {
      const QRectF card = CardRect(i, n);
      const bool hover = enabled && card.contains(painted_->hover_pos);
      p.setPen(QPen(i == sel && enabled ? Accent() : ToQColor(Theme::kControlEdge), i == sel ? 2 : 1));
      p.setBrush(ToQColor(i == sel || hover ? Theme::kSurfaceHover : Theme::kSurface));
      // The selected card's pen is 2 pixels wide and centred on the outline, so the inset of 1
      // keeps the whole frame inside the card.
      p.drawRoundedRect(card.adjusted(1, 1, -1, -1), 8, 8);
      const QRectF dot = DotRect(card);
      QColor colour = FromRgb(stages[i].rgb);
      // A factor of 250 divides the brightness by 2.5, so a disabled stage still shows a dim
      // version of its own colour.
      if (!enabled) colour = colour.darker(250);
      p.setPen(QPen(
          dot.contains(painted_->hover_pos) && enabled ? ToQColor(Theme::kText) : QColor(0, 0, 0, 80), 1.5));
      p.setBrush(colour);
      p.drawEllipse(dot);
      QFont f = w->font();
      // pixelSize() is -1 for a font set in points; -1 + 2 = 1 then falls back to the minimum of
      // 12. The font is fetched anew for each card, so the increase does not add up along the row.
      f.setPixelSize(std::max(12, f.pixelSize() + 2));
      f.setBold(i == sel);
      p.setFont(f);
      p.setPen(TextFor(enabled, state().text_color, i == sel ? Theme::kText : Theme::kTextDim));
      // The number is left out while the edit field lies over it; the update() in FinishEdit draws
      // it again.
      if (!(editor_ && !editor_->isHidden() && edit_index_ == i))
        p.drawText(ValueRect(card), Qt::AlignCenter, QString::number(stages[i].value));
      f.setBold(false);
      f.setPixelSize(10);
      p.setFont(f);
      p.setPen(ToQColor(enabled ? Theme::kTextDim : Theme::kTextDisabled));
      p.drawText(QRectF(card.left(), card.bottom() - 18, card.width(), 14), Qt::AlignCenter,
                 QString::number(i + 1));
    }
  }

  // The dot is tested before the card, so a click on the colour dot reports the colour code and
  // leaves the selection as it was. A press in the gap between two cards does nothing.
  void MousePress(QMouseEvent* e) override {
    if (e->button() != Qt::LeftButton) return;
    const int i = HitCard(e->position());
    if (i < 0) return;
    if (DotRect(CardRect(i, dpi_->GetCount())).contains(e->position())) {
      Notify(DPIControl::kNotifyColor, i);
      return;
    }
    dpi_->SetCurSel(i);
    Notify(kNotifyClick, i);
  }
  // Only the value box opens the edit; elsewhere the second press counts as an ordinary one. The
  // first press of the pair has normally selected the stage already, so the check below avoids
  // reporting the same selection twice.
  void MouseDoubleClick(QMouseEvent* e) override {
    const int i = HitCard(e->position());
    if (i < 0 || !ValueRect(CardRect(i, dpi_->GetCount())).contains(e->position())) return MousePress(e);
    if (dpi_->GetCurSel() != i) {
      dpi_->SetCurSel(i);
      Notify(kNotifyClick, i);
    }
    StartEdit(i);
  }
  bool KeyPress(QKeyEvent* e) override {
    const int n = dpi_->GetCount(), sel = dpi_->GetCurSel();
    if (n == 0) return false;
    if ((e->key() == Qt::Key_Return || e->key() == Qt::Key_Enter) && sel >= 0) {
      StartEdit(sel);
      return true;
    }
    const int step = e->key() == Qt::Key_Right ? 1 : e->key() == Qt::Key_Left ? -1 : 0;
    if (step == 0) return false;
    // Without a selection either arrow picks stage 0. At the ends the clamp keeps the index: with
    // 5 stages and stage 4 selected, Right gives clamp(5, 0, 4) = 4, so nothing is notified, but
    // the key still counts as handled.
    const int next = sel < 0 ? 0 : std::clamp(sel + step, 0, n - 1);
    if (next != sel) {
      dpi_->SetCurSel(next);
      Notify(DPIControl::kNotifySelectKey, next);
    }
    return true;
  }

  // The field is made on the first edit and reused for later ones; it is a child of painted_,
  // which deletes it. The control's edit state is set before the field is shown.
  void StartEdit(int index) {
    if (!editor_) {
      editor_ = new QLineEdit(painted_);
      editor_->setValidator(new QIntValidator(0, 99999, editor_));
      editor_->setAlignment(Qt::AlignCenter);
      editor_->setStyleSheet(ThemeStyleSheet());
      editor_->installEventFilter(&filter_);
      // editingFinished covers the focus leaving the field; Enter and Escape are taken by the
      // event filter before the field sees them.
      QObject::connect(editor_, &QLineEdit::editingFinished, editor_, [this] { FinishEdit(true); });
    }
    edit_index_ = index;
    {
      std::lock_guard lock(Mutex());
      dpi_->edit_item_ = index;
      dpi_->editing_ = true;
    }
    // The field covers the value box of the stage, 4 pixels narrower on each side. It is placed
    // once per edit, from the card layout at that moment.
    editor_->setGeometry(ValueRect(CardRect(index, dpi_->GetCount())).toRect().adjusted(4, 0, -4, 0));
    editor_->setText(QString::number(dpi_->GetItemValue(index)));
    QString name;
    {
      std::lock_guard lock(Mutex());
      name = ToQ(dpi_->edit_name_);
    }
    // The index counts from 0 and the spoken number from 1: the pattern "Stage %d" with index 2
    // gives "Stage 3".
    editor_->setAccessibleName(name.replace(QStringLiteral("%d"), QString::number(index + 1)));
    editor_->selectAll();
    editor_->show();
    editor_->setFocus(Qt::OtherFocusReason);
  }
  // Commit reports the typed number; both ways hide the field. Re-entry (hiding moves the focus, which
  // finishes again) is ignored.
  void FinishEdit(bool commit) {
    if (!editor_ || editor_->isHidden() || finishing_) return;
    finishing_ = true;
    // Read before the field is hidden. Text without digits converts to 0.
    const int typed = editor_->text().toInt();
    {
      std::lock_guard lock(Mutex());
      dpi_->editing_ = false;
    }
    editor_->hide();
    painted_->setFocus(Qt::OtherFocusReason);
    finishing_ = false;
    painted_->update();
    // Notifying comes last: the handler then finds IsEditing() false, while GetEditItem() still
    // names the stage the number belongs to.
    if (commit) Notify(DPIControl::kNotifyValue, typed);
  }
  QLineEdit* editor() const { return editor_; }

 protected:
  // Carries out a request left by EndEdit. The flag is read and cleared under one lock, so a
  // request acts once, and one made with no edit open is simply dropped. FinishEdit locks the
  // mutex itself and so must be called after the block.
  void SyncClass() override {
    bool end;
    {
      std::lock_guard lock(Mutex());
      end = dpi_->end_edit_;
      dpi_->end_edit_ = false;
    }
    if (end) FinishEdit(true);
  }

  internal::AccessNode Describe() const override {
    internal::AccessNode node;
    node.role = QAccessible::List;
    // The lock is held for the whole loop, so the fields are read directly; GetCount or
    // GetItemValue would lock the mutex again.
    std::lock_guard lock(Mutex());
    for (size_t i = 0; i < dpi_->stages_.size(); ++i)
      node.items.push_back({QStringLiteral("%1 DPI").arg(dpi_->stages_[i].value),
                            QAccessible::ListItem,
                            {},
                            static_cast<int>(i) == dpi_->cur_sel_});
    return node;
  }

 private:
  // Escape cancels the edit.
  struct EscapeFilter : QObject {
    explicit EscapeFilter(DpiStagesView* v) : view(v) {}
    DpiStagesView* view;
    bool eventFilter(QObject*, QEvent* e) override {
      if (e->type() != QEvent::KeyPress) return false;
      const int key = static_cast<QKeyEvent*>(e)->key();
      if (key == Qt::Key_Escape || key == Qt::Key_Return || key == Qt::Key_Enter) {
        // Consumed here: the field would pass Enter on to the stages, which would start a new edit.
        view->FinishEdit(key != Qt::Key_Escape);
        return true;
      }
      return false;
    }
  };

  // Cards share the width equally up to 110 pixels each, and the row is centred. Width 600 with 5
  // stages: (600 - 40) / 5 = 112, limited to 110; the row takes 590, starts at 5, and card 2
  // begins at 5 + 2 * 120 = 245. Painting, hit tests and the edit field all use this, so they stay
  // aligned.
  QRectF CardRect(int i, int n) const {
    const qreal gap = 10;
    const qreal w = n > 0 ? std::min<qreal>(110, (painted_->width() - gap * (n - 1)) / n) : 0;
    const qreal total = n * w + (n - 1) * gap;
    const qreal left = std::max<qreal>(0, (painted_->width() - total) / 2);
    return QRectF(left + i * (w + gap), 0, w, painted_->height());
  }
  // The diameter is 22% of the card's height, held between 10 and 18: a height of 60 gives 13.2, a
  // height of 100 gives 18.
  static QRectF DotRect(const QRectF& card) {
    const qreal d = std::clamp(card.height() * 0.22, 10.0, 18.0);
    return QRectF(card.center().x() - d / 2, card.top() + 10, d, d);
  }
  // The space between the dot and the stage number at the bottom. In a card 100 high the dot ends
  // at 28, so the box runs from 32 to 80, above the number drawn from 82. A low card still gets a
  // box 20 high.
  static QRectF ValueRect(const QRectF& card) {
    const qreal top = DotRect(card).bottom() + 4;
    return QRectF(card.left() + 2, top, card.width() - 4, std::max<qreal>(20, card.bottom() - 20 - top));
  }
  int HitCard(const QPointF& pos) const {
    const int n = dpi_->GetCount();
    for (int i = 0; i < n; ++i) {
      if (CardRect(i, n).contains(pos)) return i;
    }
    return -1;
  }

 public:
  DPIControl* dpi_;

 private:
  PaintedWidget* painted_ = nullptr;
  QLineEdit* editor_ = nullptr;
  EscapeFilter filter_{this};
  int edit_index_ = -1;
  bool finishing_ = false;
};

int DPIControl::AddItem(int value, int rgb) {
  int index;
  {
    std::lock_guard lock(StateMutex());
    stages_.push_back({value, rgb});
    // The index is taken under the same lock as the append, so an append from another thread
    // cannot shift it.
    index = static_cast<int>(stages_.size()) - 1;
  }
  UpdateView();
  return index;
}

void DPIControl::ClearList() {
  {
    std::lock_guard lock(StateMutex());
    stages_.clear();
    // Reset together with the list, so the selection never points past its end.
    cur_sel_ = -1;
  }
  UpdateView();
}

int DPIControl::GetCount() const {
  std::lock_guard lock(StateMutex());
  return static_cast<int>(stages_.size());
}

bool DPIControl::SetItemValue(int index, int value) {
  {
    std::lock_guard lock(StateMutex());
    // A bad index returns before UpdateView, so a refused change causes no refresh.
    if (index < 0 || index >= static_cast<int>(stages_.size())) return false;
    stages_[index].value = value;
  }
  UpdateView();
  return true;
}

bool DPIControl::SetItemColor(int index, int rgb) {
  {
    std::lock_guard lock(StateMutex());
    if (index < 0 || index >= static_cast<int>(stages_.size())) return false;
    stages_[index].rgb = rgb;
  }
  UpdateView();
  return true;
}

int DPIControl::GetItemValue(int index) const {
  std::lock_guard lock(StateMutex());
  return index >= 0 && index < static_cast<int>(stages_.size()) ? stages_[index].value : -1;
}

int DPIControl::GetItemColor(int index) const {
  std::lock_guard lock(StateMutex());
  return index >= 0 && index < static_cast<int>(stages_.size()) ? stages_[index].rgb : -1;
}

bool DPIControl::SetCurSel(int index) {
  {
    std::lock_guard lock(StateMutex());
    // -1 passes as "no selection"; on an empty list it is the one value accepted.
    if (index < -1 || index >= static_cast<int>(stages_.size())) return false;
    cur_sel_ = index;
  }
  UpdateView();
  return true;
}

int DPIControl::GetCurSel() const {
  std::lock_guard lock(StateMutex());
  return cur_sel_;
}

// StartEdit sets this index and FinishEdit leaves it, so it outlasts the edit and IsEditing tells
// whether one is still running.
int DPIControl::GetEditItem() const {
  std::lock_guard lock(StateMutex());
  return edit_item_;
}

bool DPIControl::IsEditing() const {
  std::lock_guard lock(StateMutex());
  return editing_;
}

void DPIControl::EndEdit() {
  {
    std::lock_guard lock(StateMutex());
    // Set before UpdateView, so the refresh that follows finds the request.
    end_edit_ = true;
  }
  UpdateView();  // the refresh finishes the edit on the UI thread
}

std::unique_ptr<ControlView> DPIControl::CreateView() {
  return std::make_unique<DpiStagesView>(this);
}

// ---- DPISlider

void DPIControl::SetEditName(std::u16string_view pattern) {
  std::lock_guard lock(StateMutex());
  // No refresh is needed: StartEdit reads the pattern each time, so a change takes effect with the
  // next edit.
  edit_name_ = pattern;
}

void DPISlider::SetDPIDesc(std::u16string_view min_label, std::u16string_view max_label) {
  SetEndLabels(min_label, max_label);
}

void DPISlider::SetScale(int points, int start_offset) {
  // The offset is corrected first because the next line uses it as the lower limit for points.
  // (100, 4) gives the range 0 to 96; (3, 5) raises points to 5 and gives 0 to 0.
  start_offset = std::max(0, start_offset);
  points = std::max(start_offset, points);
  {
    std::lock_guard lock(StateMutex());
    points_ = points;
    start_offset_ = start_offset;
  }
  SetRange(0, points - start_offset);
}

int DPISlider::GetPoints() const {
  std::lock_guard lock(StateMutex());
  return points_;
}

int DPISlider::GetStartOffset() const {
  std::lock_guard lock(StateMutex());
  return start_offset_;
}

// ---- ReporteCtrl

class ReportView : public ControlView, public PaintHandler {
 public:
  explicit ReportView(ReporteCtrl* control) : ControlView(control), ctl_(control) {}
  QWidget* Build(QWidget* parent) override {
    widget_ = painted_ = new PaintedWidget(parent, this, true);
    return painted_;
  }
  void Paint(QPainter& p, QWidget* w) override {
    std::vector<ReporteCtrl::Entry> entries;
    int sel;
    {
      std::lock_guard lock(Mutex());
      entries = ctl_->entries_;
      sel = ctl_->cur_sel_;
    }
    const bool enabled = w->isEnabled();
    const int n = static_cast<int>(entries.size());
    p.setFont(w->font());
    for (int i = 0; i < n; ++i) {
      const QRectF r = Segment(i, n);
      const bool hover = enabled && r.contains(painted_->hover_pos);
      p.setPen(QPen(i == sel && enabled ? Accent() : ToQColor(Theme::kControlEdge), 1));
      p.setBrush(i == sel ? (enabled ? ReadableFill(Accent().darker(150), ToQColor(Theme::kText))
                                     : ToQColor(Theme::kSurfaceHover))
                          : ToQColor(hover ? Theme::kSurfaceHover : Theme::kSurface));
      // Half a pixel of inset keeps the 1-pixel frame inside the segment.
      p.drawRoundedRect(r.adjusted(0.5, 0.5, -0.5, -0.5), 5, 5);
      p.setPen(TextFor(enabled, state().text_color, i == sel ? Theme::kText : Theme::kTextDim));
      NoteTextRoom(w, QFontMetricsF(p.font()), ToQ(entries[i].text), r);
      p.drawText(r, Qt::AlignCenter, ToQ(entries[i].text));
    }
  }
  // The first segment containing the point wins; a press in a gap chooses nothing. Pressing the
  // entry already selected notifies again.
  void MousePress(QMouseEvent* e) override {
    if (e->button() != Qt::LeftButton) return;
    const int n = ctl_->GetCount();
    for (int i = 0; i < n; ++i) {
      if (Segment(i, n).contains(e->position())) return Choose(i);
    }
  }
  bool KeyPress(QKeyEvent* e) override {
    const int n = ctl_->GetCount();
    if (n == 0) return false;
    // The starting point is taken from the control on every key, so a selection set by the program
    // is respected. With none selected, Space or Enter chooses entry 0.
    focus_ = std::max(0, ctl_->GetCurSel());
    // A row of choices is a radio group: arrows choose the neighbour at once.
    const bool forward = e->key() == Qt::Key_Right || e->key() == Qt::Key_Down;
    if (forward || e->key() == Qt::Key_Left || e->key() == Qt::Key_Up) {
      const int next = std::clamp(focus_ + (forward ? 1 : -1), 0, n - 1);
      // At either end the clamp returns the current entry, so holding an arrow key down does not
      // repeat the notification.
      if (next != ctl_->GetCurSel()) Choose(next);
      return true;
    }
    if (e->key() == Qt::Key_Space || e->key() == Qt::Key_Return || e->key() == Qt::Key_Enter) {
      Choose(focus_);
      return true;
    }
    return false;
  }

  internal::AccessNode Describe() const override {
    internal::AccessNode node;
    node.role = QAccessible::Grouping;
    std::lock_guard lock(Mutex());
    const int n = static_cast<int>(ctl_->entries_.size());
    for (int i = 0; i < n; ++i) {
      // Segment uses only the widget's size and takes no lock, so it can be called while the mutex
      // is held.
      internal::AccessItem item{ToQ(ctl_->entries_[i].text), QAccessible::RadioButton, Segment(i, n).toRect(),
                                i == ctl_->cur_sel_};
      item.checkable = true;
      item.checked = i == ctl_->cur_sel_;
      node.items.push_back(item);
    }
    return node;
  }
  // Goes through Choose, so a press from a screen reader selects and notifies as a click does. The
  // index is checked again because the list may have changed since Describe.
  void AccessPress(int index) override {
    if (index >= 0 && index < ctl_->GetCount()) Choose(index);
  }

 private:
  // Segments fill the whole width with 8 pixels between them: width 408 with 4 entries gives (408
  // - 24) / 4 = 96, and entry 2 starts at 2 * 104 = 208. max(1, n) avoids dividing by zero for an
  // empty row.
  QRectF Segment(int i, int n) const {
    const qreal gap = 8;
    const qreal w = (painted_->width() - gap * (n - 1)) / std::max(1, n);
    return QRectF(i * (w + gap), 0, w, painted_->height());
  }
  // The selection is stored before the notification, so a handler that calls GetCurSel or
  // GetCurKey gets the new entry.
  void Choose(int i) {
    focus_ = i;
    ctl_->SetCurSel(i);
    Notify(kNotifyClick, i);
  }
  ReporteCtrl* ctl_;
  PaintedWidget* painted_ = nullptr;
  int focus_ = -1;
};

// Keys are not checked for duplicates; SelectKey finds the first entry that has the key.
int ReporteCtrl::AddItem(std::u16string_view text, std::int64_t key) {
  int index;
  {
    std::lock_guard lock(StateMutex());
    entries_.push_back({std::u16string(text), key});
    index = static_cast<int>(entries_.size()) - 1;
  }
  UpdateView();
  return index;
}

void ReporteCtrl::ResetContent() {
  {
    std::lock_guard lock(StateMutex());
    entries_.clear();
    cur_sel_ = -1;
  }
  UpdateView();
}

int ReporteCtrl::GetCount() const {
  std::lock_guard lock(StateMutex());
  return static_cast<int>(entries_.size());
}

// Returns a copy, which stays valid when the list changes after the lock is released. An index out
// of range gives an empty string.
std::u16string ReporteCtrl::GetItemText(int index) const {
  std::lock_guard lock(StateMutex());
  return index >= 0 && index < static_cast<int>(entries_.size()) ? entries_[index].text : std::u16string();
}

std::int64_t ReporteCtrl::GetItemKey(int index) const {
  std::lock_guard lock(StateMutex());
  return index >= 0 && index < static_cast<int>(entries_.size()) ? entries_[index].key : -1;
}

bool ReporteCtrl::SetCurSel(int index) {
  {
    std::lock_guard lock(StateMutex());
    if (index < -1 || index >= static_cast<int>(entries_.size())) return false;
    cur_sel_ = index;
  }
  UpdateView();
  return true;
}

int ReporteCtrl::GetCurSel() const {
  std::lock_guard lock(StateMutex());
  return cur_sel_;
}

bool ReporteCtrl::SelectKey(std::int64_t key) {
  bool found = false;
  {
    std::lock_guard lock(StateMutex());
    // Cleared before the search, so an unknown key also removes the earlier selection, and the
    // view is refreshed in both cases. With keys 125, 500, 500, looking for 500 selects index 1.
    cur_sel_ = -1;
    for (size_t i = 0; i < entries_.size() && !found; ++i) {
      if (entries_[i].key == key) {
        cur_sel_ = static_cast<int>(i);
        found = true;
      }
    }
  }
  UpdateView();
  return found;
}

std::int64_t ReporteCtrl::GetCurKey() const {
  std::lock_guard lock(StateMutex());
  // Checking for >= 0 is enough: SetCurSel and SelectKey store only valid indices or -1, and
  // entries are removed only all at once, by ResetContent, which resets the selection too.
  return cur_sel_ >= 0 ? entries_[cur_sel_].key : -1;
}

std::unique_ptr<ControlView> ReporteCtrl::CreateView() {
  return std::make_unique<ReportView>(this);
}

}  // namespace DUI
