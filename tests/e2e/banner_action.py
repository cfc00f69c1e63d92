#!/usr/bin/env python3
"""Finds the banner of a running Kestrune through AT-SPI and, with --press,
invokes its press action. Prints what it found, one fact a line:

    role image
    focusable no
    actions Press
    pressed

Exits 1 when the banner is not found within a few seconds."""
import sys
import time

import pyatspi


def find_banner():
    for app in pyatspi.Registry.getDesktop(0):
        if app is None or app.name != "Kestrune":
            continue
        found = pyatspi.findDescendant(app, lambda node: node is not None and node.name == "Sponsor banner")
        if found is not None:
            return found
    return None


def main():
    banner = None
    for _ in range(600):  # a first start on a loaded machine can take seconds
        banner = find_banner()
        if banner is not None:
            break
        time.sleep(0.1)
    if banner is None:
        print("no banner found")
        return 1
    print("role", banner.getRoleName())
    print("focusable", "yes" if banner.getState().contains(pyatspi.STATE_FOCUSABLE) else "no")
    action = banner.queryAction()
    names = [action.getName(i) for i in range(action.nActions)]
    print("actions", " ".join(names))
    if "--press" in sys.argv[1:]:
        print("pressed" if action.doAction(names.index("Press") if "Press" in names else 0) else "not pressed")
    return 0


if __name__ == "__main__":
    sys.exit(main())
