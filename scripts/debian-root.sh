# SPDX-License-Identifier: GPL-3.0-or-later
# shellcheck shell=bash
# Fresh Debian roots for test-in-debian.sh and test-package.sh, sourced by
# them. Everything here needs root.

# new_root RELEASE: makes a minbase root of RELEASE with debootstrap in a new
# folder under ${TMPDIR:-/var/tmp} and prints its path. ZW_DEBIAN_MIRROR
# names a mirror other than debootstrap's default.
new_root() {
  local release=$1 dir
  dir=$(mktemp -d "${TMPDIR:-/var/tmp}/zechwert-$release.XXXXXX")
  # The root's / as on a machine: mktemp's 0700 kept every other user out
  # of the whole system.
  chmod 755 "$dir"
  echo "==> Making a fresh $release minbase root in $dir" >&2
  if ! debootstrap --variant=minbase "$release" "$dir" ${ZW_DEBIAN_MIRROR:+"$ZW_DEBIAN_MIRROR"} \
    >"$dir.log" 2>&1; then
    tail -n 20 "$dir.log" >&2
    return 1
  fi
  rm -f "$dir.log"
  cp /etc/resolv.conf "$dir/etc/resolv.conf"
  echo "$dir"
}

# remove_root DIR: removes a root that in_root no longer uses, unless
# ZW_KEEP_ROOT is set.
remove_root() {
  local dir=$1
  if [ -n "${ZW_KEEP_ROOT:-}" ]; then
    echo "==> Kept the root $dir"
    return
  fi
  # The mounts live in in_root's own namespace; one seen here would mean that
  # removing the folder reaches into the machine's /dev.
  if grep -q " $dir/" /proc/self/mounts; then
    echo "==> $dir still has mounts; left in place" >&2
    return 1
  fi
  rm -rf "$dir"
}

# copy_tree DIR: copies this source tree, as it is in the work tree but
# without build trees and other ignored files, to DIR.
copy_tree() {
  local to=$1
  mkdir -p "$to"
  if git rev-parse --is-inside-work-tree >/dev/null 2>&1; then
    git ls-files -z --cached --others --exclude-standard |
      while IFS= read -r -d '' file; do
        if [ -e "$file" ]; then printf '%s\0' "$file"; fi
      done | tar --null -T - -cf - | tar -xf - -C "$to"
  else
    tar --exclude='./build*' --exclude=./.cache -cf - . | tar -xf - -C "$to"
  fi
}

# in_root DIR COMMAND...: runs COMMAND as root in DIR with a clean
# environment, proc, sys, dev and an empty /tmp. The mounts are made in a
# mount namespace of the command's own, so none outlives it, and a PID
# namespace ends whatever the command leaves running.
in_root() {
  local dir=$1
  shift
  unshare --mount --pid --fork --propagation private -- bash -c '
    set -eu
    dir=$1
    shift
    mount -t proc proc "$dir/proc"
    mount -t sysfs sysfs "$dir/sys"
    mount --bind /dev "$dir/dev"
    mount --bind /dev/pts "$dir/dev/pts"
    mount -t tmpfs -o mode=1777 tmpfs "$dir/dev/shm"
    mount -t tmpfs -o mode=1777 tmpfs "$dir/tmp"
    status=0
    chroot "$dir" /usr/bin/env -i HOME=/root LANG=C.UTF-8 TERM=dumb \
      PATH=/usr/local/sbin:/usr/local/bin:/usr/sbin:/usr/bin:/sbin:/bin "$@" || status=$?
    umount -l "$dir/tmp" "$dir/dev/shm" "$dir/dev/pts" "$dir/dev" "$dir/sys" "$dir/proc"
    exit "$status"' in_root "$dir" "$@"
}
