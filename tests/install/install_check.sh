#!/usr/bin/env bash
# SPDX-License-Identifier: GPL-3.0-or-later
# Installs the build tree into an empty prefix and checks the tree as a
# packager and a software centre would: both validators, every icon size, the
# man pages and the completion against the programs' own --help, and
# zechwert-calc drawing through its drawing program.
# install_check.sh BUILD_DIR APP_ID VERSION LIBEXECDIR ICON_SIZES...
set -uo pipefail

build=$1 id=$2 version=$3 libexec=$4
shift 4
sizes=("$@")
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
prefix=$work/prefix
share=$prefix/share

failures=0
fail() {
  echo "FAIL: $*" >&2
  failures=$((failures + 1))
}

if ! cmake --install "$build" --prefix "$prefix" >"$work/install.log" 2>&1; then
  cat "$work/install.log" >&2
  fail "cmake --install"
  exit 1
fi

desktop=$share/applications/$id.desktop
metainfo=$share/metainfo/$id.metainfo.xml
desktop-file-validate "$desktop" || fail "desktop-file-validate $desktop"
appstreamcli validate --pedantic --no-net --explain "$metainfo" || fail "appstreamcli validate $metainfo"

# One id for the desktop entry, the metainfo and the icon.
grep -qx "Icon=$id" "$desktop" || fail "desktop entry: icon is not $id"
grep -q "<id>$id</id>" "$metainfo" || fail "metainfo: id is not $id"
grep -q "<launchable type=\"desktop-id\">$id.desktop</launchable>" "$metainfo" ||
  fail "metainfo: launchable is not $id.desktop"
grep -q "<release version=\"$version\"" "$metainfo" || fail "metainfo: no release $version"
grep -qx 'Exec=zechwert ns' "$desktop" || fail "desktop entry: no action that starts with ns"
grep -qx 'Exec=zechwert %f' "$desktop" || fail "desktop entry: the program does not take a file"
grep -qx 'MimeType=application/x-zechwert-abend;' "$desktop" || fail "desktop entry: no MIME type"

# The evening's file type, as the desktop's database builds it from the package.
mime=$share/mime
[ -f "$mime/packages/$id.xml" ] || fail "MIME type not installed"
XDG_DATA_HOME=$share update-mime-database "$mime" 2>"$work/mime" && [ ! -s "$work/mime" ] || fail "MIME type: $(cat "$work/mime")"
grep -q '^application/x-zechwert-abend:\*\.zechwert$' "$mime/globs" 2>/dev/null ||
  fail "MIME type: no glob *.zechwert"

png_size() {
  local -a ihdr
  [ "$(od -An -tx1 -N8 "$1" | tr -d ' \n')" = "89504e470d0a1a0a" ] || return 1
  read -r -a ihdr <<<"$(od -An -tu1 -j16 -N8 "$1")"
  echo "$(((ihdr[0] << 24) | (ihdr[1] << 16) | (ihdr[2] << 8) | ihdr[3]))x$(((ihdr[4] << 24) | (ihdr[5] << 16) | (ihdr[6] << 8) | ihdr[7]))"
}
icons=$share/icons/hicolor
for size in "${sizes[@]}"; do
  icon=$icons/${size}x${size}/apps/$id.png
  [ -f "$icon" ] || { fail "icon $size: missing"; continue; }
  actual=$(png_size "$icon") || { fail "icon $size: not a PNG"; continue; }
  [ "$actual" = "${size}x${size}" ] || fail "icon $size: is $actual"
done
grep -q '<svg' "$icons/scalable/apps/$id.svg" 2>/dev/null || fail "scalable icon missing"

for program in zechwert zechwert-calc; do
  [ -x "$prefix/bin/$program" ] || fail "$program not installed"
  QT_QPA_PLATFORM=offscreen "$prefix/bin/$program" --version >"$work/version" 2>&1
  [ "$(sed -n 1p "$work/version")" = "$program $version" ] ||
    fail "$program --version: '$(sed -n 1p "$work/version")'"
  sed -n 2p "$work/version" | grep -q '^© [0-9]\{4\} ' || fail "$program --version: no copyright line"
done

# The drawing program lies in the installation's program folder, not in
# PATH, and the installed zechwert-calc finds it from its own folder.
[ -x "$prefix/$libexec/zechwert/zechwert-calc-draw" ] || fail "drawing program not installed"
[ ! -e "$prefix/bin/zechwert-calc-draw" ] || fail "drawing program installed into bin"
mkdir "$work/config"
XDG_CONFIG_HOME="$work/config" "$prefix/bin/zechwert-calc" --drink 0/0,5/5 --png "$work/bild.png" \
  >/dev/null 2>"$work/draw" || fail "zechwert-calc --png: $(cat "$work/draw")"
[ "$(png_size "$work/bild.png")" = 434x170 ] || fail "zechwert-calc --png: no picture of 434x170"

# Options as --help lists them: every --word, and the main program's ns.
help_options() {
  QT_QPA_PLATFORM=offscreen "$prefix/bin/$1" --help | grep -o -- '--[a-z][a-z-]*' | sort -u
  [ "$1" = zechwert ] && echo ns
}

for program in zechwert zechwert-calc; do
  page=$share/man/man1/$program.1
  [ -f "$page" ] || { fail "man page $program.1 missing"; continue; }
  # Rendered, so that an option typed with a plain "-" (a hyphen in print) shows.
  LC_ALL=C.UTF-8 MANWIDTH=200 man --warnings -l "$page" >"$work/page" 2>"$work/warnings"
  [ ! -s "$work/warnings" ] || fail "$program.1: $(cat "$work/warnings")"
  # mandoc, which renders the pages on other systems, reads more strictly.
  mandoc -T lint -W warning "$page" >"$work/lint" 2>&1 || fail "$program.1: $(cat "$work/lint")"
  for section in NAME ÜBERSICHT BESCHREIBUNG OPTIONEN DATEIEN EXIT-STATUS BEISPIEL; do
    grep -qx "$section" "$work/page" || fail "$program.1: no section $section"
  done
  options=$(help_options "$program")
  [ "$(wc -l <<<"$options")" -ge 3 ] || fail "$program --help: too few options found"
  for option in $options; do
    grep -q -- "\(^\|[^-a-z]\)$option\([^-a-z]\|$\)" "$work/page" || fail "$program.1 lacks $option"
  done
done

# Asks the completion as bash would, for the words given; the last is the one completed.
complete_words() {
  bash -c 'source "$1"; shift; COMP_WORDS=("$@"); COMP_CWORD=$(($# - 1)); _zechwert_calc
           printf "%s\n" "${COMPREPLY[@]}"' _ "$share/bash-completion/completions/zechwert-calc" \
    zechwert-calc "$@"
}
offered=$(complete_words "")
for option in $(help_options zechwert-calc); do
  grep -qx -- "$option" <<<"$offered" || fail "completion lacks $option"
done
[ "$(complete_words --sex "" | sort | tr '\n' ' ')" = "Frau Mann " ] || fail "completion of --sex"
[ "$(complete_words --peak "" | sort | tr '\n' ' ')" = "30 60 " ] || fail "completion of --peak"
mkdir "$work/bilder" && touch "$work/bilder/kurve.png"
for option in --png --pdf; do
  [ "$(complete_words "$option" "$work/bilder/k")" = "$work/bilder/kurve.png" ] ||
    fail "completion of file names after $option"
done
[ -z "$(complete_words --kg "")" ] || fail "completion offers values for --kg"

if [ "$failures" -ne 0 ]; then
  echo "$failures check(s) failed" >&2
  exit 1
fi
echo "the installed tree passed every check"
