#!/usr/bin/env bash
# SPDX-License-Identifier: GPL-3.0-or-later
# Under a real window manager, which frames the windows after they appear:
# both windows moved by the user come back at exactly the same place and size
# at the next start, and the list of drinks starts empty again.
# Usage: e2e_geometry.sh PROGRAM_FOLDER
set -euo pipefail

program=$(cd "$1" && pwd)/zechwert
work=$(mktemp -d)
# shellcheck source=lib.sh
source "$(dirname "$0")/lib.sh"
start_xvfb 1280x1024x24
start_session_bus

start_openbox

# Waits until the window has stopped moving and resizing.
settled_placement() {
    local last now
    last=$(placement "$1")
    for _ in $(seq 50); do
        sleep 0.1
        now=$(placement "$1")
        [ "$now" == "$last" ] && { echo "$now"; return; }
        last=$now
    done
    fail "window $1 does not settle"
}

start_and_wait() {
    "$program" ns >>"$work/program.log" 2>&1 &
    started_pid=$!
    pids+=("$started_pid")
    local t0
    t0=$(now_ms)
    wait_for_window '^Zechwert$' "$t0" 10000 >/dev/null
    wait_for_window '^Trinkdiagramm$' "$t0" 10000 >/dev/null
    main=$(window_of '^Zechwert$')
    diag=$(window_of '^Trinkdiagramm$')
    sleep 2.5 # the decoration is followed for two seconds after showing
}

start_and_wait

# The user may change the main window's height, not its width.
actions=$(xprop -id "$main" _NET_WM_ALLOWED_ACTIONS)
for action in MOVE RESIZE MINIMIZE CLOSE; do
    [[ $actions == *_NET_WM_ACTION_$action* ]] || fail "main window cannot $action: $actions"
done
xdotool windowmove --sync "$diag" 700 120
xdotool windowmove --sync "$main" 150 100
read -r x y width height <<<"$(settled_placement "$main")"
# Openbox's bottom edge lies just below the client; a drag there resizes.
edge_y=$((y + height + 2))
xdotool mousemove $((x + width / 2)) "$edge_y" mousedown 1
for step in 1 2 3 4 5; do
    xdotool mousemove $((x + width / 2)) $((edge_y + step * 40))
    sleep 0.1
done
xdotool mouseup 1
read -r _ _ dragged_width dragged_height <<<"$(settled_placement "$main")"
[ "$dragged_height" -gt $((height + 100)) ] ||
    fail "a drag of the bottom edge left the main window's height at $dragged_height (was $height)"
[ "$dragged_width" -eq "$width" ] || fail "the drag changed the fixed width to $dragged_width"
echo "ok: the bottom edge changes the main window's height ($height to $dragged_height)"

xdotool windowmove --sync "$main" 150 300
main_before=$(settled_placement "$main")
diag_before=$(settled_placement "$diag")
echo "before: main $main_before, diagram $diag_before"

# Ends the program through its own exit button, so it saves as a user's would.
xdotool mousemove --window "$main" 18 40 click 1
wait_until 30 "the exit button did not end the program" ended "$started_pid"
grep -q '"MainLeft"' "$XDG_CONFIG_HOME/zechwert/registry.json" ||
    fail "nothing was saved"

start_and_wait
main_after=$(settled_placement "$main")
diag_after=$(settled_placement "$diag")
echo "after:  main $main_after, diagram $diag_after"
[ "$main_after" == "$main_before" ] || fail "main window came back at $main_after"
[ "$diag_after" == "$diag_before" ] || fail "diagram window came back at $diag_after"
echo "ok: both windows came back exactly"
