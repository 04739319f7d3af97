#!/usr/bin/env bash
# SPDX-License-Identifier: GPL-3.0-or-later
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

# No desktop and no platform chosen, as in a script on a server. Caches go
# elsewhere: fontconfig writes one for the user where the system's is out of
# date, and a cache is no settings folder.
calc() {
  env -u QT_QPA_PLATFORM -u DISPLAY -u WAYLAND_DISPLAY \
    HOME="$work/home" XDG_CONFIG_HOME="$work/config" XDG_CACHE_HOME="$work/cache" "$tool" "$@" \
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

# Read back as a spreadsheet program would: semicolons, CR LF, UTF-8 without BOM.
drinks=(--start 22 --drink 1/0,5/5 --drink 23:30/0,2/40)
calc --csv "${drinks[@]}"
expect_status 0 $? "csv"
mv "$work/out" "$work/csv"
calc "${drinks[@]}"
python3 - "$work/csv" "$work/out" <<'PYTHON' || fail "csv: does not read back as the text output"
import csv, sys
raw = open(sys.argv[1], "rb").read()
assert not raw.startswith(b"\xef\xbb\xbf"), "BOM"
assert raw.count(b"\r\n") == raw.count(b"\n") == 98, "line ends"
with open(sys.argv[1], newline="", encoding="utf-8") as f:
    rows = list(csv.reader(f, delimiter=";", lineterminator="\r\n"))
assert rows[0] == ["Zeitschlitz", "Uhrzeit", "Promille"], rows[0]
text = open(sys.argv[2], encoding="utf-8").read().splitlines()
assert [f"{time}  {value}" for _, time, value in rows[1:]] == text, "values"
assert [int(slot) for slot, _, _ in rows[1:]] == list(range(97)), "slots"
assert any(value != "0,00" for _, _, value in rows[1:]), "no alcohol at all"
PYTHON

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

# Both outputs fail alike: status 1, the path and the reason, nothing left behind.
expect_write_failure() {
  local what=$1 reason=$2 file=$3
  for option in --png --pdf; do
    calc "$option" "$file.${option#--}"
    expect_status 1 $? "$what ($option)"
    grep -qF -- "$option '$file.${option#--}': die Datei kann nicht geschrieben werden: $reason" \
      "$work/err" || fail "$what ($option): message '$(cat "$work/err")'"
    ! grep -q -- --help "$work/err" || fail "$what ($option): usage hint for a write failure"
  done
  [ -z "$(find "$(dirname "$file")" -name '*zw-save*' 2>/dev/null)" ] ||
    fail "$what: a copy was left behind"
}
expect_write_failure "missing folder" "Datei oder Verzeichnis nicht gefunden" "$work/fehlt/diagramm"
[ ! -e "$work/fehlt" ] || fail "missing folder: folder created"

# As root, permissions would not stop the write: a read-only mount does.
mkdir "$work/readonly" "$work/small"
if [ "$(id -u)" -eq 0 ]; then
  if mount -t tmpfs -o ro,size=64k tmpfs "$work/readonly" 2>/dev/null; then
    expect_write_failure "read-only folder" "Das Dateisystem ist nur lesbar" "$work/readonly/bild"
    umount "$work/readonly"
  else
    echo "SKIP: read-only folder (no mount allowed)"
  fi
else
  chmod 555 "$work/readonly"
  expect_write_failure "read-only folder" "Keine Berechtigung" "$work/readonly/bild"
fi
if mount -t tmpfs -o size=16k tmpfs "$work/small" 2>/dev/null; then
  echo old >"$work/small/voll.png"
  head -c 12k /dev/zero >"$work/small/filler"
  expect_write_failure "full disk" "Kein Speicherplatz auf dem Gerät" "$work/small/voll"
  [ "$(cat "$work/small/voll.png")" = old ] || fail "full disk: the old picture was not kept"
  umount "$work/small"
else
  echo "SKIP: full disk (no tmpfs mount allowed)"
fi

env -u QT_QPA_PLATFORM HOME="$work/home" XDG_CONFIG_HOME="$work/config" \
  "$tool" --drink 0/0,5/5 >/dev/full 2>"$work/err"
expect_status 1 $? "full output"
grep -q Ausgabe "$work/err" || fail "full output: no message"

# The drawing needs no desktop: a platform in the environment that cannot
# start, or none that exists, does not stop it.
for platform in xcb keinplugin; do
  rm -f "$work/anders.png" "$work/anders.pdf"
  env -u DISPLAY -u WAYLAND_DISPLAY QT_QPA_PLATFORM=$platform HOME="$work/home" \
    XDG_CONFIG_HOME="$work/config" XDG_CACHE_HOME="$work/cache" \
    "$tool" --png "$work/anders.png" --pdf "$work/anders.pdf" >"$work/out" 2>"$work/err"
  expect_status 0 $? "platform $platform"
  [ -s "$work/anders.png" ] && [ -s "$work/anders.pdf" ] || fail "platform $platform: not written"
done

# The drawing program is looked for beside the program only: a copy alone
# finds none, neither the one in PATH nor the one in the current folder.
mkdir "$work/alone" "$work/path" "$work/here"
cp "$tool" "$work/alone/zechwert-calc"
cat >"$work/stand-in" <<SCRIPT
#!/bin/sh
printf '%s\n' "\$@" >"$work/handed"
exit 7
SCRIPT
chmod +x "$work/stand-in"
cp "$work/stand-in" "$work/path/zechwert-calc-draw"
cp "$work/stand-in" "$work/here/zechwert-calc-draw"
alone() {
  (cd "$work/here" && env -u QT_QPA_PLATFORM PATH="$work/path:$PATH" HOME="$work/home" \
    XDG_CONFIG_HOME="$work/config" XDG_CACHE_HOME="$work/cache" "$work/alone/zechwert-calc" "$@" \
    >"$work/out" 2>"$work/err")
}
alone --png "$work/alone.png"
expect_status 1 $? "no drawing program"
grep -q "^zechwert-calc: Das Zeichenprogramm zechwert-calc-draw fehlt (gesucht: $work/alone/" \
  "$work/err" || fail "no drawing program: message '$(cat "$work/err")'"
[ ! -e "$work/handed" ] || fail "no drawing program: one from PATH or the current folder ran"
[ ! -e "$work/alone.png" ] || fail "no drawing program: a picture was written"
alone --drink 0/0,5/5
expect_status 0 $? "text without drawing program"
[ "$(wc -l <"$work/out")" -eq 97 ] || fail "text without drawing program: not 97 lines"

# With SOURCE_DATE_EPOCH, two pages of one input are the same bytes.
for run in 1 2; do
  SOURCE_DATE_EPOCH=1700000000 calc --kg 80 --drink 0/0,5/5 --pdf "$work/seite-$run.pdf"
  expect_status 0 $? "page $run with SOURCE_DATE_EPOCH"
  sleep 1
done
cmp -s "$work/seite-1.pdf" "$work/seite-2.pdf" || fail "two pages with SOURCE_DATE_EPOCH differ"
grep -aq '/CreationDate (D:20231114221320' "$work/seite-1.pdf" ||
  fail "page with SOURCE_DATE_EPOCH: not its creation date"

# Beside the program it takes over the process with the whole command line.
mv "$work/here/zechwert-calc-draw" "$work/alone/"
alone --kg 80 --pdf "$work/seite mit Leerzeichen.pdf" --drink "0/0,5/5/Bier vom Fass"
expect_status 7 $? "drawing program"
printf '%s\n' --kg 80 --pdf "$work/seite mit Leerzeichen.pdf" --drink "0/0,5/5/Bier vom Fass" |
  cmp -s - "$work/handed" || fail "drawing program: handed '$(cat "$work/handed")'"

# An evening through a pipe: written to standard output, read from standard input.
calc --kg 80 --drink 20:00/0,5/5/Bier --save-abend -
expect_status 0 $? "evening to standard output"
mv "$work/out" "$work/abend"
grep -q '"format": "zechwert-abend"' "$work/abend" || fail "evening to standard output: no evening"
calc --abend - <"$work/abend"
expect_status 0 $? "evening from standard input"
mv "$work/out" "$work/from-pipe"
calc --kg 80 --drink 20:00/0,5/5
cmp -s "$work/out" "$work/from-pipe" || fail "evening from standard input: another curve"
# The drawing program reads it in the tool's place.
calc --abend - --pdf - <"$work/abend"
expect_status 0 $? "page of an evening from standard input"
[ "$(head -c 5 "$work/out")" = "%PDF-" ] || fail "page to standard output: no PDF"

written=$(find "$work/config" "$work/home" -mindepth 1)
[ -z "$written" ] || fail "settings folders were written: $written"

# A stored limit with a comma reads alike whatever locale names the
# separator, also one the C library does not have here.
mkdir -p "$work/stored/zechwert"
cat >"$work/stored/zechwert/registry.json" <<'JSON'
{"keys": {"Software": {"keys": {"Norwin": {"keys": {"Zechwert": {"keys": {"Settings": {"keys": {},
  "values": [{"name": "DiagLineAt", "type": "text", "data": "0,5"}]}}, "values": []}}, "values": []}},
  "values": []}}, "values": []}
JSON
calc --json --limit 0,5 --drink 0/1/5
mv "$work/out" "$work/limit-asked"
for locale in C.UTF-8 de_DE.UTF-8 en_US.UTF-8 xx_YY; do
  env -u LC_ALL -u LC_NUMERIC LANG="$locale" HOME="$work/home" XDG_CONFIG_HOME="$work/stored" \
    "$tool" --json --drink 0/1/5 >"$work/limit-stored" 2>"$work/err"
  expect_status 0 $? "stored limit under $locale"
  [ ! -s "$work/err" ] || fail "stored limit under $locale: $(cat "$work/err")"
  cmp -s "$work/limit-asked" "$work/limit-stored" || fail "stored limit under $locale: not 0,5"
done

if [ "$failures" -ne 0 ]; then
  echo "$failures check(s) failed" >&2
  exit 1
fi
echo "all zechwert-calc checks passed"
