#!/usr/bin/python3
"""Prints the accessibility tree of a running program as a screen reader sees it (the AT-SPI bus) and
flags what a screen-reader user could not use: interactive nodes without a name, and fillers or
empty panels that take keyboard focus (a control that says nothing about itself).

Run inside the program's session bus, e.g.
  dbus-run-session -- sh -c 'QT_LINUX_ACCESSIBILITY_ALWAYS_ON=1 korvane --simulate & sleep 3; scripts/at-spi-tree.py korvane'
Exit status 1 when something is flagged."""
import sys

import pyatspi

INTERACTIVE = {
    pyatspi.ROLE_PUSH_BUTTON, pyatspi.ROLE_TOGGLE_BUTTON, pyatspi.ROLE_CHECK_BOX, pyatspi.ROLE_RADIO_BUTTON,
    pyatspi.ROLE_SLIDER, pyatspi.ROLE_COMBO_BOX, pyatspi.ROLE_ENTRY, pyatspi.ROLE_TEXT, pyatspi.ROLE_LIST,
    pyatspi.ROLE_PAGE_TAB_LIST, pyatspi.ROLE_PAGE_TAB, pyatspi.ROLE_LIST_ITEM, pyatspi.ROLE_LINK,
    pyatspi.ROLE_SPIN_BUTTON, pyatspi.ROLE_COLOR_CHOOSER,
}


def walk(node, depth, faults):
    states = node.getState()
    if not states.contains(pyatspi.STATE_SHOWING):
        return
    role = node.getRole()
    name = node.name or ""
    value = ""
    try:
        value = " = %s" % node.queryValue().currentValue
    except NotImplementedError:
        pass
    focusable = states.contains(pyatspi.STATE_FOCUSABLE)
    print("%s%s \"%s\"%s%s" % ("  " * depth, node.getRoleName(), name, value, " [focusable]" if focusable else ""))
    if (role in INTERACTIVE or focusable) and not name.strip():
        faults.append("unnamed %s" % node.getRoleName())
    # A named panel with children is a group (a row of radio choices); an empty one says nothing.
    empty_panel = role == pyatspi.ROLE_PANEL and (not name.strip() or node.childCount == 0)
    if focusable and (role in (pyatspi.ROLE_FILLER, pyatspi.ROLE_UNKNOWN) or empty_panel):
        faults.append("%s \"%s\" stands for a control" % (node.getRoleName(), name))
    for i in range(node.childCount):
        child = node.getChildAtIndex(i)
        if child is not None:
            walk(child, depth + 1, faults)


def main():
    wanted = sys.argv[1] if len(sys.argv) > 1 else "korvane"
    faults = []
    found = False
    for app in pyatspi.Registry.getDesktop(0):
        if app is None or wanted not in (app.name or "").lower():
            continue
        found = True
        for i in range(app.childCount):
            walk(app.getChildAtIndex(i), 0, faults)
    if not found:
        print("no application named %s on the bus" % wanted, file=sys.stderr)
        return 2
    for fault in faults:
        print("FAULT:", fault)
    return 1 if faults else 0


if __name__ == "__main__":
    sys.exit(main())
