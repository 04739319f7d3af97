#!/usr/bin/python3
# SPDX-License-Identifier: GPL-3.0-or-later
"""Reads the accessible tree of a running program over AT-SPI, as a screen
reader sees it, and fails when a control has no name.

Usage: atspi_names.py APPLICATION [--dump] [--chart-says TEXT]
           [--field NAME=VALUE]... [--text NAME=PART]... [--window TITLE]...
           [--focused NAME] [--text-changes NAME -- COMMAND...]
"""
import argparse
import subprocess
import sys
import threading
import time

import pyatspi

# What a user reaches or operates; panels, fillers and labels may stay unnamed.
CONTROL_ROLES = {
    pyatspi.ROLE_PUSH_BUTTON,
    pyatspi.ROLE_TOGGLE_BUTTON,
    pyatspi.ROLE_CHECK_BOX,
    pyatspi.ROLE_RADIO_BUTTON,
    pyatspi.ROLE_COMBO_BOX,
    pyatspi.ROLE_TEXT,
    pyatspi.ROLE_ENTRY,
    pyatspi.ROLE_SPIN_BUTTON,
    pyatspi.ROLE_SLIDER,
    pyatspi.ROLE_TABLE,
    pyatspi.ROLE_CHART,
    pyatspi.ROLE_CANVAS,
    pyatspi.ROLE_IMAGE,
}

# The cells and headers of a table are many and named by their texts.
SKIPPED_CHILDREN = {pyatspi.ROLE_TABLE_CELL, pyatspi.ROLE_ROW_HEADER}


def find_application(name, timeout):
    end = time.monotonic() + timeout
    while time.monotonic() < end:
        for app in pyatspi.Registry.getDesktop(0):
            if app is not None and app.name.lower() == name.lower():
                if sum(1 for frame in app if frame is not None) >= 2:
                    return app
        time.sleep(0.2)
    sys.exit(f"FAIL: no application '{name}' with its two windows on the accessibility bus")


def content(node):
    """What a screen reader reads as the object's value: its number or its text."""
    try:
        return f"{node.queryValue().currentValue:g}"
    except NotImplementedError:
        pass
    try:
        return node.queryText().getText(0, -1)
    except NotImplementedError:
        return None


def walk(node, depth, lines, unnamed, charts, named=None):
    role = node.getRole()
    name = (node.name or "").strip()
    description = node.description or ""
    lines.append(f"{'  ' * depth}{node.getRoleName()} '{name}'"
                 + (f" desc='{description}'" if description else ""))
    if role in CONTROL_ROLES and not name:
        window = node
        while window.parent is not None and window.getRole() != pyatspi.ROLE_FRAME:
            window = window.parent
        unnamed.append(f"{node.getRoleName()} in window '{window.name}'"
                       + (f" (hint '{description}')" if description else ""))
    if role == pyatspi.ROLE_CHART:
        charts.append((name, description))
    if named is not None and name:
        named.setdefault(name, []).append(node)
    if role == pyatspi.ROLE_TABLE:
        table = node.queryTable()
        headers = [table.getColumnDescription(c).strip() for c in range(table.nColumns)]
        lines.append(f"{'  ' * depth}  column headers {headers}")
        if not any(headers):
            unnamed.append(f"column headers of table '{name}'")
    for child in node:
        if child is not None and child.getRole() not in SKIPPED_CHILDREN:
            walk(child, depth + 1, lines, unnamed, charts, named)


def focused(app):
    """The focused object as a screen reader hears it: in the active window."""
    windows = [w for w in app if w is not None]
    active = [w for w in windows if w.getState().contains(pyatspi.STATE_ACTIVE)]
    for window in active or windows:
        found = focused_within(window)
        if found is not None:
            return found
    return None


def focused_within(node):
    # Qt 6.8 also marks the current item of a chooser's hidden list as
    # focused; what is not showing cannot have the user's focus.
    state = node.getState()
    if not state.contains(pyatspi.STATE_SHOWING):
        return None
    if state.contains(pyatspi.STATE_FOCUSED):
        return node
    for child in node:
        if child is not None and child.getRole() not in SKIPPED_CHILDREN:
            found = focused_within(child)
            if found is not None:
                return found
    return None


def text_changes_during(app, name, command):
    """How many text-changed events the object with the name sends while the
    command runs and for a while after."""
    from gi.repository import GLib

    changes = []

    def on_change(event):
        if (event.source.name or "").strip() == name:
            changes.append(event.type)

    pyatspi.Registry.registerEventListener(on_change, "object:text-changed")
    threading.Thread(target=lambda: subprocess.run(command, check=True)).start()
    GLib.timeout_add(3000, lambda: pyatspi.Registry.stop())
    pyatspi.Registry.start()
    pyatspi.Registry.deregisterEventListener(on_change, "object:text-changed")
    return changes


def pairs(items):
    return [item.split("=", 1) for item in items]


def check_named(named, fields, texts, windows):
    failures = []
    for field, value in pairs(fields):
        values = [content(node) for node in named.get(field, [])
                  if node.getRole() != pyatspi.ROLE_FILLER]
        if value not in values:
            failures.append(f"no input named '{field}' with the value '{value}': {values}")
    for name, part in pairs(texts):
        values = [content(node) or "" for node in named.get(name, [])]
        if not any(part in value for value in values):
            failures.append(f"no text '{name}' reads '{part}': {values}")
    for title in windows:
        roles = [node.getRole() for node in named.get(title, [])]
        if pyatspi.ROLE_FRAME not in roles:
            failures.append(f"no window titled '{title}'")
    return failures


def main():
    parser = argparse.ArgumentParser()
    parser.add_argument("application")
    parser.add_argument("--dump", action="store_true")
    parser.add_argument("--chart-says", default=None)
    parser.add_argument("--field", action="append", default=[])
    parser.add_argument("--text", action="append", default=[])
    parser.add_argument("--window", action="append", default=[])
    parser.add_argument("--focused", default=None)
    parser.add_argument("--text-changes", default=None)
    arguments = sys.argv[1:]
    command = arguments[arguments.index("--") + 1:] if "--" in arguments else []
    args = parser.parse_args(arguments[:len(arguments) - len(command) - bool(command)])

    app = find_application(args.application, 20)
    failures = []
    if args.text_changes is not None:
        changes = text_changes_during(app, args.text_changes, command)
        if not changes:
            failures.append(f"'{args.text_changes}' sent no text change")
    lines, unnamed, charts, named = [], [], [], {}
    walk(app, 0, lines, unnamed, charts, named)
    if args.dump:
        print("\n".join(lines))
    failures += [f"no name: {control}" for control in unnamed]
    if not charts:
        failures.append("no diagram (chart) in the tree")
    if args.chart_says is not None and not any(args.chart_says in d for _, d in charts):
        failures.append(f"no diagram says '{args.chart_says}': {charts}")
    failures += check_named(named, args.field, args.text, args.window)
    if args.focused is not None:
        focus = focused(app)
        said = (focus.name or "").strip() if focus is not None else None
        if said != args.focused:
            failures.append(f"the focus is on {focus.getRoleName() if focus else 'nothing'} "
                            f"'{said}', not on '{args.focused}'")
    if failures:
        print("FAIL:\n  " + "\n  ".join(failures))
        sys.exit(1)
    print(f"ok: {len(lines)} accessible objects, every control named; diagram {charts}")


if __name__ == "__main__":
    main()
