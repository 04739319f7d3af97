#!/usr/bin/env bash
# SPDX-License-Identifier: GPL-3.0-or-later
# An evening file named on the command line opens at start, its name in the
# main window's title; a second start with another file ends at once and the
# running copy opens that one.
# Usage: e2e_evening.sh PROGRAM_FOLDER
set -euo pipefail

program=$(cd "$1" && pwd)/zechwert
work=$(mktemp -d)
# shellcheck source=lib.sh
source "$(dirname "$0")/lib.sh"
start_xvfb 1024x768x24
start_session_bus
start_openbox

write_evening() {
    cat >"$1" <<JSON
{"format": "zechwert-abend", "version": 1, "sex": "Frau", "weight": 60, "startHour": $2,
 "peakMinutes": 60, "limit": 0.5,
 "drinks": [{"slot": 2, "time": "$3", "name": "Sekt", "litres": 0.1, "strength": 11}]}
JSON
}
mkdir "$work/abende"
write_evening "$work/abende/samstag.zechwert" 18 19:00
write_evening "$work/abende/sonntag.zechwert" 12 13:00

cd "$work/abende"
"$program" ns samstag.zechwert >>"$work/program.log" 2>&1 &
pids+=("$!")
t0=$(now_ms)
wait_for_window '^samstag\.zechwert – Zechwert$' "$t0" 10000 >/dev/null
wait_for_window '^Trinkdiagramm$' "$t0" 10000 >/dev/null
echo "ok: the file named at start is open"

status=0
timeout 5 "$program" ns sonntag.zechwert >>"$work/program.log" 2>&1 || status=$?
[ "$status" -eq 0 ] || fail "the second start ended with status $status"
t0=$(now_ms)
wait_for_window '^sonntag\.zechwert – Zechwert$' "$t0" 10000 >/dev/null
[ "$(count_windows 'Zechwert$')" -eq 1 ] || fail "more than one main window"
echo "ok: the second start handed its file to the running copy"
