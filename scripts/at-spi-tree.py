#!/usr/bin/python3
"""Prints the accessibility tree of a running program as a screen reader sees it (the AT-SPI bus) and
flags what a screen-reader user could not use or would be told wrong:
- interactive nodes without a name, and fillers or empty panels that take keyboard focus;
- fields, boxes, lists, sliders and bars whose name is not the label shown beside or above them (a box
  named by its choice), buttons named by a whole help text, windows named by a class name;
- sliders whose value is not the number shown for them (beside them, or in their label), and bars that
  offer to increase or decrease a level they only show.

Run inside the program's session bus, e.g.
  dbus-run-session -- sh -c 'QT_LINUX_ACCESSIBILITY_ALWAYS_ON=1 korvane --simulate & sleep 3; scripts/at-spi-tree.py korvane'
Exit status 1 when something is flagged."""
import re
import sys

import pyatspi

INTERACTIVE = {
    pyatspi.ROLE_PUSH_BUTTON, pyatspi.ROLE_TOGGLE_BUTTON, pyatspi.ROLE_CHECK_BOX, pyatspi.ROLE_RADIO_BUTTON,
    pyatspi.ROLE_SLIDER, pyatspi.ROLE_COMBO_BOX, pyatspi.ROLE_ENTRY, pyatspi.ROLE_TEXT, pyatspi.ROLE_LIST,
    pyatspi.ROLE_PAGE_TAB_LIST, pyatspi.ROLE_PAGE_TAB, pyatspi.ROLE_LIST_ITEM, pyatspi.ROLE_LINK,
    pyatspi.ROLE_SPIN_BUTTON, pyatspi.ROLE_COLOR_CHOOSER,
}
# Controls a label names; buttons carry their own words.
LABELLED = {
    pyatspi.ROLE_SLIDER, pyatspi.ROLE_COMBO_BOX, pyatspi.ROLE_ENTRY, pyatspi.ROLE_TEXT,
    pyatspi.ROLE_SPIN_BUTTON, pyatspi.ROLE_PROGRESS_BAR,
}
# Labels come from these nodes' names: plain labels, and the check and radio boxes whose text leads a row
# ("Fixed delay (ms) [20]").
LABELS = {pyatspi.ROLE_LABEL, pyatspi.ROLE_STATIC, pyatspi.ROLE_CHECK_BOX, pyatspi.ROLE_RADIO_BUTTON}
NUMBER = re.compile(r"-?\d+(?:[.,]\d+)?")


class Node:
    def __init__(self, acc, depth):
        self.acc = acc
        self.depth = depth
        self.role = acc.getRole()
        self.role_name = acc.getRoleName()
        self.name = (acc.name or "").strip()
        self.description = (acc.description or "").strip()
        states = acc.getState()
        self.focusable = states.contains(pyatspi.STATE_FOCUSABLE)
        self.value = None
        try:
            self.value = acc.queryValue().currentValue
        except NotImplementedError:
            pass
        self.actions = []
        try:
            action = acc.queryAction()
            self.actions = [action.getName(i) for i in range(action.nActions)]
        except NotImplementedError:
            pass
        self.box = None
        try:
            e = acc.queryComponent().getExtents(pyatspi.DESKTOP_COORDS)
            if e.width > 0 and e.height > 0:
                self.box = (e.x, e.y, e.x + e.width, e.y + e.height)
        except NotImplementedError:
            pass
        self.selected_child = ""
        if self.role == pyatspi.ROLE_COMBO_BOX:
            for i in range(acc.childCount):
                child = acc.getChildAtIndex(i)
                if child is not None and child.getState().contains(pyatspi.STATE_SELECTED):
                    self.selected_child = (child.name or "").strip()


def collect(acc, depth, nodes):
    if not acc.getState().contains(pyatspi.STATE_SHOWING):
        return
    node = Node(acc, depth)
    nodes.append(node)
    for i in range(acc.childCount):
        child = acc.getChildAtIndex(i)
        if child is not None:
            collect(child, depth + 1, nodes)


def label_of(node, labels):
    """The label that names `node` as the widget library chooses it: the text just left of it on its row,
    else a row's own label just above it, else the nearest heading of its column."""
    return placed_label(node, labels)[0]


def placed_label(node, labels):
    """label_of, with where the label stands: "left" (on its row), "above" (just above it) or "heading"."""
    return placed_labels(node, labels)[0]


def placed_labels(node, labels):
    """Every label that may name `node`, nearest first, each as (text, where)."""
    if node.box is None:
        return [("", "")]
    left, top, right, bottom = node.box
    height = bottom - top
    found = []
    for label in labels:
        if label is node or label.box is None or not label.name:
            continue
        l_left, l_top, l_right, l_bottom = label.box
        l_height = l_bottom - l_top
        centre_gap = abs((l_top + l_bottom) / 2 - (top + bottom) / 2)
        same_row = (height <= 2 * l_height + 16 and l_top < bottom and l_bottom > top and
                    centre_gap <= max(12, height / 2))
        distance = None
        if same_row and l_right <= left + 2 and left - l_right < 240:
            distance = -1000 + left - l_right
        elif (l_bottom <= top + 2 and top - l_bottom < 36 and l_left < right and l_right > left and
              abs(l_left - left) < 48):
            distance = (top - l_bottom) * 2
        elif l_bottom <= top + 2 and abs(l_left - left) < 16 and l_right > left:
            distance = 10000 + top - l_bottom
        if distance is not None:
            found.append((distance, label.name))
    found.sort()
    placed = [(text, "left" if d < 0 else "above" if d < 10000 else "heading") for d, text in found]
    return placed or [("", "")]


def number_beside(node, labels):
    """The number a label shows right of `node` on its row (a slider's reading), else None."""
    left, top, right, bottom = node.box
    for label in labels:
        if label.box is None or label.role != pyatspi.ROLE_LABEL:
            continue
        l_left, l_top, l_right, l_bottom = label.box
        if l_top < bottom and l_bottom > top and 0 <= l_left - right < 80:
            match = NUMBER.fullmatch(label.name.replace("%", "").strip())
            if match:
                return float(match.group(0).replace(",", "."))
    return None


def check(nodes, faults):
    labels = [n for n in nodes if n.role in LABELS]
    # A label on a control's own row names that control; another control that goes by the same words
    # (the label just above it, or the heading of its column) is named for something else.
    row_labels = {}
    for node in nodes:
        if node.role in LABELLED or node.role == pyatspi.ROLE_LIST:
            text, where = placed_label(node, labels)
            if where == "left":
                row_labels.setdefault(text, node)
    for node in nodes:
        what = "%s \"%s\"" % (node.role_name, node.name)
        if (node.role in INTERACTIVE or node.focusable) and not node.name:
            faults.append("unnamed %s" % node.role_name)
        # A named panel with children is a group (a row of radio choices); an empty one says nothing.
        empty_panel = node.role == pyatspi.ROLE_PANEL and (not node.name or node.acc.childCount == 0)
        if node.focusable and (node.role in (pyatspi.ROLE_FILLER, pyatspi.ROLE_UNKNOWN) or empty_panel):
            faults.append("%s stands for a control" % what)
        if node.role in (pyatspi.ROLE_DIALOG, pyatspi.ROLE_FRAME, pyatspi.ROLE_WINDOW) and re.fullmatch(
                r"[A-Z][a-z]+[A-Z]\w*", node.name):
            faults.append("%s is named by a class name" % what)
        if node.role == pyatspi.ROLE_PUSH_BUTTON and (len(node.name) > 60 or "\n" in node.name):
            faults.append("%s: a button named by a whole text (a help text is its description)" % what[:80])
        if node.role == pyatspi.ROLE_PROGRESS_BAR and {"increase", "decrease"} & {a.lower() for a in node.actions}:
            faults.append("%s offers to change a level it only shows" % what)
        if (node.role in LABELLED or node.role == pyatspi.ROLE_LIST) and node.name:
            owner = row_labels.get(node.name)
            if owner is not None and owner is not node and placed_label(node, labels)[1] != "left":
                faults.append("%s goes by the label of the %s on another row" % (what, owner.role_name))
        if node.role in LABELLED and node.name:
            label = label_of(node, labels)
            # Rows stand close: any label of its own row, or just above it, may be the one.
            near = [text for text, where in placed_labels(node, labels) if where in ("left", "above")] or [label]
            if label and not any(node.name.startswith(text) for text in near):
                faults.append("%s is not named by its label \"%s\"" % (what, label))
            if node.role == pyatspi.ROLE_COMBO_BOX and node.selected_child and node.name == node.selected_child \
                    and node.name != label:
                faults.append("%s is named by its choice" % what)
        if node.role == pyatspi.ROLE_SLIDER and node.value is not None and node.box is not None:
            shown = number_beside(node, labels)
            if shown is None:
                numbers = NUMBER.findall(label_of(node, labels))
                shown = float(numbers[-1].replace(",", ".")) if len(numbers) == 1 else None
            if shown is not None and abs(shown - node.value) > 1e-6:
                faults.append("%s reports %g while %g is shown" % (what, node.value, shown))


def main():
    wanted = sys.argv[1] if len(sys.argv) > 1 else "korvane"
    faults = []
    found = False
    for app in pyatspi.Registry.getDesktop(0):
        if app is None or wanted not in (app.name or "").lower():
            continue
        found = True
        for i in range(app.childCount):
            nodes = []
            collect(app.getChildAtIndex(i), 0, nodes)
            for node in nodes:
                value = "" if node.value is None else " = %g" % node.value
                if node.selected_child:
                    value = " = \"%s\"" % node.selected_child
                print("%s%s \"%s\"%s%s" % ("  " * node.depth, node.role_name, node.name, value,
                                             " [focusable]" if node.focusable else ""))
            check(nodes, faults)
    if not found:
        print("no application named %s on the bus" % wanted, file=sys.stderr)
        return 2
    for fault in faults:
        print("FAULT:", fault)
    return 1 if faults else 0


if __name__ == "__main__":
    sys.exit(main())
