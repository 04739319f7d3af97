#!/usr/bin/env bash
# SPDX-License-Identifier: GPL-3.0-or-later
# In a Wayland session, under weston's headless backend with its X server:
# the program takes XWayland by itself, where it can place its windows,
# shows them whole, and a second start ends at once without a second window. Forced onto native
# Wayland, which reports no window positions, it stores the positions it
# placed the windows at, not the 0, 0 that Qt reports there.
# Usage: e2e_wayland.sh PROGRAM_FOLDER
set -euo pipefail

program=$(cd "$1" && pwd)/zechwert
work=$(mktemp -d)
# shellcheck source=lib.sh
source "$(dirname "$0")/lib.sh"
unset QT_QPA_PLATFORM DISPLAY
start_session_bus

# Weston starts its X server for the first X client; the display it took is
# in its log before that.
start_weston() {
    export WAYLAND_DISPLAY=zechwert-e2e-$$ XDG_SESSION_TYPE=wayland
    # An X server makes the folder of its sockets when it is missing, as in
    # a fresh root's empty /tmp; weston does not (and weston 14 then crashes).
    [ -d /tmp/.X11-unix ] || mkdir -m 1777 /tmp/.X11-unix
    # Weston 12 renamed the renderer option.
    local renderer=--use-pixman
    [ "$(weston --version | sed 's/[^0-9]*\([0-9]*\).*/\1/')" -lt 12 ] || renderer=--renderer=pixman
    weston --backend=headless-backend.so "$renderer" --socket="$WAYLAND_DISPLAY" \
        --width=1024 --height=768 --xwayland --idle-time=0 --debug >"$work/weston.log" 2>&1 &
    pids+=("$!")
    wait_until 30 "weston started no X server" grep -q 'xserver listening on display' \
        "$work/weston.log"
    DISPLAY=$(sed -n 's/.*xserver listening on display \(:[0-9]*\).*/\1/p' "$work/weston.log")
    export DISPLAY
    wait_until 30 "weston has no socket" test -S "$XDG_RUNTIME_DIR/$WAYLAND_DISPLAY"
}

# Whether weston shows a top-level window of that title; native Wayland
# windows are not on the X server, so only weston's scene graph knows them.
weston_shows() { weston-debug scene-graph 2>/dev/null | grep -q "top-level window '$1'"; }

stored() { python3 - "$XDG_CONFIG_HOME/zechwert/registry.json" "$@" <<'PY'
import json, sys
def values(key):
    for value in key.get("values", []):
        yield value["name"], value["data"]
    for child in key.get("keys", {}).values():
        yield from values(child)
found = dict(values(json.load(open(sys.argv[1]))))
print(" ".join(found.get(name, "-") for name in sys.argv[2:]))
PY
}

start_program() {
    "$program" ns >>"$work/program.log" 2>&1 &
    program_pid=$!
    pids+=("$program_pid")
}

# Ends the program as a logout does, with its settings saved.
end_program() {
    kill -TERM "$program_pid"
    wait_until 30 "the program did not end" ended "$program_pid"
}

start_weston
echo "weston on $WAYLAND_DISPLAY, its X server on $DISPLAY"

start_program
t0=$(now_ms)
wait_for_window '^Zechwert$' "$t0" 20000 >/dev/null
wait_for_window '^Trinkdiagramm$' "$t0" 20000 >/dev/null
wait_until 30 "weston does not show the main window" weston_shows Zechwert
echo "ok: both windows are on XWayland"

# Weston draws shadows into the frames it gives X windows and names no frame
# extents; counted as decoration they would cut the windows. The clients
# keep at least what they have under openbox, which names its border.
client_size() { xwininfo -id "$(window_of "$1")" | awk '/Width:/ {w=$NF} /Height:/ {h=$NF} END {print w, h}'; }
check_not_cut() {
    local width height
    read -r width height <<<"$(client_size "$1")"
    echo "$1: client $width x $height"
    [ "$width" -ge "$2" ] && [ "$height" -ge "$3" ] || fail "the window '$1' is cut to $width x $height"
}
sleep 2.5 # the decoration is followed for two seconds after showing
check_not_cut '^Zechwert$' 491 194
check_not_cut '^Trinkdiagramm$' 440 249

status=0
timeout 5 "$program" ns >>"$work/program.log" 2>&1 || status=$?
[ "$status" -eq 0 ] || fail "the second start ended with status $status"
[ "$(count_windows '^Zechwert$')" -eq 1 ] || fail "a second main window appeared"
echo "ok: a second start ended at once"
end_program

rm -rf "$XDG_CONFIG_HOME/zechwert"
QT_QPA_PLATFORM=wayland start_program
wait_until 30 "no native Wayland window" weston_shows Zechwert
no_window '^Zechwert$' || fail "the forced native start is on the X server"
sleep 1
end_program
positions=$(stored MainLeft MainTop DiagLeft DiagTop)
echo "stored after native Wayland: $positions"
# Where a first start on this 1024x768 screen places the pair.
[ "$positions" == "265 276 290 491" ] || fail "native Wayland stored the positions $positions"
echo "ok: native Wayland kept the placed positions"
