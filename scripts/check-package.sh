#!/usr/bin/env bash
# SPDX-License-Identifier: GPL-3.0-or-later
# Runs in a fresh Debian root, as root: installs the package with apt-get,
# runs both programs from /usr/bin, the window under Xvfb, and purges the
# package again, checking that none of its files, nothing named after it and
# no trace in dpkg stays behind.
#   check-package.sh PACKAGE.deb
set -euo pipefail
deb=$1
export DEBIAN_FRONTEND=noninteractive
apt-get update -q >/dev/null
# What the check itself needs, before the package, so that purging the
# package with what it pulled in leaves these alone.
apt-get install -y -q --no-install-recommends xvfb xauth xdotool >/dev/null
packages_before=$(dpkg-query -W -f='${Package}\n' | sort)
echo "==> apt-get install $deb"
apt-get install -y -q --no-install-recommends "$deb" >/dev/null
dpkg-query -W -f='${Depends}\n' zechwert

echo "==> zechwert --version"
/usr/bin/zechwert --version
echo "==> zechwert-calc with one drink: JSON, picture and page"
home=$(mktemp -d)
HOME=$home /usr/bin/zechwert-calc --sex Mann --kg 80 --start 18 --drink 20:00/0,5/5 --json |
  grep -q '"peak"'
HOME=$home /usr/bin/zechwert-calc --drink 20:00/0,5/5 --png "$home/bild.png" >/dev/null
[ -s "$home/bild.png" ]
HOME=$home /usr/bin/zechwert-calc --drink 20:00/0,5/5 --pdf "$home/seite.pdf" >/dev/null
[ "$(head -c 5 "$home/seite.pdf")" = "%PDF-" ]

echo "==> zechwert under Xvfb"
HOME=$home xvfb-run -a bash -c '
  /usr/bin/zechwert ns &
  program=$!
  shown=0
  timeout 60 xdotool search --sync --onlyvisible --name "^Zechwert" >/dev/null || shown=1
  # SIGTERM ends it as closing the window does, with status 0.
  kill -TERM "$program"
  wait "$program" && exit "$shown"'

echo "==> apt-get purge zechwert"
files=$(dpkg-query -L zechwert)
apt-get purge -y -q --autoremove zechwert >/dev/null
leftovers() {
  local file
  while IFS= read -r file; do
    if [ -e "$file" ] && [ ! -d "$file" ]; then echo "$file"; fi
  done <<<"$files"
  find / -xdev \( -path /proc -o -path /tmp -o -path /root \) -prune -o -iname '*zechwert*' -print
  if dpkg-query -W -f='${db:Status-Abbrev}' zechwert 2>/dev/null | grep -qv '^[up]n'; then
    echo "dpkg still knows the package"
  fi
}
left=$(leftovers)
if [ -n "$left" ]; then
  echo "left behind:" >&2
  echo "$left" >&2
  exit 1
fi
# Not ours: apt's autoremove keeps a dependency that a package of the base
# system recommends (libc6 recommends libidn2-0 on Debian 13).
kept=$(comm -13 <(echo "$packages_before") <(dpkg-query -W -f='${Package}\n' | sort) | paste -sd ' ')
echo "==> Installed, ran and removed without leftovers${kept:+ (apt kept: $kept)}"
