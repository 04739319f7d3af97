#!/usr/bin/env bash
# SPDX-License-Identifier: GPL-3.0-or-later
# The session around the program: racing starts leave one copy whatever the
# runtime folder is, and SIGTERM or SIGHUP end it with its settings saved.
# Usage: e2e_session.sh PROGRAM_FOLDER
set -euo pipefail

program=$(cd "$1" && pwd)/zechwert
work=$(mktemp -d)

# shellcheck source=lib.sh
source "$(dirname "$0")/lib.sh"
start_xvfb 1024x768x24
start_session_bus

alive_count() {
    local count=0 pid
    for pid in "$@"; do
        if any_alive "$pid"; then count=$((count + 1)); fi
    done
    echo "$count"
}

# Twenty starts at once into a fresh setup; exactly one may stay.
race() {
    local setup=$1 round started=() pid
    rm -rf "$XDG_CONFIG_HOME" "$XDG_CACHE_HOME" "$TMPDIR" "$work/run"
    mkdir -p "$XDG_CONFIG_HOME" "$XDG_CACHE_HOME" "$TMPDIR"
    case $setup in
    present) mkdir -m 700 "$work/run" ;;
    missing | unset) ;;
    esac
    for round in $(seq 20); do
        if [ "$setup" = unset ]; then
            env -u XDG_RUNTIME_DIR "$program" ns >/dev/null 2>&1 &
        else
            XDG_RUNTIME_DIR=$work/run "$program" ns >/dev/null 2>&1 &
        fi
        started+=($!)
        pids+=($!)
    done
    # The others end once they have found the first; the one that stays
    # shows its window.
    wait_until 60 "runtime folder $setup: after 20 racing starts more than one copy keeps \
running, or the one left shows no main window" one_copy_shown "$setup" "${started[@]}"
    local alive
    alive=$(alive_count "${started[@]}")
    end_processes "${started[@]}"
    wait_until_gone '^Zechwert$' # not to be taken for the next round's
    [ "$alive" -eq 1 ] || fail "runtime folder $setup: $alive copies run after 20 racing starts"
    echo "ok: runtime folder $setup: one of 20 racing starts runs"
}

one_copy_shown() { # setup, the started ids
    local setup=$1 alive
    shift
    alive=$(alive_count "$@")
    [ "$alive" -ne 0 ] || fail "runtime folder $setup: no copy runs after 20 racing starts"
    [ "$alive" -eq 1 ] && [ "$(count_windows '^Zechwert$')" -eq 1 ]
}

for setup in missing present unset; do
    race "$setup"
done

# The first run's own save is the only one that writes the settings key.
for signal in TERM HUP; do
    rm -rf "$XDG_CONFIG_HOME" "$work/run"
    mkdir -m 700 "$work/run"
    store=$XDG_CONFIG_HOME/zechwert/registry.json
    XDG_RUNTIME_DIR=$work/run "$program" ns >"$work/program.log" 2>&1 &
    pid=$!
    pids+=("$pid")
    wait_for_window '^Zechwert$' "$(now_ms)" 10000 >/dev/null
    grep -q '"Settings"' "$store" && fail "settings saved before the end"
    kill -"$signal" "$pid"
    status=0
    wait_until 30 "SIG$signal did not end the program" ended "$pid"
    wait "$pid" || status=$?
    [ "$status" -eq 0 ] || fail "SIG$signal ended the program with status $status"
    grep -q '"DiagKg"' "$store" || fail "SIG$signal lost the settings: $(cat "$store")"
    echo "ok: SIG$signal saves the settings and ends with status 0"
done
