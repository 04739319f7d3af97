#!/usr/bin/env bash
# SPDX-License-Identifier: GPL-3.0-or-later
# On a small screen under a real window manager, zooming the diagram with
# the keyboard keeps its whole window, frame included, on the screen.
# Usage: e2e_zoom.sh PROGRAM_FOLDER
set -euo pipefail

program=$(cd "$1" && pwd)/zechwert
work=$(mktemp -d)
# shellcheck source=lib.sh
source "$(dirname "$0")/lib.sh"
start_xvfb 1024x768x24
start_session_bus
start_openbox

"$program" ns >"$work/program.log" 2>&1 &
pids+=($!)
wait_for_window '^Trinkdiagramm$' "$(now_ms)" 10000 >/dev/null
diag=$(window_of '^Trinkdiagramm$')
sleep 2.5 # the decoration is followed for two seconds after showing

# "x y width height" of the frame: the client and the decoration around it.
frame_of() {
    local x y width height left right top bottom
    read -r x y width height <<<"$(placement "$1")"
    IFS=', ' read -r left right top bottom <<<"$(xprop -id "$1" _NET_FRAME_EXTENTS | cut -d= -f2)"
    echo $((x - left)) $((y - top)) $((width + left + right)) $((height + top + bottom))
}

on_screen() {
    local x y width height
    read -r x y width height <<<"$(frame_of "$diag")"
    [ "$x" -ge 0 ] && [ "$y" -ge 0 ] && [ $((x + width)) -le 1024 ] && [ $((y + height)) -le 768 ]
}

read -r _ _ width _ <<<"$(placement "$diag")"
for step in 1 2 3; do
    xdotool windowactivate --sync "$diag"
    xdotool key --window "$diag" ctrl+plus
    wait_until 10 "zoom step $step did not change the diagram window" \
        test "$(placement "$diag" | cut -d' ' -f3)" -gt "$width"
    read -r _ _ width _ <<<"$(placement "$diag")"
    sleep 0.5
    on_screen || fail "after zoom step $step the diagram window lies at $(frame_of "$diag")"
done
echo "ok: three zoom steps leave the diagram window on the screen at $(frame_of "$diag")"
