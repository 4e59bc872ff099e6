#!/usr/bin/python3
# Reads a running program's windows as a screen reader does, through AT-SPI:
# waits until an accessible of the given name is showing in the program of
# the given pid, then prints every showing accessible of its windows, one a
# line: ROLE<TAB>NAME, and for a table its column count.
#   accessible_tree.py PID NAME SECONDS
# Exits 1 when the program or the name did not show within SECONDS.
import sys
import time

import pyatspi


def walk(node, lines, depth=0):
    # Far deeper than a window nests; a cycle in a broken tree cannot hang.
    if node is None or depth > 40:
        return
    try:
        showing = node.getState().contains(pyatspi.STATE_SHOWING)
        role = node.getRoleName()
        name = node.name or ""
    except Exception:
        return
    if not showing and depth > 1:
        return
    line = f"{role}\t{name}"
    if role == "table":
        line += f"\tcolumns={node.queryTable().nColumns}"
    lines.append(line)
    # Tables' cells are many and told apart by their columns already.
    if role == "table":
        return
    for child in node:
        walk(child, lines, depth + 1)


def application(pid):
    for app in pyatspi.Registry.getDesktop(0):
        try:
            if app is not None and app.get_process_id() == pid:
                return app
        except Exception:
            continue
    return None


def main():
    pid, wanted, seconds = int(sys.argv[1]), sys.argv[2], float(sys.argv[3])
    deadline = time.monotonic() + seconds
    lines = []
    while time.monotonic() < deadline:
        app = application(pid)
        if app is not None:
            # Read afresh each round: the window changes between the rounds.
            app.clear_cache()
            lines = []
            walk(app, lines)
            if any(line.split("\t")[1] == wanted for line in lines[1:]):
                print("\n".join(lines))
                return 0
        time.sleep(0.1)
    print("\n".join(lines))
    print(f"no accessible named '{wanted}' showed within {seconds}s", file=sys.stderr)
    return 1


sys.exit(main())
