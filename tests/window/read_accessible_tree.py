#!/usr/bin/env python3
"""Reads one running program's accessible tree over AT-SPI, as a screen
reader does, and prints it: one JSON object per accessible, depth first.

    read_accessible_tree.py PID

Each line holds the depth, role (as the protocol names it), name,
description, states, the rectangle on the screen (x, y, width, height),
the value where the accessible has one and the key bindings of its actions. Exits 2 when no
application with that process id is on the accessibility bus."""

import json
import sys

import pyatspi


def application(pid):
    desktop = pyatspi.Registry.getDesktop(0)
    for i in range(desktop.childCount):
        app = desktop.getChildAtIndex(i)
        if app is not None and app.get_process_id() == pid:
            return app
    return None


def role(node):
    """The role as the AT-SPI protocol names it, ROLE_PUSH_BUTTON read as
    "push button": the library's own role names change between releases
    (at-spi2-core 2.56, in Debian 13, calls a push button "button"; 2.46,
    in Debian 12, "push button")."""
    return str(pyatspi.Role(node.getRole())).removeprefix("ROLE_").lower().replace("_", " ")


def describe(node, depth):
    states = sorted(pyatspi.stateToString(s) for s in node.getState().getStates())
    entry = {
        "depth": depth,
        "role": role(node),
        "name": node.name,
        "description": node.description,
        "states": states,
    }
    try:
        extents = node.queryComponent().getExtents(pyatspi.DESKTOP_COORDS)
        entry["rect"] = [extents.x, extents.y, extents.width, extents.height]
    except NotImplementedError:
        pass
    try:
        entry["value"] = node.queryValue().currentValue
    except NotImplementedError:
        pass
    try:
        action = node.queryAction()
        keys = [action.getKeyBinding(i) for i in range(action.nActions)]
        if any(keys):
            entry["keys"] = keys
    except NotImplementedError:
        pass
    return entry


def walk(node, depth, out):
    out.append(describe(node, depth))
    for i in range(node.childCount):
        child = node.getChildAtIndex(i)
        if child is not None:
            walk(child, depth + 1, out)


def main():
    app = application(int(sys.argv[1]))
    if app is None:
        print("no application with process id %s on the accessibility bus" % sys.argv[1], file=sys.stderr)
        return 2
    nodes = []
    walk(app, 0, nodes)
    for entry in nodes:
        print(json.dumps(entry, ensure_ascii=False))
    return 0


if __name__ == "__main__":
    sys.exit(main())
