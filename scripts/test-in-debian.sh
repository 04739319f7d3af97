#!/usr/bin/env bash
# SPDX-License-Identifier: GPL-3.0-or-later
# Runs the test command, or the command given, on a copy of this tree in a
# fresh minbase root of a Debian release, as on a new machine:
#   test-in-debian.sh bookworm|trixie [COMMAND...]
# Needs root or sudo, debootstrap and unshare. The root is made under
# ${TMPDIR:-/var/tmp} and removed afterwards; ZW_KEEP_ROOT=1 keeps it.
set -euo pipefail
cd "$(dirname "$0")/.."
release=${1:-}
case $release in
bookworm | trixie) shift ;;
*)
  echo "usage: $0 bookworm|trixie [COMMAND...]" >&2
  exit 2
  ;;
esac
if [ "$(id -u)" -ne 0 ]; then
  exec sudo --preserve-env=TMPDIR,ZW_KEEP_ROOT,ZW_DEBIAN_MIRROR "$0" "$release" "$@"
fi
if [ $# -eq 0 ]; then
  set -- ./scripts/test.sh
fi
source scripts/debian-root.sh

started=$SECONDS
root=$(new_root "$release")
trap 'remove_root "$root"' EXIT
made=$SECONDS
copy_tree "$root/root/zechwert"
echo "==> Running $* in the $release root"
status=0
in_root "$root" bash -c 'cd /root/zechwert && exec "$@"' command "$@" || status=$?
echo "==> $release: exit status $status; root made in $((made - started)) s," \
  "command ran $((SECONDS - made)) s"
exit "$status"
