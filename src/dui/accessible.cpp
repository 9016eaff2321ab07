// The library's accessibility: one factory gives every control's widget an interface built from its
// view's AccessNode, and the windows their window or dialog role. Items of painted lists are child
// interfaces of their own, so a screen reader can walk, read and press them.
#include "dui/accessible_p.h"

#include <QAbstractButton>
#include <QAccessibleWidget>
#include <QApplication>
#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QPointer>
#include <QVariant>
#include <limits>

#include "dui/control_p.h"
#include "dui/skin_p.h"
#include "dui/window_p.h"

namespace DUI::internal {

namespace {

// The view travels as a dynamic property, so the factory can find it from a bare QObject without
// knowing the widget's class.
constexpr char kViewProperty[] = "dui_view";

// A widget that was never marked has no such property; the empty variant converts to a null
// pointer, which callers take as "not one of our controls".
ControlView* ViewOf(const QObject* object) {
  return object ? static_cast<ControlView*>(object->property(kViewProperty).value<void*>()) : nullptr;
}

// The first source with text wins: the view's own description, the access name, the title, the
// nearby label, the widget's accessible name, then the tooltip. A slider with the label "Speed"
// and the tooltip "Pointer speed" is therefore named "Speed"; a button with the same surroundings
// skips the label and may be named by its tooltip.
QString NameOf(const ControlView& view, const AccessNode& node, const QWidget* widget) {
  if (!node.name.isEmpty()) return node.name;
  if (!view.state().access_name.empty()) return ToQ(view.state().access_name);
  if (!view.state().title.empty()) return ToQ(view.state().title);
  // A slider or list is called what its label says; its tooltip (a hint) stays the description.
  // Buttons go by their tooltip: a label beside an icon button names something else.
  const bool labelled = node.role != QAccessible::Button && node.role != QAccessible::Link &&
                        node.role != QAccessible::RadioButton;
  QString label = labelled ? LabelTextFor(widget) : QString();
  if (!label.isEmpty()) return label;
  if (!widget->accessibleName().isEmpty()) return widget->accessibleName();
  if (!view.state().tooltip.empty()) return ToQ(view.state().tooltip);
  // A bar of page tabs with nothing to name it goes by the page it shows.
  for (const AccessItem& item : node.items) {
    if (item.selected && node.role == QAccessible::PageTabList) return item.name;
  }
  return {};
}

class ItemAccessible;

// Keeps no copy of the view's description: each query calls Describe again, so answers follow the
// control's present state. Painted items come first among the children, followed by the real child
// widgets.
class ViewAccessible : public QAccessibleWidget, public QAccessibleValueInterface {
 public:
  ViewAccessible(QWidget* widget, QAccessible::Role role) : QAccessibleWidget(widget, role) {}
  ~ViewAccessible() override {
    // The items have no QObject whose destruction would make Qt drop them, so their registered
    // interfaces must be deleted here.
    for (QAccessible::Id id : item_ids_) QAccessible::deleteAccessibleInterface(id);
  }

  AccessNode Node() const {
    ControlView* view = ViewOf(widget());
    return view ? view->Describe() : AccessNode{};
  }
  ControlView* View() const { return ViewOf(widget()); }

  QAccessible::Role role() const override {
    // The role is read afresh because a view may describe itself differently later; the one given
    // at construction serves only when the view is gone or reports NoRole.
    const QAccessible::Role role = Node().role;
    return role == QAccessible::NoRole ? QAccessibleWidget::role() : role;
  }
  QString text(QAccessible::Text t) const override {
    ControlView* view = View();
    if (!view) return QAccessibleWidget::text(t);
    const AccessNode node = view->Describe();
    switch (t) {
      case QAccessible::Name:
        return NameOf(*view, node, widget());
      case QAccessible::Value:
        // Text from the view goes before the bare number, so a slider can report a value with its
        // unit; without text, a range value of 40 reads "40".
        if (!node.value.isEmpty()) return node.value;
        if (node.range) return QString::number(node.range->value);
        return {};
      case QAccessible::Description:
        // The tooltip, unless it already is the name.
        return NameOf(*view, node, widget()) == ToQ(view->state().tooltip) ? QString()
                                                                           : ToQ(view->state().tooltip);
      default:
        return QAccessibleWidget::text(t);
    }
  }
  QAccessible::State state() const override {
    QAccessible::State s = QAccessibleWidget::state();
    const AccessNode node = Node();
    if (node.checkable) {
      s.checkable = true;
      s.checked = node.checked;
    }
    return s;
  }
  QList<QPair<QAccessibleInterface*, QAccessible::Relation>> relations(
      QAccessible::Relation match) const override {
    auto list = QAccessibleWidget::relations(match);
    if (match & QAccessible::Label) {
      // LabelTextFor returns a text and not a widget, so the label is found again by comparing
      // texts. Only QLabels are searched: a field named by a check box beside it gets the name but
      // no relation.
      for (QLabel* label : widget()->window()->findChildren<QLabel*>()) {
        if (label->isVisible() && !label->text().isEmpty() && label->text() == LabelTextFor(widget()))
          list.append({QAccessible::queryAccessibleInterface(label), QAccessible::Label});
      }
    }
    return list;
  }

  // With 3 items and 2 child widgets, indexes 0 to 2 are items and 3 to 4 are widgets. child and
  // indexOfChild must keep to this same layout.
  int childCount() const override { return ItemCount() + QAccessibleWidget::childCount(); }
  QAccessibleInterface* child(int index) const override;
  int indexOfChild(const QAccessibleInterface* child) const override {
    for (size_t i = 0; i < item_ids_.size(); ++i) {
      if (QAccessible::accessibleInterface(item_ids_[i]) == child) return static_cast<int>(i);
    }
    const int i = QAccessibleWidget::indexOfChild(child);
    // Qt counts from its own first child widget, so the index moves up past the items; -1 must
    // stay -1.
    return i < 0 ? -1 : i + ItemCount();
  }
  QAccessibleInterface* childAt(int x, int y) const override;

  void* interface_cast(QAccessible::InterfaceType type) override {
    // The value interface is offered only while the view has a range, so lists and buttons do not
    // appear as adjustable. The cast to the exact base is needed because the result travels as
    // void* and that base lies at its own offset in the object.
    if (type == QAccessible::ValueInterface && Node().range)
      return static_cast<QAccessibleValueInterface*>(this);
    return QAccessibleWidget::interface_cast(type);
  }
  QVariant currentValue() const override {
    const AccessNode node = Node();
    return node.range ? QVariant(node.range->value) : QVariant();
  }
  void setCurrentValue(const QVariant& value) override {
    // The number is passed on without clamping to the range; the view receives it as given.
    if (ControlView* view = View()) view->AccessSetValue(value.toDouble());
  }
  QVariant maximumValue() const override {
    const AccessNode node = Node();
    return node.range ? QVariant(node.range->max) : QVariant();
  }
  QVariant minimumValue() const override {
    const AccessNode node = Node();
    return node.range ? QVariant(node.range->min) : QVariant();
  }
  QVariant minimumStepSize() const override { return 1; }

  QStringList actionNames() const override {
    QStringList names = QAccessibleWidget::actionNames();
    const QAccessible::Role r = role();
    if ((r == QAccessible::Button || r == QAccessible::RadioButton || r == QAccessible::Link ||
         r == QAccessible::ComboBox) &&
        !names.contains(pressAction()))
      names.prepend(pressAction());
    return names;
  }
  void doAction(const QString& name) override {
    if (name == pressAction()) {
      // -1 stands for the control as a whole; ItemAccessible passes the index of its item instead.
      if (ControlView* view = View()) view->AccessPress(-1);
      return;
    }
    QAccessibleWidget::doAction(name);
  }

  int ItemCount() const { return static_cast<int>(Node().items.size()); }

 private:
  // Entry i is the id of item i. Mutable because child(), which is const, fills it on demand;
  // entries stay when the view later shows fewer items.
  mutable std::vector<QAccessible::Id> item_ids_;
};

// Holds just the widget and an index, and looks the item up on every call. If a list shrinks from
// 5 items to 3, the interfaces for 3 and 4 turn invalid and answer with empty values; they become
// valid again when the list grows.
class ItemAccessible : public QAccessibleInterface, public QAccessibleActionInterface {
 public:
  ItemAccessible(QWidget* widget, int index) : widget_(widget), index_(index) {}
  bool isValid() const override { return widget_ && Item().has_value(); }
  // A painted item has no QObject, so parent() and window() have to go through the widget.
  QObject* object() const override { return nullptr; }
  QWindow* window() const override { return widget_ ? widget_->window()->windowHandle() : nullptr; }
  QAccessibleInterface* parent() const override {
    return QAccessible::queryAccessibleInterface(widget_.data());
  }
  QAccessibleInterface* child(int) const override { return nullptr; }
  int childCount() const override { return 0; }
  int indexOfChild(const QAccessibleInterface*) const override { return -1; }
  QAccessibleInterface* childAt(int, int) const override { return nullptr; }
  QString text(QAccessible::Text t) const override {
    if (t != QAccessible::Name) return {};
    const auto item = Item();
    return item ? item->name : QString();
  }
  void setText(QAccessible::Text, const QString&) override {}
  QRect rect() const override {
    const auto item = Item();
    if (!item || !widget_) return {};
    // An item without a rectangle stands for the whole widget. Item rectangles are in widget
    // coordinates, while accessibility clients expect screen coordinates, hence the mapping.
    const QRect r = item->rect.isEmpty() ? widget_->rect() : item->rect;
    return QRect(widget_->mapToGlobal(r.topLeft()), r.size());
  }
  QAccessible::Role role() const override {
    const auto item = Item();
    return item ? item->role : QAccessible::ListItem;
  }
  QAccessible::State state() const override {
    QAccessible::State s;
    const auto item = Item();
    if (!item || !widget_) {
      s.invalid = true;
      return s;
    }
    s.focusable = widget_->focusPolicy() != Qt::NoFocus;
    s.disabled = !widget_->isEnabled();
    s.invisible = !widget_->isVisible();
    // An item is announced either as checkable or as selectable, not both, so a reader does not
    // report two states for one choice.
    if (item->checkable) {
      s.checkable = true;
      s.checked = item->checked;
    } else {
      s.selectable = true;
      s.selected = item->selected;
    }
    // Keyboard focus belongs to the widget; the selected item is shown as focused so that a reader
    // follows the selection inside the list.
    s.focused = widget_->hasFocus() && item->selected;
    return s;
  }
  void* interface_cast(QAccessible::InterfaceType type) override {
    return type == QAccessible::ActionInterface ? static_cast<QAccessibleActionInterface*>(this) : nullptr;
  }
  QStringList actionNames() const override { return {pressAction()}; }
  void doAction(const QString& name) override {
    if (name != pressAction() || !widget_) return;
    if (ControlView* view = ViewOf(widget_)) view->AccessPress(index_);
  }
  QStringList keyBindingsForAction(const QString&) const override { return {}; }

 private:
  // Empty when the widget is destroyed, has no view, or no longer has an item at this index.
  // Callers must handle that, since interfaces can outlive their items.
  std::optional<AccessItem> Item() const {
    ControlView* view = ViewOf(widget_.data());
    if (!view) return std::nullopt;
    AccessNode node = view->Describe();
    if (index_ >= static_cast<int>(node.items.size())) return std::nullopt;
    return node.items[index_];
  }
  QPointer<QWidget> widget_;
  int index_;
};

QAccessibleInterface* ViewAccessible::child(int index) const {
  const int items = ItemCount();
  if (index < 0) return nullptr;
  if (index >= items) return QAccessibleWidget::child(index - items);
  // Fills the gaps in order so that position and item index agree: asking an empty list for child
  // 2 registers items 0, 1 and 2. Later calls return the same interfaces, which indexOfChild
  // relies on when it compares pointers.
  while (static_cast<int>(item_ids_.size()) <= index) {
    auto* item = new ItemAccessible(widget(), static_cast<int>(item_ids_.size()));
    item_ids_.push_back(QAccessible::registerAccessibleInterface(item));
  }
  return QAccessible::accessibleInterface(item_ids_[index]);
}

QAccessibleInterface* ViewAccessible::childAt(int x, int y) const {
  const int items = ItemCount();
  for (int i = 0; i < items; ++i) {
    // Items covering the whole widget are passed over, as the first of them would otherwise claim
    // every point. The first remaining item containing the point wins, then Qt looks among the
    // child widgets.
    QAccessibleInterface* c = child(i);
    if (c && c->rect().contains(x, y) && c->rect() != rect()) return c;
  }
  return QAccessibleWidget::childAt(x, y);
}

// The main window is a frame; every other window (dialogs, message boxes) a dialog.
class WindowAccessible : public QAccessibleWidget {
 public:
  explicit WindowAccessible(QWidget* widget)
      : QAccessibleWidget(widget, widget->parentWidget() ? QAccessible::Dialog : QAccessible::Window) {}
};

// Returning null lets Qt go on to its other factories, so unmarked widgets and views with NoRole
// keep Qt's own interface. Windows are tested first because they get their role without a view.
QAccessibleInterface* Factory(const QString&, QObject* object) {
  if (!object || !object->isWidgetType()) return nullptr;
  auto* widget = static_cast<QWidget*>(object);
  if (qobject_cast<WindowWidget*>(widget)) return new WindowAccessible(widget);
  ControlView* view = ViewOf(widget);
  if (!view) return nullptr;
  const AccessNode node = view->Describe();
  if (node.role == QAccessible::NoRole) return nullptr;
  return new ViewAccessible(widget, node.role);
}

QRect GlobalRect(const QWidget* w) {
  return QRect(w->mapToGlobal(QPoint(0, 0)), w->size());
}

}  // namespace

void InstallAccessibility() {
  static bool installed = false;
  if (installed) return;
  installed = true;
  QAccessible::installFactory(&Factory);
}

void MarkControlWidget(QWidget* widget, ControlView* view) {
  // Stored as void*, so ViewOf has to read it as void* and cast back to ControlView*, the type it
  // came from.
  if (widget) widget->setProperty(kViewProperty, QVariant::fromValue<void*>(view));
}

void NotifyAccessChanged(QWidget* widget) {
  // Without a listening client, the view is not described and no events are built.
  if (!widget || !QAccessible::isActive()) return;
  QAccessible::State changed;
  // These bits say which states may have changed, not what they are now; a client reads the new
  // state from the interface.
  changed.checked = true;
  changed.selected = true;
  QAccessibleStateChangeEvent state_event(widget, changed);
  QAccessible::updateAccessibility(&state_event);
  // Controls without a range have no number to announce, so they send the state event alone.
  if (ViewOf(widget) && ViewOf(widget)->Describe().range) {
    QAccessibleValueChangeEvent value_event(widget, ViewOf(widget)->Describe().range->value);
    QAccessible::updateAccessibility(&value_event);
  }
}

// Gives every visible text a distance by its position and returns the text with the smallest.
// Texts in no accepted position keep the maximum and can never win, so the result may be empty.
QString LabelTextFor(const QWidget* widget) {
  if (!widget || !widget->window()) return {};
  const QRect me = GlobalRect(widget);
  QString best;
  int best_distance = std::numeric_limits<int>::max();
  // Labels, and the check and radio buttons whose text leads a row ("Fixed delay [20] ms").
  std::vector<std::pair<const QWidget*, QString>> texts;
  for (const QWidget* w : widget->window()->findChildren<QWidget*>()) {
    // Visibility is judged relative to the window, so this works before the window is shown and
    // still skips texts on hidden pages.
    if (w == widget || !w->isVisibleTo(widget->window())) continue;
    if (auto* label = qobject_cast<const QLabel*>(w)) texts.emplace_back(w, label->text());
    if (auto* box = qobject_cast<const QAbstractButton*>(w); box && box->isCheckable())
      texts.emplace_back(w, box->text());
  }
  for (const auto& [label, text] : texts) {
    if (text.trimmed().isEmpty()) continue;
    const QRect r = GlobalRect(label);
    int distance = std::numeric_limits<int>::max();
    // A row's label is about as tall as the row; a tall list or picture has its label above.
    const bool same_row = me.height() <= 2 * r.height() + 16 && r.top() < me.bottom() &&
                          r.bottom() > me.top() &&
                          std::abs(r.center().y() - me.center().y()) <= std::max(12, me.height() / 2);
    // A label ending at x 90 beside a field starting at 120 scores 30. Two pixels of overlap are
    // tolerated, and a gap of 240 or more no longer counts as the same row's label.
    if (same_row && r.right() <= me.left() + 2 && me.left() - r.right() < 240) {
      distance = me.left() - r.right();
    } else if (r.bottom() <= me.top() + 2 && me.top() - r.bottom() < 36 && r.left() < me.right() &&
               r.right() > me.left() && std::abs(r.left() - me.left()) < 48) {
      // A text 10 above scores 20, so it loses to one 15 to the left but beats one 25 to the left.
      distance = (me.top() - r.bottom()) * 2;  // a row's own label beats the heading above it
    } else if (r.bottom() <= me.top() + 2 && std::abs(r.left() - me.left()) < 16 && r.right() > me.left()) {
      // The two cases above stay below 240, so the 10000 keeps a distant heading behind any closer
      // label while headings still compare among themselves.
      distance = 10000 + (me.top() - r.bottom());  // else the nearest heading of its column
    }
    // The strict comparison keeps the first text found when two are equally near.
    if (distance < best_distance) {
      best_distance = distance;
      best = text;
    }
  }
  return best;
}

void NameFieldsByLabels(QWidget* window) {
  if (!window) return;
  for (QWidget* w : window->findChildren<QWidget*>()) {
    if (!qobject_cast<QLineEdit*>(w) && !qobject_cast<QComboBox*>(w)) continue;
    ControlView* view = ViewOf(w);
    // Edits and combo boxes without a view, such as those inside other widgets, are left alone.
    if (!view) continue;
    QString label = LabelTextFor(w);
    if (label.isEmpty()) label = ToQ(view->state().tooltip);
    // This can run again when pages get their widgets, so a name that is already right is not set
    // a second time.
    if (w->accessibleName() != label) w->setAccessibleName(label);
  }
}

}  // namespace DUI::internal
