#!/usr/bin/env bash
# SPDX-License-Identifier: GPL-3.0-or-later
# Builds the package twice in a fresh minbase root of a Debian release,
# checks that both builds are the same bytes, then installs it into another
# fresh root of that release, where scripts/check-package.sh runs it and
# removes it again:
#   test-package.sh bookworm|trixie
# Needs root or sudo, debootstrap and unshare; ZW_KEEP_ROOT=1 keeps the
# roots, and the package is left in build-deb/RELEASE.
set -euo pipefail
cd "$(dirname "$0")/.."
release=${1:-}
case $release in
bookworm | trixie) ;;
*)
  echo "usage: $0 bookworm|trixie" >&2
  exit 2
  ;;
esac
if [ "$(id -u)" -ne 0 ]; then
  exec sudo --preserve-env=TMPDIR,ZW_KEEP_ROOT,ZW_DEBIAN_MIRROR "$0" "$release"
fi
source scripts/debian-root.sh
epoch=${SOURCE_DATE_EPOCH:-$(git log -1 --format=%ct)}

started=$SECONDS
builder=$(new_root "$release")
tester=""
trap 'remove_root "$builder"; [ -z "$tester" ] || remove_root "$tester"' EXIT
copy_tree "$builder/root/zechwert"
echo "==> Building the package twice in the $release root"
in_root "$builder" env SOURCE_DATE_EPOCH="$epoch" bash -c '
  set -e
  cd /root/zechwert
  ./scripts/package.sh build-deb >/root/first.log
  mv build-deb/*.deb /root/first.deb
  rm -rf build-deb
  ./scripts/package.sh build-deb >/root/second.log
  cmp /root/first.deb build-deb/*.deb'
mkdir -p "build-deb/$release"
cp "$builder"/root/zechwert/build-deb/*.deb "build-deb/$release/"
deb=$(basename "$builder"/root/zechwert/build-deb/*.deb)
built=$SECONDS
echo "==> Both builds are the same bytes: build-deb/$release/$deb"

tester=$(new_root "$release")
cp "build-deb/$release/$deb" scripts/check-package.sh "$tester/root/"
in_root "$tester" /root/check-package.sh "/root/$deb"
echo "==> $release: package built twice in $((built - started)) s, installed, run and" \
  "removed in $((SECONDS - built)) s"
