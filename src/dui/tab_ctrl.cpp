/*
 * Shows a strip of tabs and switches the pages that belong to them. MTabCtrl keeps the items and
 * the selected index under its lock; TabView copies them to paint and uses ItemRect both for
 * drawing and for finding the tab under a press. A press, an arrow key or a screen reader ends in
 * Choose, which calls SetSelectItem to hide and show pages and then sends the click notification.
 * Selecting from code goes straight to SetSelectItem and so sends none.
 */
#include "dui/tab_ctrl.h"

#include "dui/control_p.h"
#include "dui/painted_p.h"
#include "dui/text_room_p.h"

namespace DUI {

using namespace internal;

class TabView : public ControlView, public PaintHandler {
 public:
  explicit TabView(MTabCtrl* control) : ControlView(control), tab_(control) {}
  QWidget* Build(QWidget* parent) override {
    widget_ = painted_ = new PaintedWidget(parent, this, true);
    return painted_;
  }

  void Paint(QPainter& p, QWidget* w) override {
    // Painted from copies, so items added or deleted meanwhile cannot disturb the loop, and the
    // lock is not held while icons load.
    std::vector<MTabCtrl::Item> items;
    int sel;
    {
      std::lock_guard lock(Mutex());
      items = tab_->items_;
      sel = tab_->cur_sel_;
    }
    const ControlBaseState& s = state();
    if (IsSet(s.bk_color)) p.fillRect(w->rect(), ToQColor(s.bk_color));
    const bool enabled = w->isEnabled();
    for (int i = 0; i < static_cast<int>(items.size()); ++i) {
      const QRect r = ItemRect(i, static_cast<int>(items.size()));
      const bool hover = enabled && r.contains(painted_->hover_pos);
      if (i == sel || hover) {
        // Set again for each tab, since the text of the tab before left its own pen on the
        // painter.
        p.setPen(Qt::NoPen);
        p.setBrush(ToQColor(i == sel ? Theme::kSurfaceHover : Theme::kSurface));
        p.drawRoundedRect(QRectF(r).adjusted(4, 3, -4, -3), 6, 6);
      }
      if (i == sel) {
        // The selected tab has just been through the block above, so the marker is drawn without
        // an outline too. It runs down the left edge of a vertical strip and along the bottom of a
        // horizontal one.
        p.setBrush(enabled ? Accent() : ToQColor(Theme::kTextDisabled));
        if (Vertical())
          p.drawRoundedRect(QRectF(r.left() + 4, r.top() + 10, 3, r.height() - 20), 1.5, 1.5);
        else
          p.drawRoundedRect(QRectF(r.left() + 12, r.bottom() - 4, r.width() - 24, 3), 1.5, 1.5);
      }
      int text_left = r.left() + 18;
      const QPixmap icon = SkinPixmap(items[i].icon);
      if (!icon.isNull()) {
        // At most 24 pixels, with 6 left free above and below: a tab 36 high gets 24, one 30 high
        // gets 18.
        const int side = std::min(24, r.height() - 12);
        if (!enabled) p.setOpacity(0.4);
        p.drawPixmap(QRect(text_left, r.center().y() - side / 2, side, side), icon);
        // Restored at once, or the text and the tabs that follow would fade as well.
        p.setOpacity(1.0);
        text_left += side + 10;
      }
      p.setFont(w->font());
      p.setPen(TextFor(enabled, s.text_color, i == sel ? Theme::kText : Theme::kTextDim));
      const QRect text_rect(text_left, r.top(), r.right() - text_left - 6, r.height());
      // Given the full text, while the line drawn below is shortened with an ellipsis when it is
      // wider than the rectangle.
      NoteTextRoom(w, QFontMetricsF(p.font()), ToQ(items[i].text), text_rect);
      p.drawText(text_rect, Qt::AlignVCenter | (Vertical() ? Qt::AlignLeft : Qt::AlignHCenter),
                 p.fontMetrics().elidedText(ToQ(items[i].text), Qt::ElideRight, text_rect.width()));
    }
  }

  void MousePress(QMouseEvent* e) override {
    if (e->button() != Qt::LeftButton) return;
    const int n = tab_->GetItemCount();
    for (int i = 0; i < n; ++i) {
      // A press on the tab already selected is chosen and reported again, unlike an arrow key that
      // leads nowhere. A press beside the tabs does nothing.
      if (ItemRect(i, n).contains(e->position().toPoint())) return Choose(i);
    }
  }
  bool KeyPress(QKeyEvent* e) override {
    const int n = tab_->GetItemCount();
    const int sel = tab_->GetSelectItem();
    int step = 0;
    if (e->key() == Qt::Key_Down || e->key() == Qt::Key_Right) step = 1;
    if (e->key() == Qt::Key_Up || e->key() == Qt::Key_Left) step = -1;
    if (step == 0 || n == 0) return false;
    // Without a selection either direction picks the first tab. The ends do not wrap: with three
    // tabs and the last selected, Right stays at 2, and the key still counts as handled.
    const int next = sel < 0 ? 0 : std::clamp(sel + step, 0, n - 1);
    if (next != sel) Choose(next);
    return true;
  }

  internal::AccessNode Describe() const override {
    internal::AccessNode node;
    node.role = QAccessible::PageTabList;
    std::lock_guard lock(Mutex());
    const int n = static_cast<int>(tab_->items_.size());
    for (int i = 0; i < n; ++i)
      node.items.push_back(
          {ToQ(tab_->items_[i].text), QAccessible::PageTab, ItemRect(i, n), i == tab_->cur_sel_});
    return node;
  }
  void AccessPress(int index) override {
    if (index >= 0 && index < tab_->GetItemCount()) Choose(index);
  }

 private:
  // The shape of the widget decides, so a resize can turn the strip; a square one is horizontal.
  bool Vertical() const { return painted_->height() > painted_->width(); }
  QRect ItemRect(int i, int n) const {
    if (n <= 0) return {};
    if (Vertical()) {
      // Four tabs in a height of 200 get 50 each; in 400 they stop at 60 and the rest stays empty.
      const int h = std::clamp(painted_->height() / n, 36, 60);
      return QRect(0, i * h, painted_->width(), h);
    }
    // Whole pixels: three tabs in a width of 100 get 33 each, and the last column belongs to none.
    const int w = painted_->width() / n;
    return QRect(i * w, 0, w, painted_->height());
  }
  void Choose(int i) {
    // The selection and the pages are switched before the notification, so its receiver finds the
    // new state.
    tab_->SetSelectItem(i);
    Notify(kNotifyClick, i);
  }

  MTabCtrl* tab_;
  PaintedWidget* painted_ = nullptr;
};

// Appends at the end and returns the index there. Neither the selection nor the visibility of the
// page changes, so the caller selects a tab to bring the pages into line. Ids are not checked for
// duplicates.
int MTabCtrl::InsertItem(int item_id, std::u16string_view text, std::u16string_view icon, MControl* page) {
  int index;
  {
    std::lock_guard lock(StateMutex());
    items_.push_back({item_id, std::u16string(text), std::u16string(icon), page});
    index = static_cast<int>(items_.size()) - 1;
  }
  UpdateView();
  return index;
}

bool MTabCtrl::SetSelectItem(int index) {
  std::vector<MControl*> pages;
  {
    std::lock_guard lock(StateMutex());
    // -1 is allowed and means no selection; the list of pages then stays empty and their
    // visibility is left alone. Other indexes out of range change nothing.
    if (index < -1 || index >= static_cast<int>(items_.size())) return false;
    cur_sel_ = index;
    if (index >= 0) {
      // The pointers are collected under the lock and used after it is released, so SetVisible
      // runs without this control's lock held.
      for (const Item& item : items_) pages.push_back(item.page);
    }
  }
  // Hide first, then show, so a page shared by two items stays visible.
  for (size_t i = 0; i < pages.size(); ++i) {
    // With pages A, B, A and index 0, B is hidden, the third item is skipped because it shares A,
    // and A is shown. An item without a page is passed over.
    if (pages[i] && static_cast<int>(i) != index && pages[i] != pages[index]) pages[i]->SetVisible(false);
  }
  if (index >= 0 && pages[index]) pages[index]->SetVisible(true);
  UpdateView();
  return true;
}

int MTabCtrl::GetSelectItem() const {
  std::lock_guard lock(StateMutex());
  return cur_sel_;
}

int MTabCtrl::GetItemID(int index) const {
  std::lock_guard lock(StateMutex());
  return index >= 0 && index < static_cast<int>(items_.size()) ? items_[index].id : -1;
}

// Gives the first match when several items share the id.
int MTabCtrl::FindItem(int item_id) const {
  std::lock_guard lock(StateMutex());
  for (size_t i = 0; i < items_.size(); ++i) {
    if (items_[i].id == item_id) return static_cast<int>(i);
  }
  return -1;
}

int MTabCtrl::GetItemCount() const {
  std::lock_guard lock(StateMutex());
  return static_cast<int>(items_.size());
}

bool MTabCtrl::SetItemText(int index, std::u16string_view text) {
  {
    std::lock_guard lock(StateMutex());
    if (index < 0 || index >= static_cast<int>(items_.size())) return false;
    items_[index].text = text;
  }
  UpdateView();
  return true;
}

std::u16string MTabCtrl::GetItemText(int index) const {
  std::lock_guard lock(StateMutex());
  // Returns a copy, which stays valid when the items change; an index out of range gives an empty
  // string.
  return index >= 0 && index < static_cast<int>(items_.size()) ? items_[index].text : std::u16string();
}

void MTabCtrl::DeleteAllItems() {
  {
    std::lock_guard lock(StateMutex());
    items_.clear();
    // The old index would point past the emptied list. The pages themselves are neither hidden nor
    // deleted.
    cur_sel_ = -1;
  }
  UpdateView();
}

std::unique_ptr<ControlView> MTabCtrl::CreateView() {
  return std::make_unique<TabView>(this);
}

}  // namespace DUI
