#!/usr/bin/env bash
# SPDX-License-Identifier: GPL-3.0-or-later
# Under openbox: a first start shows both windows side by side on the screen,
# and a second start, which ends at once without a window of its own, brings
# back the running copy's minimised main window, with the diagram window,
# and makes the main window the active one, where the user types. A copy
# that was killed leaves its socket behind; the next start takes it over.
# Usage: e2e_raise.sh PROGRAM_FOLDER
set -euo pipefail

program=$(cd "$1" && pwd)/zechwert
work=$(mktemp -d)
# shellcheck source=lib.sh
source "$(dirname "$0")/lib.sh"
start_xvfb 1024x768x24
start_session_bus

start_openbox

# The outer frame as "left top right bottom", decoration included.
frame_of() {
    local x y w h l r t b extents
    read -r x y w h < <(placement "$1")
    extents=$(xprop -id "$1" _NET_FRAME_EXTENTS | sed -n 's/.*= //p' | tr -d ,)
    read -r l r t b <<<"${extents:-0 0 0 0}"
    echo $((x - l)) $((y - t)) $((x + w + r)) $((y + h + b))
}

is_minimised() { xprop -id "$1" _NET_WM_STATE | grep -q _NET_WM_STATE_HIDDEN; }

start_first() {
    "$program" ns >>"$work/program.log" 2>&1 &
    first_pid=$!
    pids+=("$first_pid")
    local t0
    t0=$(now_ms)
    wait_for_window '^Zechwert$' "$t0" 10000 >/dev/null
    wait_for_window '^Trinkdiagramm$' "$t0" 10000 >/dev/null
    main=$(window_of '^Zechwert$')
    diag=$(window_of '^Trinkdiagramm$')
}

# A second start that must end at once with status 0 and show nothing.
start_second() {
    local t0 status=0
    t0=$(now_ms)
    timeout 5 "$program" ns >>"$work/program.log" 2>&1 || status=$?
    [ "$status" -eq 0 ] || fail "the second start ended with status $status"
    echo "second start took $(($(now_ms) - t0)) ms"
    [ "$(count_windows '^Zechwert$')" -eq 1 ] || fail "a second main window appeared"
}

is_restored() { ! is_minimised "$1" && xwininfo -id "$1" | grep -q IsViewable; }

wait_restored() { wait_until 30 "window $1 is still minimised" is_restored "$1"; }

is_active() { [ "$(xdotool getactivewindow 2>/dev/null)" = "$1" ]; }

minimise() {
    xdotool windowminimize --sync "$1"
    wait_until 30 "window $1 did not minimise" is_minimised "$1"
}

# Both frames on the screen, side by side, after a first start.
check_first_placement() {
    local ml mt mr mb dl dt dr db
    sleep 2.5 # the decoration is followed for two seconds after showing
    read -r ml mt mr mb <<<"$(frame_of "$main")"
    read -r dl dt dr db <<<"$(frame_of "$diag")"
    echo "first start$1: main $ml,$mt-$mr,$mb diagram $dl,$dt-$dr,$db"
    for edge in "$ml" "$mt" "$dl" "$dt"; do [ "$edge" -ge 0 ] || fail "a window is off the screen"; done
    [ "$mr" -le 1024 ] && [ "$dr" -le 1024 ] && [ "$mb" -le 768 ] && [ "$db" -le 768 ] ||
        fail "a window is off the screen"
    [ "$dt" -ge "$mb" ] || [ "$dl" -ge "$mr" ] || fail "the windows overlap$1"
}

start_first
check_first_placement ""

minimise "$main"
start_second
wait_restored "$main"
echo "ok: the second start brought back the minimised main window"
wait_until 30 "the main window is not the active one after the raise" is_active "$main"
echo "ok: the raise made the main window the active one"
wait_restored "$diag"
echo "ok: the diagram window came back with it"

kill -9 "$first_pid"
wait "$first_pid" 2>/dev/null || true
wait_until_gone '^Zechwert$'
start_first
minimise "$main"
start_second
wait_restored "$main"
echo "ok: a start after a killed copy took over its socket"

# Qt rounds each frame to whole device pixels on its own at a fractional scale.
kill "$first_pid"
wait "$first_pid" 2>/dev/null || true
wait_until_gone '^Zechwert$'
export XDG_CONFIG_HOME=$work/config-scaled QT_SCALE_FACTOR=1.5
start_first
check_first_placement " at scale 1.5"
