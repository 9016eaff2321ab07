// "MComboBox": items with integer data.
#include <QComboBox>
#include <QPainter>
#include <QPainterPath>
#include <QSignalBlocker>

#include "dui/common_controls.h"
#include "dui/control_p.h"
#include "dui/skin_p.h"

namespace DUI {

using internal::ToQ;

namespace {
// The theme's style sheet hides the platform arrow; this draws one that follows the text colour.
class ThemedComboBox : public QComboBox {
 public:
  using QComboBox::QComboBox;

 protected:
  // The base class paints first, so the arrow lies on top of the styled box. The triangle is
  // centred 11 pixels from the right edge: a 100 x 24 box puts the centre at (89, 13), the top
  // corners at (85, 10.5) and (93, 10.5), and the tip at (89, 15.5).
  void paintEvent(QPaintEvent* event) override {
    QComboBox::paintEvent(event);
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    const QPointF c(width() - 11.0, height() / 2.0 + 1.0);
    QPainterPath arrow;
    arrow.moveTo(c.x() - 4, c.y() - 2.5);
    arrow.lineTo(c.x() + 4, c.y() - 2.5);
    arrow.lineTo(c.x(), c.y() + 2.5);
    arrow.closeSubpath();
    p.fillPath(arrow,
               internal::ToQColor(isEnabled() ? internal::Theme::kTextDim : internal::Theme::kTextDisabled));
  }
};
}  // namespace

// Links the control's item list, which is the master copy, to a QComboBox. SyncClass carries
// changes from the control to the box; the activated handler and AccessPress carry the user's
// choice back and notify.
class ComboView : public ControlView {
 public:
  explicit ComboView(MComboBox* control) : ControlView(control), combo_(control) {}
  QWidget* Build(QWidget* parent) override {
    box_ = new ThemedComboBox(parent);
    box_->setFocusPolicy(Qt::StrongFocus);
    widget_ = box_;
    // QComboBox emits activated only for a user's choice, not for setCurrentIndex, so programmatic
    // selection does not notify through here. It also fires when the user picks the current item
    // again.
    QObject::connect(box_, &QComboBox::activated, box_, [this](int index) {
      {
        std::lock_guard lock(Mutex());
        // The box shows the list as of the last sync, so the index is checked against the
        // control's present items before it is stored.
        if (index < 0 || index >= static_cast<int>(combo_->items_.size())) return;
        combo_->cur_sel_ = index;
      }
      // Sent after the lock's scope has ended, so the message handler does not run with the mutex
      // held.
      Notify(kNotifyClick, index);
    });
    return box_;
  }

  // Called by its label, its choice the value: Qt's own description names a box by its choice.
  internal::AccessNode Describe() const override {
    internal::AccessNode node;
    node.role = QAccessible::ComboBox;
    // Held for the rest of the method, so the items, the selected mark and the value all describe
    // the same moment.
    std::lock_guard lock(Mutex());
    const int n = static_cast<int>(combo_->items_.size());
    for (int i = 0; i < n; ++i)
      node.items.push_back({ToQ(combo_->items_[i].text), QAccessible::ListItem, {}, i == combo_->cur_sel_});
    // With nothing selected the value stays empty.
    if (combo_->cur_sel_ >= 0 && combo_->cur_sel_ < n)
      node.value = ToQ(combo_->items_[combo_->cur_sel_].text);
    return node;
  }
  // The box opens its list (-1), or an item is chosen as a click in the list would.
  void AccessPress(int index) override {
    if (!box_ || !box_->isEnabled()) return;
    if (index < 0) return box_->showPopup();
    {
      std::lock_guard lock(Mutex());
      if (index >= static_cast<int>(combo_->items_.size())) return;
      combo_->cur_sel_ = index;
    }
    // This does not emit activated, so the choice is stored above and reported below by hand.
    box_->setCurrentIndex(index);
    Notify(kNotifyClick, index);
  }

 protected:
  // Copies what it needs under the lock, then touches the widget without it. The item texts are
  // copied only when the version differs from the one last shown; a change of selection alone
  // leaves the box's list as it is.
  void SyncClass() override {
    std::vector<MComboBox::Item> items;
    int cur = -1;
    bool rebuild = false;
    {
      std::lock_guard lock(Mutex());
      rebuild = combo_->items_version_ != synced_version_;
      if (rebuild) {
        items = combo_->items_;
        synced_version_ = combo_->items_version_;
      }
      cur = combo_->cur_sel_;
    }
    // clear, addItem and setCurrentIndex would otherwise emit index-change signals for changes the
    // user did not make.
    const QSignalBlocker blocker(box_);
    if (rebuild) {
      box_->clear();
      for (const auto& item : items) box_->addItem(ToQ(item.text));
    }
    // Needed after a rebuild even when nothing is selected: QComboBox selects the first item added
    // to an empty box, so a selection of -1 has to be put back.
    if (box_->currentIndex() != cur) box_->setCurrentIndex(cur);
  }

 private:
  MComboBox* combo_;
  QComboBox* box_ = nullptr;
  // Differs from the control's initial version 0, so the first sync fills the box.
  unsigned synced_version_ = ~0u;
};

int MComboBox::AddItem(std::u16string_view text, std::int64_t data) {
  int index;
  {
    std::lock_guard lock(StateMutex());
    items_.push_back({std::u16string(text), data});
    // Each change to the items' number, order or text must raise the version, or SyncClass keeps
    // showing the old list.
    ++items_version_;
    index = static_cast<int>(items_.size()) - 1;
  }
  UpdateView();
  return index;
}

// A negative index inserts at the front, one past the end appends.
int MComboBox::InsertItem(int index, std::u16string_view text, std::int64_t data) {
  {
    std::lock_guard lock(StateMutex());
    index = std::clamp(index, 0, static_cast<int>(items_.size()));
    items_.insert(items_.begin() + index, {std::u16string(text), data});
    // With item 1 selected, inserting at 0 or 1 moves the selection to 2, while inserting at 2
    // leaves it. A selection of -1 is below every clamped index and stays -1.
    if (cur_sel_ >= index) ++cur_sel_;  // the selected item stays selected
    ++items_version_;
  }
  UpdateView();
  return index;
}

// Deleting the selected item clears the selection instead of passing it to a neighbour. Deleting
// an earlier one shifts it down: with 2 selected, deleting 0 leaves 1, the same item.
bool MComboBox::DeleteItem(int index) {
  {
    std::lock_guard lock(StateMutex());
    if (index < 0 || index >= static_cast<int>(items_.size())) return false;
    items_.erase(items_.begin() + index);
    if (cur_sel_ == index) {
      cur_sel_ = -1;
    } else if (cur_sel_ > index) {
      --cur_sel_;
    }
    ++items_version_;
  }
  UpdateView();
  return true;
}

void MComboBox::ResetContent() {
  {
    std::lock_guard lock(StateMutex());
    items_.clear();
    cur_sel_ = -1;
    ++items_version_;
  }
  UpdateView();
}

int MComboBox::GetCount() const {
  std::lock_guard lock(StateMutex());
  return static_cast<int>(items_.size());
}

bool MComboBox::SetItemText(int index, std::u16string_view text) {
  {
    std::lock_guard lock(StateMutex());
    if (index < 0 || index >= static_cast<int>(items_.size())) return false;
    items_[index].text = text;
    ++items_version_;
  }
  UpdateView();
  return true;
}

// Neither raises the version nor updates the view, because the box shows only texts; the data
// lives in the control alone.
bool MComboBox::SetItemData(int index, std::int64_t data) {
  std::lock_guard lock(StateMutex());
  if (index < 0 || index >= static_cast<int>(items_.size())) return false;
  items_[index].data = data;
  return true;
}

std::u16string MComboBox::GetItemText(int index) const {
  std::lock_guard lock(StateMutex());
  if (index < 0 || index >= static_cast<int>(items_.size())) return {};
  return items_[index].text;
}

// A stored value of -1 looks the same as an index out of range; compare the index with GetCount
// where that matters.
std::int64_t MComboBox::GetItemData(int index) const {
  std::lock_guard lock(StateMutex());
  if (index < 0 || index >= static_cast<int>(items_.size())) return -1;
  return items_[index].data;
}

bool MComboBox::SetCurSel(int index) {
  {
    std::lock_guard lock(StateMutex());
    if (index < -1 || index >= static_cast<int>(items_.size())) return false;
    // The items are unchanged, so the version stays and the view only moves its current index.
    cur_sel_ = index;
  }
  UpdateView();
  return true;
}

int MComboBox::GetCurSel() const {
  std::lock_guard lock(StateMutex());
  return cur_sel_;
}

// Search and selection happen under one lock, so the index found cannot be outdated by another
// thread before it is stored.
bool MComboBox::SelectData(std::int64_t data) {
  {
    std::lock_guard lock(StateMutex());
    auto it =
        std::find_if(items_.begin(), items_.end(), [data](const Item& item) { return item.data == data; });
    if (it == items_.end()) return false;
    cur_sel_ = static_cast<int>(it - items_.begin());
  }
  UpdateView();
  return true;
}

// Reads the selection and its data under one lock, which separate calls to GetCurSel and
// GetItemData would not do.
std::int64_t MComboBox::GetCurData() const {
  std::lock_guard lock(StateMutex());
  if (cur_sel_ < 0 || cur_sel_ >= static_cast<int>(items_.size())) return -1;
  return items_[cur_sel_].data;
}

int MComboBox::FindData(std::int64_t data) const {
  std::lock_guard lock(StateMutex());
  for (size_t i = 0; i < items_.size(); ++i) {
    if (items_[i].data == data) return static_cast<int>(i);
  }
  return -1;
}

std::unique_ptr<ControlView> MComboBox::CreateView() {
  return std::make_unique<ComboView>(this);
}

}  // namespace DUI
