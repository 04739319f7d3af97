#!/usr/bin/env bash
# SPDX-License-Identifier: GPL-3.0-or-later
# Runs the real zechwert with --help, -h and --version: each prints its text and
# ends at once, with no window, no lock file and no settings file.
set -uo pipefail

program=$1
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
mkdir -p "$work/run" "$work/config" "$work/cache" "$work/home"
chmod 700 "$work/run"

failures=0
fail() {
  echo "FAIL: $*" >&2
  failures=$((failures + 1))
}

# A splash screen alone would take 2.5 s, so the time limit shows one.
run() {
  local platform=$1
  shift
  env -u DISPLAY -u WAYLAND_DISPLAY QT_QPA_PLATFORM="$platform" XDG_RUNTIME_DIR="$work/run" \
    XDG_CONFIG_HOME="$work/config" XDG_CACHE_HOME="$work/cache" HOME="$work/home" \
    timeout 2 "$program" "$@" >"$work/out" 2>"$work/err"
}

for option in --help -h; do
  run offscreen "$option"
  status=$?
  [ "$status" -eq 0 ] || fail "$option: exit status $status ($(cat "$work/err"))"
  [ "$(head -n 1 "$work/out")" = "Aufruf: zechwert [ns] [DATEI]" ] || fail "$option: no usage text"
  [ ! -s "$work/err" ] || fail "$option: error output: $(cat "$work/err")"
done

# Qt would abort on a platform plugin that does not exist, had it started.
run keinplugin ns --version
status=$?
[ "$status" -eq 0 ] || fail "--version: exit status $status ($(cat "$work/err"))"
[ "$(sed -n 1p "$work/out")" = "zechwert 2.02" ] || fail "--version: first line '$(sed -n 1p "$work/out")'"
sed -n 2p "$work/out" | grep -q '^© [0-9]\{4\} ' || fail "--version: no copyright line"

env -u DISPLAY QT_QPA_PLATFORM=offscreen XDG_RUNTIME_DIR="$work/run" timeout 2 "$program" --help \
  >/dev/full 2>/dev/null
status=$?
[ "$status" -eq 1 ] || fail "--help to a full disk: exit status $status"

written=$(find "$work/run" "$work/config" "$work/cache" "$work/home" -mindepth 1)
[ -z "$written" ] || fail "files were written: $written"

if [ "$failures" -ne 0 ]; then
  echo "$failures check(s) failed" >&2
  exit 1
fi
echo "all zechwert --help and --version checks passed"
