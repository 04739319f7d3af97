#!/usr/bin/python3
# SPDX-License-Identifier: GPL-3.0-or-later
"""Reads the accessible tree of a running program over AT-SPI, as a screen
reader sees it, and fails when a control has no name.

Usage: atspi_names.py APPLICATION [--dump] [--chart-says TEXT]
"""
import argparse
import sys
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


def walk(node, depth, lines, unnamed, charts):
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
    if role == pyatspi.ROLE_TABLE:
        table = node.queryTable()
        headers = [table.getColumnDescription(c).strip() for c in range(table.nColumns)]
        lines.append(f"{'  ' * depth}  column headers {headers}")
        if not any(headers):
            unnamed.append(f"column headers of table '{name}'")
    for child in node:
        if child is not None and child.getRole() not in SKIPPED_CHILDREN:
            walk(child, depth + 1, lines, unnamed, charts)


def main():
    parser = argparse.ArgumentParser()
    parser.add_argument("application")
    parser.add_argument("--dump", action="store_true")
    parser.add_argument("--chart-says", default=None)
    args = parser.parse_args()

    app = find_application(args.application, 20)
    lines, unnamed, charts = [], [], []
    walk(app, 0, lines, unnamed, charts)
    if args.dump:
        print("\n".join(lines))
    failures = [f"no name: {control}" for control in unnamed]
    if not charts:
        failures.append("no diagram (chart) in the tree")
    if args.chart_says is not None and not any(args.chart_says in d for _, d in charts):
        failures.append(f"no diagram says '{args.chart_says}': {charts}")
    if failures:
        print("FAIL:\n  " + "\n  ".join(failures))
        sys.exit(1)
    print(f"ok: {len(lines)} accessible objects, every control named; diagram {charts}")


if __name__ == "__main__":
    main()
