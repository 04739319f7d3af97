#!/usr/bin/env bash
# SPDX-License-Identifier: GPL-3.0-or-later
# Installs what a fresh Debian 12 or 13 machine lacks to build and run
# Zechwert (build), also to make its package (package), or also to run every
# test (test, the default). Both releases have every name used here.
# Safe to run again: packages that are there already are left alone.
set -euo pipefail

# What building and running need; run.sh installs only these.
build=(
  cmake g++ make pkg-config
  qt6-base-dev qt6-base-dev-tools qt6-qpa-plugins qt6-translations-l10n libgl-dev
  nlohmann-json3-dev
  fonts-liberation
  librsvg2-bin # renders the icon sizes from the SVG at build time
)
# package.sh's dpkg-shlibdeps and dpkg-deb.
package=(dpkg-dev)
# The rest of what the test command needs.
test=(
  libbenchmark-dev
  locales # the German locale's sources, for a test under a decimal comma
  xvfb xauth xdotool imagemagick x11-utils openbox
  weston xwayland qt6-wayland # a Wayland session for the end-to-end run
  valgrind # the start-up benchmark counts instructions with callgrind
  dbus # each end-to-end script's own session bus
  at-spi2-core python3-pyatspi # the screen reader's view over AT-SPI
  ghostscript
  clang libclang-rt-dev # the sanitizer tree and its fuzz targets
  clang-format git # the format check of the C++ files
  poppler-utils # pdfimages and pdftotext read the printed page back
  desktop-file-utils appstream man-db mandoc python3 shared-mime-info # the install test's validators and readers
)

case ${1:-test} in
build) packages=("${build[@]}") ;;
package) packages=("${build[@]}" "${package[@]}") ;;
test) packages=("${build[@]}" "${test[@]}") ;;
*)
  echo "usage: $0 [build|package|test]" >&2
  exit 2
  ;;
esac

missing=()
for p in "${packages[@]}"; do
  if ! dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q 'install ok installed'; then
    missing+=("$p")
  fi
done

if [ ${#missing[@]} -eq 0 ]; then
  echo "==> All packages are installed."
  exit 0
fi

sudo=()
if [ "$(id -u)" -ne 0 ]; then
  sudo=(sudo)
fi
echo "==> Installing: ${missing[*]}"
"${sudo[@]}" env DEBIAN_FRONTEND=noninteractive apt-get update -q
"${sudo[@]}" env DEBIAN_FRONTEND=noninteractive apt-get install -y -q --no-install-recommends "${missing[@]}"
