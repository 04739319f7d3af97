# SPDX-License-Identifier: GPL-3.0-or-later
# Shared by the end-to-end scripts: a private X server and session bus, the
# program's folders in a temporary place, and waiting for windows by their
# titles. Nothing is shared with another script, so they may run at once.
# The sourcing script sets $work (a temporary folder it owns).

pids=()
xvfb_pid=

# Whether one of the given processes still runs; an ended one waiting to be
# reaped does not count.
any_alive() {
    local pid stat
    for pid in "$@"; do
        stat=$(cat "/proc/$pid/stat" 2>/dev/null) || continue
        stat=${stat##*) } # the state follows the name in brackets
        [[ $stat == Z* ]] || return 0
    done
    return 1
}

ended() { ! any_alive "$@"; }

# A plain kill first, so that each can clean up (Xvfb removes its socket);
# -9 for whatever is still there after two seconds.
end_processes() {
    [ $# -gt 0 ] || return 0
    kill "$@" 2>/dev/null || true
    for _ in $(seq 20); do
        any_alive "$@" || break
        sleep 0.1
    done
    kill -9 "$@" 2>/dev/null || true
    wait "$@" 2>/dev/null || true
}

cleanup() {
    # The clients before their X server.
    end_processes "${pids[@]}"
    if [ -n "$xvfb_pid" ]; then end_processes "$xvfb_pid"; fi
    rm -rf "$work"
}
trap cleanup EXIT

fail() {
    echo "FAIL: $*" >&2
    if [ -s "$work/program.log" ]; then
        echo "--- the program's last output:" >&2
        cat "$work/program.log" >&2
    fi
    if [ -n "$xvfb_pid" ] && ! kill -0 "$xvfb_pid" 2>/dev/null; then
        echo "--- the X server has ended:" >&2
        cat "$work/xvfb.log" >&2
    fi
    if [ -s "$work/openbox.log" ]; then
        echo "--- openbox's output:" >&2
        cat "$work/openbox.log" >&2
    fi
    exit 1
}

# Everything the program keeps or locks stays in the temporary folder.
export XDG_CONFIG_HOME=$work/config XDG_CACHE_HOME=$work/cache TMPDIR=$work/tmp
export XDG_RUNTIME_DIR=$work/run
mkdir -p "$XDG_CONFIG_HOME" "$XDG_CACHE_HOME" "$TMPDIR"
mkdir -m 700 "$XDG_RUNTIME_DIR"
# A home that is a file, where nothing can be written, not even by root: as
# a package build's HOME=/nonexistent, and nothing may need it.
export HOME=$work/home
touch "$HOME"
export QT_QPA_PLATFORM=xcb
unset WAYLAND_DISPLAY

now_ms() { date +%s%3N; }

# Polls the command until it succeeds; fails with the message after the
# given seconds. The limits are generous: the scripts run side by side with
# others on a busy machine.
wait_until() {
    local seconds=$1 message=$2 end
    shift 2
    end=$(($(now_ms) + seconds * 1000))
    until "$@"; do
        [ "$(now_ms)" -lt "$end" ] || fail "$message (waited $seconds s)"
        sleep 0.05
    done
}

# Number of visible windows whose title matches the regular expression.
count_windows() {
    { window_names | grep -E -- "$1" || true; } | wc -l
}

# The splash screen carries the program's title too; its window type tells it
# apart. Titles "Zechwert" (the main window) and "Zechwert (Start)" (the
# splash) are what the scripts' patterns then match.
window_names() {
    local id type
    for id in $(xdotool search --onlyvisible --name '.' 2>/dev/null || true); do
        type=$(xprop -id "$id" _NET_WM_WINDOW_TYPE 2>/dev/null || true)
        if [[ $type == *_NET_WM_WINDOW_TYPE_SPLASH* ]]; then
            echo "$(xdotool getwindowname "$id") (Start)"
        else
            xdotool getwindowname "$id"
        fi
    done
}

# Waits until a window matching the title appears; prints the milliseconds
# since the given start.
window_of() { xdotool search --onlyvisible --name "$1" | head -n1; }

# Client position and size as the X server reports them: "x y width height".
placement() {
    xwininfo -id "$1" | awk '/Absolute upper-left X/ {x=$NF} /Absolute upper-left Y/ {y=$NF}
        /Width:/ {w=$NF} /Height:/ {h=$NF} END {print x, y, w, h}'
}

# Openbox, once it manages windows: a window mapped before that may stay
# unmanaged and unmapped. Its configuration is empty but valid: openbox's
# defaults, without the syntax error box that an unreadable one puts over
# the windows.
start_openbox() {
    printf '%s\n' '<?xml version="1.0" encoding="UTF-8"?>' \
        '<openbox_config xmlns="http://openbox.org/3.4/rc"/>' >"$work/openbox-rc.xml"
    openbox --config-file "$work/openbox-rc.xml" >"$work/openbox.log" 2>&1 &
    pids+=("$!")
    wait_until 30 "openbox did not start" openbox_manages
}

openbox_manages() { xprop -root _NET_SUPPORTING_WM_CHECK 2>/dev/null | grep -q 'window id'; }

wait_for_window() {
    local pattern=$1 start=$2 limit_ms=$3
    while [ "$(count_windows "$pattern")" -eq 0 ]; do
        [ $(($(now_ms) - start)) -lt "$limit_ms" ] || fail "no window '$pattern' after $limit_ms ms"
        sleep 0.02
    done
    echo $(($(now_ms) - start))
}

no_window() { [ "$(count_windows "$1")" -eq 0 ]; }

wait_until_gone() { wait_until 30 "window '$1' still there" no_window "$1"; }

# Starts a private X server on a free display; sets DISPLAY.
start_xvfb() {
    # Without -noreset the server resets when its last client ends, and a
    # program started right then finds no display.
    # The server writes the number it took, free and locked, when it is ready.
    Xvfb -displayfd 3 -screen 0 "$1" -nolisten tcp -noreset 3>"$work/display" 2>"$work/xvfb.log" &
    xvfb_pid=$!
    wait_until 30 "Xvfb did not start" test -s "$work/display"
    export DISPLAY=:$(head -n1 "$work/display")
}

# A session bus of our own, so that nothing reaches the user's desktop or
# another script's programs. It forks away; cleanup ends it by its id.
start_session_bus() {
    local bus
    mapfile -t bus < <(dbus-daemon --session --fork --print-address=1 --print-pid=1 2>"$work/bus.log")
    [ ${#bus[@]} -eq 2 ] || fail "no session bus: $(cat "$work/bus.log")"
    pids+=("${bus[1]}")
    export DBUS_SESSION_BUS_ADDRESS=${bus[0]}
}
