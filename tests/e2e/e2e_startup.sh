#!/usr/bin/env bash
# SPDX-License-Identifier: GPL-3.0-or-later
# Starts the real program on its own X server, as a user would: the "ns"
# switch, the single instance, a killed first copy, a renamed copy and the
# splash screen.
# Usage: e2e_startup.sh PROGRAM_FOLDER [SCREENSHOT_FOLDER]
set -euo pipefail

bindir=$(cd "$1" && pwd)
program=$bindir/zechwert
artwork=$(cd "$(dirname "$0")/../../data" && pwd)/splash.png
work=$(mktemp -d)
shots=${2:-$work}
mkdir -p "$shots"

# shellcheck source=lib.sh
source "$(dirname "$0")/lib.sh"
start_xvfb 1024x768x24
start_session_bus

pixel() { convert "$1" -format "%[fx:int(255*p{$2}.r)],%[fx:int(255*p{$2}.g)],%[fx:int(255*p{$2}.b)]" info:; }

start_program() { # file, arguments...; sets started_pid
    "$@" >"$work/program.log" 2>&1 &
    started_pid=$!
    pids+=("$started_pid")
}

stop_program() {
    kill -9 "$1" 2>/dev/null || true
    wait "$1" 2>/dev/null || true
    wait_until_gone '^Zechwert$'
}

# A second start must end at once with status 0 and show nothing.
expect_refused() {
    local before start status=0 took
    before=$(count_windows '.')
    start=$(now_ms)
    timeout 5 "$@" >"$work/second.log" 2>&1 || status=$?
    took=$(($(now_ms) - start))
    [ "$status" -eq 0 ] || fail "second start of $1 ended with status $status"
    [ "$took" -lt 1000 ] || fail "second start of $1 took $took ms"
    sleep 0.3
    [ "$(count_windows '.')" -eq "$before" ] || fail "second start of $1 opened a window"
    [ ! -s "$work/second.log" ] || fail "second start of $1 wrote: $(cat "$work/second.log")"
    echo "ok: second start of $(basename "$1") refused in $took ms"
}

echo "== with ns: both windows at once, no splash"
t0=$(now_ms)
start_program "$program" ns
first=$started_pid
main_ms=$(wait_for_window '^Zechwert$' "$t0" 10000)
wait_for_window '^Trinkdiagramm$' "$t0" 10000 >/dev/null
[ "$main_ms" -lt 2000 ] || fail "main window took $main_ms ms with ns"
[ "$(count_windows '^Zechwert \(Start\)$')" -eq 0 ] || fail "splash shown despite ns"
echo "ok: main window after $main_ms ms"

echo "== second start while the first runs"
expect_refused "$program" ns
expect_refused "$program"
mkdir "$work/bin"
cp "$program" "$work/bin/zECHWERT" # the same name but for letter case
expect_refused "$work/bin/zECHWERT" ns

echo "== a copy under another name is not stopped"
cp "$program" "$work/bin/Zechwert2"
start_program "$work/bin/Zechwert2" ns
copy=$started_pid
t1=$(now_ms)
while [ "$(count_windows '^Zechwert$')" -lt 2 ]; do
    [ $(($(now_ms) - t1)) -lt 10000 ] || fail "the renamed copy shows no main window"
    sleep 0.05
done
kill -9 "$copy"
wait "$copy" 2>/dev/null || true
echo "ok: renamed copy ran beside the first"

echo "== after kill -9 of the first copy a new start works"
stop_program "$first"
t2=$(now_ms)
start_program "$program" ns
wait_for_window '^Zechwert$' "$t2" 10000 >/dev/null
wait_for_window '^Trinkdiagramm$' "$t2" 10000 >/dev/null
stop_program "$started_pid"
echo "ok: started again"

echo "== without ns: splash first, windows after 2.5 s"
# Something under the splash screen, to see that it shows through.
convert -size 1024x768 gradient:'#7fb2e5'-'#e8d9a8' "$work/backdrop.png"
display -geometry +0+0 -title backdrop "$work/backdrop.png" &
pids+=($!)
wait_for_window '^backdrop' "$(now_ms)" 10000 >/dev/null
# Shown, the picture may differ from its file by a step of rounding.
backdrop_painted() {
    import -window root "$work/before.png"
    local spot shown wanted i
    for spot in 512,377 613,542 403,222; do
        IFS=, read -ra shown <<<"$(pixel "$work/before.png" $spot)"
        IFS=, read -ra wanted <<<"$(pixel "$work/backdrop.png" $spot)"
        for i in 0 1 2; do
            [ "${shown[i]}" -ge $((wanted[i] - 2)) ] && [ "${shown[i]}" -le $((wanted[i] + 2)) ] ||
                return 1
        done
    done
}
wait_until 30 "the backdrop does not show on the screen" backdrop_painted
t3=$(now_ms)
start_program "$program"
splash_ms=$(wait_for_window '^Zechwert \(Start\)$' "$t3" 3000)
splash=$(xdotool search --onlyvisible --name '^Zechwert$' | while read -r id; do
    xprop -id "$id" _NET_WM_WINDOW_TYPE | grep -q SPLASH && echo "$id"
done | head -n1)
geometry=$(xdotool getwindowgeometry "$splash" | tr -s ' ' | tr '\n' ' ')
[[ $geometry == *"Position: 403,222 "* && $geometry == *"Geometry: 218x324"* ]] ||
    fail "splash not 218x324 in the screen's centre: $geometry"
[ "$(count_windows '^Zechwert$')" -eq 0 ] || fail "main window shown during the splash"
import -window root "$shots/e2e_startup_splash.png"
[ "$(pixel "$shots/e2e_startup_splash.png" 512,377)" = "$(pixel "$artwork" 109,155)" ] ||
    fail "the artwork is not on the screen during the wait"
for spot in 613,542 403,222; do # beside the copyright line; the picture's rounded corner
    [ "$(pixel "$shots/e2e_startup_splash.png" $spot)" = "$(pixel "$work/before.png" $spot)" ] ||
        fail "the splash hides what lies under it at $spot"
done
main_ms=$(wait_for_window '^Zechwert$' "$t3" 10000)
[ "$main_ms" -ge 2500 ] || fail "main window after $main_ms ms, before the splash time"
[ $((main_ms - splash_ms)) -ge 2300 ] || fail "splash stood only $((main_ms - splash_ms)) ms"
wait_for_window '^Trinkdiagramm$' "$t3" 10000 >/dev/null
[ "$(count_windows '^Zechwert \(Start\)$')" -eq 0 ] || fail "splash still shown with the main window"
stop_program "$started_pid"
echo "ok: splash after $splash_ms ms, main window after $main_ms ms"

echo "== NS is not ns"
t4=$(now_ms)
start_program "$program" NS
wait_for_window '^Zechwert \(Start\)$' "$t4" 3000 >/dev/null
stop_program "$started_pid"
echo "ok: NS shows the splash"

echo "All start-up checks passed."
