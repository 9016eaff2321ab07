// What a control tells assistive technology (screen readers, the AT-SPI bus). Each view describes itself
// with an AccessNode; accessible.cpp turns that into Qt's accessibility interfaces, so every painted
// control gets a role, a name, its state, a value and its items without knowing Qt's accessibility API.
// UI thread only.
#pragma once

#include <QAccessible>
#include <QRect>
#include <QString>
#include <optional>
#include <vector>

class QWidget;

namespace DUI {
class ControlView;
}

namespace DUI::internal {

// One item of a painted list, tab bar or choice row.
struct AccessItem {
  QString name;
  QAccessible::Role role = QAccessible::ListItem;
  QRect rect;  // widget coordinates; empty: the whole widget
  bool selected = false;
  bool checkable = false;
  bool checked = false;
};

struct AccessRange {
  double min = 0;
  double max = 0;
  double value = 0;
};

struct AccessNode {
  // NoRole: Qt's own description of the widget (labels, edits, combo boxes, check boxes) is used.
  QAccessible::Role role = QAccessible::NoRole;
  // Empty: the control's title, else its tooltip, else the text of the label next to it.
  QString name;
  QString value;
  std::optional<AccessRange> range;
  bool checkable = false;
  bool checked = false;
  std::vector<AccessItem> items;
};

// Installs the factory that gives the library's widgets their interfaces. Idempotent; needs the
// application object.
void InstallAccessibility();

// Lets the factory find the view of a control's widget; called once the view has built it.
void MarkControlWidget(QWidget* widget, ControlView* view);

// Names the window's edits and combo boxes that have no name of their own after their labels (at show
// and whenever hidden pages get their widgets).
void NameFieldsByLabels(QWidget* window);

// Tells listening screen readers that the widget's value, selection or state changed.
void NotifyAccessChanged(QWidget* widget);

// The text of the label that names `widget` (the text just left of it on its row, else just above it),
// empty when none. Used for the names and label relations of fields, lists and sliders.
QString LabelTextFor(const QWidget* widget);

}  // namespace DUI::internal
