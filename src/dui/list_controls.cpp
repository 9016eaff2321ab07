/*
 * Keeps the rows of the lists and shows them. The list methods change rows, selection and options
 * under the state mutex and then, where the picture depends on the change, call UpdateView.
 * ListView copies that state under the same lock, paints from the copy, and turns mouse, wheel and
 * key input into selection, scrolling, renaming and notifications. Scroll offset, row height and
 * the text editor belong to the view, so a rename asked for by the program travels as a request
 * that SyncClass picks up. The event list adds typed fields to the same rows, which the view then
 * draws as numbered columns.
 */
#include "dui/list_controls.h"

#include <QLineEdit>
#include <QWheelEvent>

#include "dui/contrast_p.h"
#include "dui/control_p.h"
#include "dui/painted_p.h"
#include "dui/text_room_p.h"

namespace DUI {

using namespace internal;

namespace {
constexpr int kRowHeight = 30;
// The scroll bar along the right edge, shown while the rows do not fit: wide enough to grab.
constexpr int kBarWidth = 8;
constexpr int kBarMargin = 2;
// Floor for the thumb's length, so that a long list still leaves something to grab; Thumb() caps
// it at the track's length.
constexpr int kMinThumb = 24;
// A row that holds a name and its function on two lines.
constexpr int kStackedRowHeight = 46;
// Between a row's name and its function when both share the line.
constexpr int kColumnGap = 12;

// The widget of a list: PaintedWidget plus the wheel.
class ListWidget : public PaintedWidget {
 public:
  using PaintedWidget::PaintedWidget;
  // Gets the vertical wheel angle; a positive value scrolls towards the first row.
  std::function<void(int)> on_wheel;

 protected:
  void wheelEvent(QWheelEvent* e) override {
    if (on_wheel) on_wheel(e->angleDelta().y());
    // Accepted even at the end of the rows, so that the wheel does not go on to scroll a parent
    // widget.
    e->accept();
  }
};
}  // namespace

class ListView : public ControlView, public PaintHandler {
 public:
  explicit ListView(DListBox* control) : ControlView(control), list_(control) {}
  QWidget* Build(QWidget* parent) override {
    auto* w = new ListWidget(parent, this, true);
    // Only the sign of the angle counts: one wheel event moves the list by one row of the current
    // height.
    w->on_wheel = [this](int delta) { ScrollBy(delta > 0 ? -RowHeight() : RowHeight()); };
    widget_ = painted_ = w;
    return w;
  }

  void Paint(QPainter& p, QWidget* w) override {
    std::vector<DListBox::Item> items;
    std::vector<std::u16string> kinds;
    int sel;
    bool numbered;
    int value_left;
    {
      // One lock for the whole snapshot, so that rows, selection and kind names of a frame belong
      // together. Drawing runs after it is released; RowRect and the bar helpers lock for
      // themselves through GetCount().
      std::lock_guard lock(Mutex());
      items = list_->items_;
      sel = list_->cur_sel_;
      numbered = list_->numbered_;
      kinds = list_->kind_names_;
      value_left = list_->value_left_;
    }
    p.setFont(w->font());
    // Must come before the first RowRect: it settles the row height, and the width may have
    // changed since the last SyncClass.
    UpdateStacked(items, QFontMetricsF(p.font()));
    const ControlBaseState& s = state();
    const bool enabled = w->isEnabled();
    p.setPen(QPen(ToQColor(Theme::kControlEdge), 1));
    p.setBrush(ToQColor(IsSet(s.bk_color) ? s.bk_color : Theme::kSurface));
    p.drawRoundedRect(QRectF(w->rect()).adjusted(0.5, 0.5, -0.5, -0.5), 6, 6);
    // Keeps rows that are half scrolled out from painting over the one-pixel frame.
    p.setClipRect(w->rect().adjusted(1, 1, -1, -1));
    const QFontMetricsF metrics(p.font());
    const QColor selected_fill = SelectedRowFill(Accent());
    const int n = static_cast<int>(items.size());
    for (int i = 0; i < n; ++i) {
      const QRect r = RowRect(i);
      if (r.bottom() < 0 || r.top() > w->height()) continue;
      const bool hover = enabled && r.contains(painted_->hover_pos);
      // In a disabled list the selected row keeps a plain fill and a grey bar instead of the
      // accent colours.
      const bool chosen = i == sel && enabled;
      if (i == sel || hover) {
        p.setPen(Qt::NoPen);
        p.setBrush(chosen ? selected_fill : ToQColor(Theme::kSurfaceHover));
        p.drawRoundedRect(QRectF(r).adjusted(3, 1, -3, -1), 4, 4);
      }
      if (i == sel) {
        p.setPen(Qt::NoPen);
        p.setBrush(enabled ? Accent() : ToQColor(Theme::kTextDisabled));
        // The bar stops 7 pixels short of the row's top and bottom: 16 high in a 30 pixel row, 32
        // in a 46 pixel one.
        p.drawRoundedRect(QRectF(r.left() + 3, r.top() + 7, 3, r.height() - 14), 1.5, 1.5);
      }
      // The dim text of a selected row is lifted to stay readable on the selection's fill.
      const QColor dim = !enabled ? ToQColor(Theme::kTextDisabled)
                         : chosen ? ReadableText(ToQColor(Theme::kTextDim), selected_fill)
                                  : ToQColor(Theme::kTextDim);
      // Running left edge of what is still to be drawn. A numbered row spends 32 pixels on the
      // number and 18 on the mark, so its text starts 12 + 32 + 18 = 62 pixels into the row.
      int left = r.left() + 12;
      if (numbered) {
        p.setPen(dim);
        p.drawText(QRect(left, r.top(), 24, r.height()), Qt::AlignVCenter | Qt::AlignRight,
                   QString::number(i + 1));
        left += 32;
        DrawKindMark(p, QRectF(left, r.center().y() - 5, 10, 10), items[i].type, enabled);
        left += 18;
      }
      // The editor lies over this row's text; fill, number and mark are already drawn and stay.
      if (editor_ && !editor_->isHidden() && edit_index_ == i) continue;
      // An event whose type has no name falls through to the plain text layout below.
      if (numbered && KindOf(kinds, items[i].type)) {
        // Kind and value in their columns.
        const QRect kind_rect(left, r.top(), std::max(0, value_left - left - kColumnGap), r.height());
        // value_left counts from the widget's edge, not from the running left, so the values line
        // up with a heading outside the list. With value_left 160 and left 63 the kind gets 160 -
        // 63 - 12 = 85 pixels; the max keeps either width from going negative.
        const QRect value_rect(value_left, r.top(), std::max(0, r.right() - 10 - value_left), r.height());
        const QString kind = ToQ(*KindOf(kinds, items[i].type));
        const QString value = ValueText(items[i]);
        NoteTextRoom(w, metrics, kind, kind_rect);
        NoteTextRoom(w, metrics, value, value_rect);
        p.setPen(TextFor(enabled, s.text_color));
        p.drawText(kind_rect, Qt::AlignVCenter | Qt::AlignLeft,
                   metrics.elidedText(kind, Qt::ElideRight, kind_rect.width()));
        p.drawText(value_rect, Qt::AlignVCenter | Qt::AlignLeft,
                   metrics.elidedText(value, Qt::ElideRight, value_rect.width()));
        continue;
      }
      const QString text = ToQ(items[i].text);
      const QString desc = ToQ(items[i].desc);
      QRect text_rect(left, r.top(), r.right() - left - 10, r.height());
      QRect desc_rect;
      if (!desc.isEmpty() && stacked_) {
        // Name above, function below, each on a line of its own.
        const int line = r.height() / 2 - 2;
        // In a 46 pixel row each line is 46 / 2 - 2 = 21 high: the name takes offsets 3 to 23, the
        // function 24 to 44.
        text_rect = QRect(left, r.top() + 3, r.right() - left - 10, line);
        desc_rect = QRect(left, text_rect.bottom() + 1, text_rect.width(), line);
      } else if (!desc.isEmpty()) {
        // The function takes its full width, rounded up so that a fraction of a pixel does not
        // elide it, and the name gets what remains.
        const int desc_width = static_cast<int>(std::ceil(metrics.horizontalAdvance(desc)));
        desc_rect = QRect(r.right() - 10 - desc_width, r.top(), desc_width, r.height());
        text_rect.setRight(desc_rect.left() - kColumnGap);
      }
      NoteTextRoom(w, metrics, text, text_rect);
      p.setPen(TextFor(enabled, s.text_color));
      p.drawText(text_rect, Qt::AlignVCenter | Qt::AlignLeft,
                 metrics.elidedText(text, Qt::ElideRight, text_rect.width()));
      if (desc.isEmpty()) continue;
      NoteTextRoom(w, metrics, desc, desc_rect);
      p.setPen(dim);
      p.drawText(desc_rect, Qt::AlignVCenter | (stacked_ ? Qt::AlignLeft : Qt::AlignRight),
                 metrics.elidedText(desc, Qt::ElideRight, desc_rect.width()));
    }
    p.setClipping(false);
    if (HasBar()) {
      const QRect track = Track();
      p.setPen(Qt::NoPen);
      p.setBrush(ToQColor(Theme::kBorder));
      p.drawRoundedRect(QRectF(track), kBarWidth / 2.0, kBarWidth / 2.0);
      const QRect thumb = Thumb();
      // A dragged thumb stays lit even when the pointer has slid off it.
      const bool lit = drag_from_ >= 0 || thumb.contains(painted_->hover_pos);
      p.setBrush(ToQColor(!enabled ? Theme::kTextDisabled : lit ? Theme::kTextDim : Theme::kControlEdge));
      p.drawRoundedRect(QRectF(thumb), kBarWidth / 2.0, kBarWidth / 2.0);
    }
  }

  // The bar is tested before the rows, so a left press on it pages or starts a drag and never
  // selects. A right press there counts as below the rows, because RowRect leaves that strip out.
  void MousePress(QMouseEvent* e) override {
    // The margins count as part of the track, so a press at the very edge of the widget still
    // reaches the bar.
    if (e->button() == Qt::LeftButton && HasBar() &&
        Track().adjusted(-kBarMargin, 0, kBarMargin, 0).contains(e->position().toPoint())) {
      const int y = e->position().toPoint().y();
      const QRect thumb = Thumb();
      if (y < thumb.top()) {
        ScrollBy(-Page());
      } else if (y > thumb.bottom()) {
        ScrollBy(Page());
      } else {
        // Remembers where the thumb was gripped, so that it does not jump to the pointer on the
        // first move.
        drag_from_ = y - thumb.top();
      }
      return;
    }
    const int i = RowAt(e->position().toPoint());
    if (e->button() == Qt::RightButton) {
      // Selected before the notification, so that a handler asking for the selection gets the
      // clicked row. Below the rows the selection stays and -1 is reported.
      if (i >= 0) list_->SetCurSel(i);
      Notify(DListBox::kNotifyContextMenu, i);
      return;
    }
    if (e->button() != Qt::LeftButton || i < 0) return;
    list_->SetCurSel(i);
    Notify(kNotifyClick, i);
  }
  void MouseDoubleClick(QMouseEvent* e) override {
    const int i = RowAt(e->position().toPoint());
    // Other double-clicks count as another press, so quick clicks on the track keep paging.
    if (e->button() != Qt::LeftButton || i < 0) return MousePress(e);
    if (list_->GetCurSel() != i) {  // the press before may not have selected it (synthetic input)
      list_->SetCurSel(i);
      Notify(kNotifyClick, i);
    }
    Activate(i);
  }
  // The inverse of Thumb(): the thumb's position in its free room becomes a scroll offset. With 20
  // rows of 30 in a list 200 high, the track is 196, the thumb 64, the room 132 and MaxScroll()
  // 404; a thumb top of 66 gives 66 * 404 / 132 = 202.
  void MouseMove(QMouseEvent* e) override {
    if (drag_from_ < 0) return;
    const QRect track = Track();
    const int room = track.height() - Thumb().height();
    const int top = std::clamp(e->position().toPoint().y() - drag_from_ - track.top(), 0, std::max(0, room));
    // Multiplied in 64 bits, since pixels times the scroll range can exceed an int in a long list;
    // no room means offset 0 instead of a division by zero.
    const int target = room > 0 ? static_cast<int>(static_cast<long long>(top) * MaxScroll() / room) : 0;
    ScrollBy(target - scroll_);
  }
  void MouseRelease(QMouseEvent*) override {
    if (drag_from_ < 0) return;
    drag_from_ = -1;
    painted_->update();
  }

  // Returns whether the key was used. An empty list uses none, so they remain available to others.
  bool KeyPress(QKeyEvent* e) override {
    const int n = list_->GetCount(), sel = list_->GetCurSel();
    if (n == 0) return false;
    // A page is one row less than fits, so that a row of the old page stays in view: 200 / 30 - 1
    // = 5.
    const int rows = std::max(1, painted_->height() / RowHeight() - 1);
    int step = 0;
    switch (e->key()) {
      case Qt::Key_Up:
        step = -1;
        break;
      case Qt::Key_Down:
        step = 1;
        break;
      case Qt::Key_PageUp:
        step = -rows;
        break;
      case Qt::Key_PageDown:
        step = rows;
        break;
      case Qt::Key_Home:
        // Home and End step by the whole count and rely on the clamp below to land on the first or
        // last row.
        step = -n;
        break;
      case Qt::Key_End:
        step = n;
        break;
      default:
        break;
    }
    if (step != 0) {
      // Without a selection, steps down count from just above the first row: Down picks row 0, a
      // page of 5 picks row 4, End the last one. Steps up pick row 0.
      const int next = sel < 0 ? (step > 0 ? std::min(step, n) - 1 : 0) : std::clamp(sel + step, 0, n - 1);
      // At either end the key is still consumed, but nothing is reported.
      if (next != sel) {
        list_->SetCurSel(next);
        Notify(kNotifyClick, next);
      }
      return true;
    }
    switch (e->key()) {
      case Qt::Key_Return:
      case Qt::Key_Enter:
        if (sel >= 0) Activate(sel);
        return true;
      case Qt::Key_F2: {
        bool renames;
        {
          std::lock_guard lock(Mutex());
          // Read in a block of its own, because StartEdit takes the same lock again.
          renames = list_->editable_ || list_->rename_key_;
        }
        if (sel >= 0 && renames) StartEdit(sel);
        return true;
      }
      case Qt::Key_Menu:
        Notify(DListBox::kNotifyContextMenu, sel);
        return true;
      default:
        return false;
    }
  }

  // The single way out of a rename: Enter, Escape, loss of focus and scrolling all end here. Calls
  // without an open editor return at once, so several of these may arrive for one edit.
  void FinishEdit(bool commit) {
    if (!editor_ || editor_->isHidden() || finishing_) return;
    // Hiding the editor and moving the focus make it lose focus, which emits editingFinished and
    // calls this method again; the flag stops that inner call, which would otherwise commit a
    // cancelled text.
    finishing_ = true;
    const QString typed = editor_->text().trimmed();
    const int index = edit_index_;
    {
      std::lock_guard lock(Mutex());
      list_->editing_ = false;
    }
    editor_->hide();
    painted_->setFocus(Qt::OtherFocusReason);
    finishing_ = false;
    // SetItemText fails when the index is no longer in range; then nothing is reported.
    if (commit && !typed.isEmpty() && list_->SetItemText(index, FromQ(typed))) {
      Notify(DListBox::kNotifyRename, index);
    }
    painted_->update();
  }

 protected:
  void SyncClass() override {
    int request, sel;
    std::vector<DListBox::Item> items;
    {
      std::lock_guard lock(Mutex());
      request = list_->edit_request_;
      // Taken and cleared under one lock, so that a request starts one rename. A second EditItem
      // before this point replaces the first.
      list_->edit_request_ = -1;
      sel = list_->cur_sel_;
      items = list_->items_;
    }
    // Rows change height with their texts at once, so that a click before the next paint finds its row.
    UpdateStacked(items, QFontMetricsF(painted_->font()));
    // Scrolls only when the selection has changed, so that other updates leave the user's scroll
    // position alone. Clearing the selection is recorded too, and choosing the same row again
    // brings it back into view.
    if (sel != shown_sel_) {
      shown_sel_ = sel;
      if (sel >= 0) EnsureVisible(sel);
    }
    ScrollBy(0);  // keeps the offset valid after rows went
    // Last, because the editor is placed by the row height and offset settled above. StartEdit
    // checks the index again, as the row may have gone since the request.
    if (request >= 0) StartEdit(request);
  }

  // Gives assistive tools the rows as text. The lock is held throughout, so the fields are read
  // directly and not through the list's locking getters.
  internal::AccessNode Describe() const override {
    internal::AccessNode node;
    node.role = QAccessible::List;
    std::lock_guard lock(Mutex());
    for (size_t i = 0; i < list_->items_.size(); ++i) {
      const DListBox::Item& item = list_->items_[i];
      QString name = ToQ(item.text);
      if (!item.desc.empty()) name += QStringLiteral(": ") + ToQ(item.desc);
      // A named kind replaces the text and description: the third event, of kind "Key press" and
      // value "A", reads "3. Key press: A".
      if (const std::u16string* kind = KindOf(list_->kind_names_, item.type); kind && list_->numbered_)
        name = ToQ(*kind) + QStringLiteral(": ") + ValueText(item);
      if (list_->numbered_) name = QStringLiteral("%1. ").arg(i + 1) + name;
      node.items.push_back({name, QAccessible::ListItem, {}, static_cast<int>(i) == list_->cur_sel_});
    }
    return node;
  }

 private:
  // Sees the editor's keys before the editor does: Escape cancels, either Enter key commits.
  struct KeyFilter : QObject {
    explicit KeyFilter(ListView* v) : view(v) {}
    ListView* view;
    bool eventFilter(QObject*, QEvent* e) override {
      if (e->type() != QEvent::KeyPress) return false;
      const int key = static_cast<QKeyEvent*>(e)->key();
      if (key != Qt::Key_Escape && key != Qt::Key_Return && key != Qt::Key_Enter) return false;
      view->FinishEdit(key != Qt::Key_Escape);
      // Consumed, so that neither the line edit nor a parent acts on the same key.
      return true;
    }
  };

  // The name of an event's kind, null when there is none to show.
  static const std::u16string* KindOf(const std::vector<std::u16string>& kinds, int type) {
    // Type 0 is a row that is no event, so entry 0 of the names is never shown. The pointer
    // returned refers into `kinds` and lasts only while that vector is unchanged.
    if (type <= 0 || type >= static_cast<int>(kinds.size()) || kinds[type].empty()) return nullptr;
    return &kinds[type];
  }
  // What an event's Value column shows: its text, without the arrow a press or release starts with
  // (the kind says which it is).
  static QString ValueText(const DListBox::Item& item) {
    QString text = ToQ(item.text);
    // Strips any leading run of arrows and blanks, but for press and release events alone; other
    // texts are shown as they are.
    if (item.type >= 2 && item.type <= 5) {
      while (!text.isEmpty() &&
             (text.front() == QChar(0x2193) || text.front() == QChar(0x2191) || text.front().isSpace()))
        text.remove(0, 1);
    }
    return text;
  }

  // Presses (2 and 4) take the accent colour and releases the text colour. A type outside 1 to 7
  // gets no mark, though its space stays reserved.
  static void DrawKindMark(QPainter& p, const QRectF& r, int type, bool enabled) {
    QColor c = type == 1                  ? ToQColor(Theme::kTextDim)
               : (type == 2 || type == 4) ? Accent()
                                          : ToQColor(Theme::kText);
    if (!enabled) c = ToQColor(Theme::kTextDisabled);
    p.save();
    p.setPen(QPen(c, 1.4));
    p.setBrush(Qt::NoBrush);
    if (type == 1) {  // delay: a small clock
      p.drawEllipse(r);
      p.drawLine(r.center(), QPointF(r.center().x(), r.top() + 2));
      p.drawLine(r.center(), QPointF(r.right() - 2, r.center().y()));
    } else if (type == 6 || type == 7) {  // wheel: a small wheel with its direction
      p.drawRoundedRect(r.adjusted(2, 0, -2, 0), 3, 3);
      p.drawLine(QPointF(r.center().x(), r.top() + 2), QPointF(r.center().x(), r.center().y()));
    } else if (type >= 2 && type <= 5) {  // press / release: the text carries the arrow; a dot marks it
      p.setPen(Qt::NoPen);
      p.setBrush(c);
      p.drawEllipse(r.center(), 2.5, 2.5);
    }
    p.restore();
  }
  int RowHeight() const { return stacked_ ? kStackedRowHeight : kRowHeight; }
  // The rows leave the scroll bar's strip free while it shows.
  QRect RowRect(int i) const {
    // Whether the bar shows depends on row count and height, not on width, so this does not chase
    // its own result. Unstacked row 3 at offset 40 starts at 2 + 90 - 40 = 52.
    const int bar = HasBar() ? kBarWidth + 2 * kBarMargin : 0;
    return QRect(1, 2 + i * RowHeight() - scroll_, painted_->width() - 2 - bar, RowHeight());
  }
  // The 4 is 2 pixels of space above the first row and 2 below the last: 20 rows of 30 in a height
  // of 200 give 604 - 200 = 404.
  int MaxScroll() const { return std::max(0, list_->GetCount() * RowHeight() + 4 - painted_->height()); }
  bool HasBar() const { return MaxScroll() > 0; }
  // One row less than the height, so that a row carries over between pages, but at least one row
  // in a very low list.
  int Page() const { return std::max(RowHeight(), painted_->height() - RowHeight()); }
  QRect Track() const {
    return QRect(painted_->width() - kBarWidth - kBarMargin, kBarMargin, kBarWidth,
                 std::max(0, painted_->height() - 2 * kBarMargin));
  }
  // The thumb is to the track as the visible height is to the content: 196 * 200 / 604 = 64. Its
  // travel is the rest of the track, so the largest offset puts it exactly at the bottom.
  QRect Thumb() const {
    const QRect track = Track();
    const int content = list_->GetCount() * RowHeight() + 4;
    const int height = std::min(
        track.height(), std::max(kMinThumb, static_cast<int>(static_cast<long long>(track.height()) *
                                                             painted_->height() / std::max(1, content))));
    const int room = track.height() - height;
    const int max_scroll = MaxScroll();
    const int top =
        max_scroll > 0 ? static_cast<int>(static_cast<long long>(room) * scroll_ / max_scroll) : 0;
    return QRect(track.left(), track.top() + top, track.width(), height);
  }
  // Rows go on two lines, all of them so that the list reads as one table, as soon as one row's name
  // and function do not fit side by side: a cut name or function says nothing.
  void UpdateStacked(const std::vector<DListBox::Item>& items, const QFontMetricsF& metrics) {
    // The 12 and 10 are the text insets of Paint and must change with them. Row 0 need not exist,
    // as only the width is used. Taller rows can bring up the bar, which takes 12 pixels, so the
    // room also depends on the current mode.
    const int room = RowRect(0).width() - 12 - 10;
    bool stacked = false;
    for (const DListBox::Item& item : items) {
      if (item.desc.empty()) continue;
      const double needed =
          metrics.horizontalAdvance(ToQ(item.text)) + kColumnGap + metrics.horizontalAdvance(ToQ(item.desc));
      if (needed > room) {
        stacked = true;
        break;
      }
    }
    if (stacked == stacked_) return;
    stacked_ = stacked;
    // The content's height has changed, so the offset is clamped to the new range; a delta of 0
    // leaves an open rename alone.
    ScrollBy(0);
  }
  // Tests the same rectangles that Paint draws, so a hit always matches the picture; -1 below the
  // rows and in the bar's strip.
  int RowAt(QPoint pos) const {
    const int n = list_->GetCount();
    for (int i = 0; i < n; ++i) {
      if (RowRect(i).contains(pos)) return i;
    }
    return -1;
  }
  // Moves the offset within 0 to MaxScroll() and repaints. A delta of 0 is the way to revalidate
  // the offset after rows or their height changed.
  void ScrollBy(int delta) {
    scroll_ = std::clamp(scroll_ + delta, 0, MaxScroll());
    if (delta != 0 && editor_ && !editor_->isHidden()) FinishEdit(true);  // the row moves away
    painted_->update();
  }
  // Moves no further than needed, leaving 2 pixels beyond the row. Any such move ends an open
  // rename through ScrollBy.
  void EnsureVisible(int i) {
    const QRect r = RowRect(i);
    if (r.top() < 0) ScrollBy(r.top() - 2);
    if (r.bottom() > painted_->height()) ScrollBy(r.bottom() - painted_->height() + 2);
  }
  void Activate(int i) {
    if (list_->IsEditable()) return StartEdit(i);
    Notify(DListBox::kNotifyActivate, i);
  }
  void StartEdit(int index) {
    if (index < 0 || index >= list_->GetCount()) return;
    if (!editor_) {
      // Made at the first rename and then hidden and reused; as a child of the painted widget it
      // is deleted with it.
      editor_ = new QLineEdit(painted_);
      editor_->setStyleSheet(ThemeStyleSheet());
      editor_->installEventFilter(&filter_);
      QObject::connect(editor_, &QLineEdit::editingFinished, editor_, [this] { FinishEdit(true); });
    }
    // Before edit_index_ is set: scrolling commits a rename still open, and that one must go to
    // its own row. The editor's geometry below needs the final offset too.
    EnsureVisible(index);
    edit_index_ = index;
    {
      std::lock_guard lock(Mutex());
      list_->editing_ = true;
    }
    int limit;
    {
      std::lock_guard lock(Mutex());
      limit = list_->edit_limit_;
    }
    // Set each time because the editor is reused: a limit from an earlier rename would otherwise
    // remain after it was lifted.
    editor_->setMaxLength(limit > 0 ? limit : 32767);  // QLineEdit's own default
    editor_->setFont(painted_->font());
    editor_->setGeometry(RowRect(index).adjusted(8, 2, -8, -2));
    editor_->setText(ToQ(list_->GetItemText(index)));
    editor_->selectAll();
    editor_->show();
    editor_->setFocus(Qt::OtherFocusReason);
  }

  DListBox* list_;
  PaintedWidget* painted_ = nullptr;
  QLineEdit* editor_ = nullptr;
  KeyFilter filter_{this};
  // The row being renamed; it keeps its last value afterwards, so it means something only while
  // the editor is visible.
  int edit_index_ = -1;
  // Pixels the rows are shifted up, from 0 to MaxScroll().
  int scroll_ = 0;
  int drag_from_ = -1;  // while the thumb is dragged: where in it the press was
  // The selection last synchronised, compared in SyncClass to notice a change.
  int shown_sel_ = -1;
  bool finishing_ = false;
  bool stacked_ = false;  // rows on two lines; follows the rows and the width at each paint
};

// ---- DListBox

namespace {
bool InRange(int index, size_t size) {
  return index >= 0 && index < static_cast<int>(size);
}
}  // namespace

int DListBox::AddItem(std::u16string_view text, std::int64_t data) {
  return InsertItem(GetCount(), text, data);
}

int DListBox::InsertItem(int index, std::u16string_view text, std::int64_t data) {
  {
    std::lock_guard lock(StateMutex());
    // Clamped under the same lock as the insertion, so the position fits the rows as they are now.
    // Negative indexes insert at the front.
    index = std::clamp(index, 0, static_cast<int>(items_.size()));
    Item item;
    item.text = text;
    item.data = data;
    items_.insert(items_.begin() + index, std::move(item));
    // With row 2 selected, inserting at 2 moves the selection to 3 and inserting at 3 leaves it.
    // No selection, -1, is below any clamped index and stays.
    if (cur_sel_ >= index) ++cur_sel_;
  }
  // Outside the locked block, as in the other setters: SyncClass takes this lock itself.
  UpdateView();
  return index;
}

bool DListBox::DeleteItem(int index) {
  {
    std::lock_guard lock(StateMutex());
    if (!InRange(index, items_.size())) return false;
    items_.erase(items_.begin() + index);
    // Deleting the selected row clears the selection instead of choosing a neighbour; deleting one
    // above it shifts the index down.
    if (cur_sel_ == index)
      cur_sel_ = -1;
    else if (cur_sel_ > index)
      --cur_sel_;
  }
  UpdateView();
  return true;
}

void DListBox::ResetContent() {
  {
    std::lock_guard lock(StateMutex());
    items_.clear();
    cur_sel_ = -1;
  }
  UpdateView();
}

int DListBox::GetCount() const {
  std::lock_guard lock(StateMutex());
  return static_cast<int>(items_.size());
}

// Expands to a whole function body with both returns, and expects a parameter called index.
#define DUI_LIST_SET(field, value)                    \
  {                                                   \
    std::lock_guard lock(StateMutex());               \
    if (!InRange(index, items_.size())) return false; \
    items_[index].field = value;                      \
  }                                                   \
  UpdateView();                                       \
  return true;

bool DListBox::SetItemText(int index, std::u16string_view text) {
  DUI_LIST_SET(text, std::u16string(text))
}
bool DListBox::SetItemDesc(int index, std::u16string_view desc) {
  DUI_LIST_SET(desc, std::u16string(desc))
}
bool DListBox::SetItemData(int index, std::int64_t data){DUI_LIST_SET(data, data)}
#undef DUI_LIST_SET

std::u16string DListBox::GetItemText(int index) const {
  std::lock_guard lock(StateMutex());
  return InRange(index, items_.size()) ? items_[index].text : std::u16string();
}

std::u16string DListBox::GetItemDesc(int index) const {
  std::lock_guard lock(StateMutex());
  return InRange(index, items_.size()) ? items_[index].desc : std::u16string();
}

// The -1 for a bad index looks the same as a row whose data is -1.
std::int64_t DListBox::GetItemData(int index) const {
  std::lock_guard lock(StateMutex());
  return InRange(index, items_.size()) ? items_[index].data : -1;
}

// The first match wins when several rows carry the same data; -1 when none does.
int DListBox::FindData(std::int64_t data) const {
  std::lock_guard lock(StateMutex());
  for (size_t i = 0; i < items_.size(); ++i) {
    if (items_[i].data == data) return static_cast<int>(i);
  }
  return -1;
}

bool DListBox::SetCurSel(int index) {
  {
    std::lock_guard lock(StateMutex());
    if (index != -1 && !InRange(index, items_.size())) return false;
    cur_sel_ = index;
  }
  UpdateView();
  return true;
}

int DListBox::GetCurSel() const {
  std::lock_guard lock(StateMutex());
  return cur_sel_;
}

std::int64_t DListBox::GetCurData() const {
  std::lock_guard lock(StateMutex());
  return InRange(cur_sel_, items_.size()) ? items_[cur_sel_].data : -1;
}

// `to` is the row's position after the move. In A B C D, moving 0 to 2 gives B C A D, so a
// selection on 1 or 2 drops by one and 3 stays. Moving 2 to 0 gives C A B D, and a selection on 0
// or 1 rises by one.
bool DListBox::MoveItem(int from, int to) {
  {
    std::lock_guard lock(StateMutex());
    if (!InRange(from, items_.size()) || !InRange(to, items_.size())) return false;
    Item item = std::move(items_[from]);
    items_.erase(items_.begin() + from);
    items_.insert(items_.begin() + to, std::move(item));
    if (cur_sel_ == from)
      cur_sel_ = to;
    else if (from < cur_sel_ && cur_sel_ <= to)
      --cur_sel_;
    else if (to <= cur_sel_ && cur_sel_ < from)
      ++cur_sel_;
  }
  UpdateView();
  return true;
}

// Needs no UpdateView: nothing painted depends on it, and the view reads it at the next key or
// double-click.
void DListBox::SetEditable(bool editable) {
  std::lock_guard lock(StateMutex());
  editable_ = editable;
}

bool DListBox::IsEditable() const {
  std::lock_guard lock(StateMutex());
  return editable_;
}

void DListBox::SetRenameKey(bool enabled) {
  std::lock_guard lock(StateMutex());
  rename_key_ = enabled;
}

void DListBox::SetEditLimit(int limit) {
  std::lock_guard lock(StateMutex());
  // Negative limits become 0, which StartEdit takes as no limit.
  edit_limit_ = std::max(limit, 0);
}

// Only records the request; the editor opens when SyncClass runs, so IsEditing() may still be
// false on return. Works whether or not the list is editable.
bool DListBox::EditItem(int index) {
  {
    std::lock_guard lock(StateMutex());
    if (!InRange(index, items_.size())) return false;
    edit_request_ = index;
  }
  UpdateView();
  return true;
}

bool DListBox::IsEditing() const {
  std::lock_guard lock(StateMutex());
  return editing_;
}

std::unique_ptr<ControlView> DListBox::CreateView() {
  return std::make_unique<ListView>(this);
}

// ---- CRecordList

void CRecordList::SetKindNames(std::vector<std::u16string> names, int value_left) {
  {
    std::lock_guard lock(StateMutex());
    kind_names_ = std::move(names);
    value_left_ = value_left;
  }
  UpdateView();
}

int CRecordList::AddEvent(const RecordEvent& event) {
  return InsertEvent(GetCount(), event);
}

// Inserts a plain row first and then fills in its event fields. InsertItem's result replaces the
// index, because SetEvent rejects one past the end instead of clamping it.
int CRecordList::InsertEvent(int index, const RecordEvent& event) {
  index = InsertItem(index, event.text, event.type);
  SetEvent(index, event);
  return index;
}

bool CRecordList::SetEvent(int index, const RecordEvent& event) {
  {
    std::lock_guard lock(StateMutex());
    if (!InRange(index, items_.size())) return false;
    Item& item = items_[index];
    item.text = event.text;
    // The type is stored as the row's data as well, so FindData and GetCurData work with event
    // types; `type` itself drives the mark and the kind's name.
    item.data = event.type;
    item.type = event.type;
    item.value = event.value;
    item.tag = event.delay_time;
  }
  UpdateView();
  return true;
}

bool CRecordList::GetEvent(int index, RecordEvent* event) const {
  std::lock_guard lock(StateMutex());
  // On a null pointer or a bad index it returns false and writes nothing.
  if (!event || !InRange(index, items_.size())) return false;
  const Item& item = items_[index];
  *event = {item.text, item.type, item.value, item.tag};
  return true;
}

// Copies all events under one lock, so the result is a single state of the list, which a loop over
// GetEvent could not promise.
std::vector<RecordEvent> CRecordList::GetEvents() const {
  std::lock_guard lock(StateMutex());
  std::vector<RecordEvent> events;
  for (const Item& item : items_) events.push_back({item.text, item.type, item.value, item.tag});
  return events;
}

}  // namespace DUI
