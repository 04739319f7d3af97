#!/usr/bin/env bash
# Runs the real zechwert-calc: exit statuses, standard output and error, a
# picture drawn without a desktop, and a settings folder that stays empty.
set -uo pipefail

tool=$1
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
mkdir -p "$work/config" "$work/home"

failures=0
fail() {
  echo "FAIL: $*" >&2
  failures=$((failures + 1))
}

# No desktop and no platform chosen, as in a script on a server.
calc() {
  env -u QT_QPA_PLATFORM -u DISPLAY -u WAYLAND_DISPLAY \
    HOME="$work/home" XDG_CONFIG_HOME="$work/config" "$tool" "$@" \
    >"$work/out" 2>"$work/err"
}

expect_status() {
  local expected=$1 actual=$2 what=$3
  [ "$actual" -eq "$expected" ] || fail "$what: exit status $actual, expected $expected ($(cat "$work/err"))"
}

calc --kg 80 --drink 0/0,5/5
expect_status 0 $? "estimate"
[ "$(wc -l <"$work/out")" -eq 97 ] || fail "estimate: not 97 lines"
[ "$(sed -n 3p "$work/out")" = "13:00  0,25" ] || fail "estimate: slot 2 is '$(sed -n 3p "$work/out")'"
[ ! -s "$work/err" ] || fail "estimate: unexpected error output"

calc --help
expect_status 0 $? "--help"
grep -q '^Aufruf: zechwert-calc' "$work/out" || fail "--help: no usage text"

calc --kg 300
expect_status 2 $? "bad weight"
[ ! -s "$work/out" ] || fail "bad weight: standard output not empty"
grep -q -- "--kg '300'" "$work/err" || fail "bad weight: message does not name the argument"

calc --png "$work/diagramm.png" --drink 0/0,5/5
expect_status 0 $? "picture"
magic=$(od -An -tx1 -N8 "$work/diagramm.png" | tr -d ' \n')
[ "$magic" = "89504e470d0a1a0a" ] || fail "picture: not a PNG file"
read -r -a ihdr <<<"$(od -An -tu1 -j16 -N8 "$work/diagramm.png")"
width=$(((ihdr[0] << 24) | (ihdr[1] << 16) | (ihdr[2] << 8) | ihdr[3]))
height=$(((ihdr[4] << 24) | (ihdr[5] << 16) | (ihdr[6] << 8) | ihdr[7]))
[ "${width}x${height}" = "434x170" ] || fail "picture: size ${width}x${height}"

# Qt is not handed the arguments: a picture named like a Qt option is a file.
(cd "$work" && calc --png -platform --json)
expect_status 0 $? "picture named like a Qt option"
[ -s "$work/-platform" ] || fail "picture named like a Qt option: not written"

calc --png "$work/fehlt/diagramm.png"
expect_status 2 $? "unwritable picture"
[ ! -e "$work/fehlt" ] || fail "unwritable picture: folder created"

env -u QT_QPA_PLATFORM HOME="$work/home" XDG_CONFIG_HOME="$work/config" \
  "$tool" --drink 0/0,5/5 >/dev/full 2>"$work/err"
expect_status 1 $? "full output"
grep -q Ausgabe "$work/err" || fail "full output: no message"

# A platform the user chose is kept, even one that does not exist.
env -u DISPLAY QT_QPA_PLATFORM=keinplugin HOME="$work/home" XDG_CONFIG_HOME="$work/config" \
  "$tool" --png "$work/anders.png" >"$work/out" 2>"$work/err"
[ $? -ne 0 ] || fail "chosen platform: ignored"
grep -q keinplugin "$work/err" || fail "chosen platform: not the one asked for"

written=$(find "$work/config" "$work/home" -mindepth 1)
[ -z "$written" ] || fail "settings folders were written: $written"

if [ "$failures" -ne 0 ]; then
  echo "$failures check(s) failed" >&2
  exit 1
fi
echo "all zechwert-calc checks passed"
