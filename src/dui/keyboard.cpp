#include "dui/keyboard_p.h"

#include <QAbstractButton>
#include <QApplication>
#include <QKeyEvent>
#include <QPointer>
#include <QRadioButton>
#include <QTimer>
#include <algorithm>

#include "dui/common_controls.h"
#include "dui/control_p.h"
#include "dui/dialog.h"

namespace DUI::internal {

namespace {

bool g_keyboard_input = false;

ControlView* ViewOfWidget(const QWidget* widget) {
  return widget ? static_cast<ControlView*>(widget->property("dui_view").value<void*>()) : nullptr;
}

CRadioButton* RadioOf(const QWidget* widget) {
  ControlView* view = qobject_cast<const QRadioButton*>(widget) ? ViewOfWidget(widget) : nullptr;
  return view ? dynamic_cast<CRadioButton*>(view->control()) : nullptr;
}

bool IsStop(const QWidget* w) {
  return w->isVisible() && w->isEnabled() && (w->focusPolicy() & Qt::TabFocus) && !w->focusProxy();
}

bool HasStop(const QWidget* w) {
  if (IsStop(w)) return true;
  for (QObject* o : w->children()) {
    auto* c = qobject_cast<QWidget*>(o);
    if (c && !c->isWindow() && c->isVisible() && HasStop(c)) return true;
  }
  return false;
}

// Rows by top (a child starting in the upper half of the row's first child shares its row), each from
// left to right: for children that overlap so that no line parts them.
void OrderByRows(std::vector<QWidget*> children, std::vector<QWidget*>& ordered) {
  std::stable_sort(children.begin(), children.end(),
                   [](QWidget* a, QWidget* b) { return a->geometry().top() < b->geometry().top(); });
  for (size_t start = 0; start < children.size();) {
    const QRect lead = children[start]->geometry();
    size_t end = start + 1;
    while (end < children.size() &&
           children[end]->geometry().top() < lead.top() + std::max(1, lead.height() / 2))
      ++end;
    std::stable_sort(children.begin() + start, children.begin() + end,
                     [](QWidget* a, QWidget* b) { return a->geometry().left() < b->geometry().left(); });
    ordered.insert(ordered.end(), children.begin() + start, children.begin() + end);
    start = end;
  }
}

// The room the layout gave a control (a link hugs its words inside it), else the widget's own.
QRect Box(const QWidget* w) {
  if (const ControlView* view = ViewOfWidget(w); view && view->state().rect.Width() > 0) {
    const Rect& r = view->state().rect;
    return QRect(r.left, r.top, r.Width(), std::max(1, r.Height()));
  }
  return w->geometry();
}

// Where a line across (rows) or down (columns) parts `children` without crossing one: the widest such
// gap, with the position the second part starts at. -1 when none.
struct Cut {
  int gap = -1;
  int at = 0;
};
Cut WidestCut(const std::vector<QWidget*>& children, bool down) {
  std::vector<std::pair<int, int>> spans;  // [start, end) along the axis the line crosses
  for (const QWidget* w : children) {
    const QRect g = Box(w);
    spans.emplace_back(down ? g.x() : g.y(), down ? g.x() + g.width() : g.y() + g.height());
  }
  std::sort(spans.begin(), spans.end());
  Cut best;
  int reach = spans.empty() ? 0 : spans.front().second;
  for (size_t i = 1; i < spans.size(); ++i) {
    if (spans[i].first >= reach && spans[i].first - reach > best.gap)
      best = {spans[i].first - reach, spans[i].first};
    reach = std::max(reach, spans[i].second);
  }
  return best;
}

// Reading order by the gaps between children: the widest gap that no child crosses parts them first,
// into rows (top to bottom) or columns (left to right), and each part is ordered the same way. So a
// page of columns reads column by column, and a row of fields or a form's rows in the order they stand.
// A row's gap wins a tie: what lines up across is read across.
void OrderByGaps(std::vector<QWidget*> children, std::vector<QWidget*>& ordered) {
  if (children.size() < 2) {
    ordered.insert(ordered.end(), children.begin(), children.end());
    return;
  }
  const Cut rows = WidestCut(children, false);
  const Cut columns = WidestCut(children, true);
  if (rows.gap < 0 && columns.gap < 0) return OrderByRows(std::move(children), ordered);
  const bool down = columns.gap > rows.gap;
  const int at = down ? columns.at : rows.at;
  std::vector<QWidget*> first, second;
  for (QWidget* w : children) {
    const int start = down ? Box(w).x() : Box(w).y();
    (start < at ? first : second).push_back(w);
  }
  OrderByGaps(std::move(first), ordered);
  OrderByGaps(std::move(second), ordered);
}

// Children in reading order (OrderByGaps). Only children that hold a stop count: a backdrop as tall as
// the window would otherwise hide every gap.
std::vector<QWidget*> ReadingOrder(const QWidget* parent) {
  std::vector<QWidget*> children;
  for (QObject* o : parent->children()) {
    auto* w = qobject_cast<QWidget*>(o);
    if (w && !w->isWindow() && w->isVisible() && HasStop(w)) children.push_back(w);
  }
  std::vector<QWidget*> ordered;
  OrderByGaps(std::move(children), ordered);
  return ordered;
}

void Collect(const QWidget* parent, std::vector<QWidget*>& out) {
  for (QWidget* w : ReadingOrder(parent)) {
    if (IsStop(w)) out.push_back(w);
    Collect(w, out);
  }
}

// The radio buttons of `radio`'s group that a user can reach, in reading order.
std::vector<QWidget*> GroupOf(QWidget* radio, const std::vector<QWidget*>& all) {
  std::vector<QWidget*> group;
  CRadioButton* mine = RadioOf(radio);
  if (!mine || mine->GetGroup().empty()) return {radio};
  for (QWidget* w : all) {
    CRadioButton* other = RadioOf(w);
    if (other && other->GetOwner() == mine->GetOwner() && other->GetGroup() == mine->GetGroup())
      group.push_back(w);
  }
  return group;
}

std::vector<QWidget*> AllStops(QWidget* window) {
  std::vector<QWidget*> all;
  if (window) Collect(window, all);
  return all;
}

struct PageFocus {
  QPointer<QWidget> window;
  QPointer<QWidget> page;
  bool pending = false;
};
PageFocus& Pending() {
  static PageFocus pending;
  return pending;
}

}  // namespace

std::vector<QWidget*> FocusChain(QWidget* window) {
  const std::vector<QWidget*> all = AllStops(window);
  std::vector<QWidget*> chain;
  for (QWidget* w : all) {
    if (RadioOf(w)) {
      const std::vector<QWidget*> group = GroupOf(w, all);
      auto checked = std::find_if(group.begin(), group.end(),
                                  [](QWidget* g) { return static_cast<QAbstractButton*>(g)->isChecked(); });
      QWidget* stop = checked != group.end() ? *checked : group.front();
      // The focused button keeps its place, so Tab leaves the group from where the user is.
      if (std::find(group.begin(), group.end(), QApplication::focusWidget()) != group.end())
        stop = QApplication::focusWidget();
      if (w != stop) continue;
    }
    chain.push_back(w);
  }
  return chain;
}

bool MoveFocus(QWidget* window, bool next) {
  const std::vector<QWidget*> chain = FocusChain(window);
  if (chain.empty()) return false;
  QWidget* focus = QApplication::focusWidget();
  // A control's inner part (an edit's field) counts as the control.
  auto at = std::find_if(chain.begin(), chain.end(),
                         [focus](QWidget* w) { return focus && (w == focus || w->isAncestorOf(focus)); });
  QWidget* target;
  if (at == chain.end()) {
    target = next ? chain.front() : chain.back();
  } else {
    const auto n = static_cast<std::ptrdiff_t>(chain.size());
    const std::ptrdiff_t i = (at - chain.begin() + (next ? 1 : n - 1)) % n;
    target = chain[static_cast<size_t>(i)];
  }
  target->setFocus(next ? Qt::TabFocusReason : Qt::BacktabFocusReason);
  return true;
}

void NoteInput(bool keyboard) {
  g_keyboard_input = keyboard;
}

bool KeyboardFocusReason(Qt::FocusReason reason) {
  switch (reason) {
    case Qt::TabFocusReason:
    case Qt::BacktabFocusReason:
    case Qt::ShortcutFocusReason:
      return true;
    case Qt::MouseFocusReason:
      return false;
    default:
      return g_keyboard_input;
  }
}

void NotePageShown(QWidget* container) {
  if (!container) return;
  const QList<QWidget*> inside = container->findChildren<QWidget*>();
  const bool has_stop = std::any_of(inside.begin(), inside.end(),
                                    [](QWidget* w) { return (w->focusPolicy() & Qt::TabFocus) != 0; });
  if (has_stop) Pending().page = container;
}

void FocusPageAfterHide(QWidget* window) {
  PageFocus& pending = Pending();
  const bool queued = pending.pending;
  pending.window = window;
  pending.pending = true;
  if (queued) return;
  // After the rest of the page change: the new page is shown by then.
  QTimer::singleShot(0, window, [] {
    PageFocus& p = Pending();
    p.pending = false;
    QWidget* w = p.window.data();
    if (!w || !w->isVisible()) return;
    QWidget* focus = QApplication::focusWidget();
    if (focus && focus != w && focus->window() == w) return;  // someone placed it already
    if (QWidget* target = PageStop(w)) target->setFocus(Qt::OtherFocusReason);
  });
}

QWidget* PageStop(QWidget* window) {
  const std::vector<QWidget*> chain = FocusChain(window);
  QWidget* page = Pending().page.data();
  if (page && page->isVisible() && page->window() == window) {
    for (QWidget* c : chain) {
      if (page->isAncestorOf(c) || c == page) return c;
    }
  }
  return chain.empty() ? nullptr : chain.front();
}

bool MoveInRadioGroup(QWidget* radio, int key) {
  int step = 0;
  if (key == Qt::Key_Right || key == Qt::Key_Down) step = 1;
  if (key == Qt::Key_Left || key == Qt::Key_Up) step = -1;
  if (step == 0 || !RadioOf(radio)) return false;
  const std::vector<QWidget*> group = GroupOf(radio, AllStops(radio->window()));
  auto at = std::find(group.begin(), group.end(), radio);
  if (at == group.end() || group.size() < 2) return true;  // arrows stay inside the group
  const auto n = static_cast<std::ptrdiff_t>(group.size());
  QWidget* target = group[static_cast<size_t>((at - group.begin() + step + n) % n)];
  target->setFocus(Qt::TabFocusReason);
  static_cast<QAbstractButton*>(target)->click();
  return true;
}

}  // namespace DUI::internal
