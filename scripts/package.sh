#!/usr/bin/env bash
# SPDX-License-Identifier: GPL-3.0-or-later
# Builds the Debian package of Zechwert for the Debian release it runs on:
#   package.sh [DIR]
# leaves DIR/zechwert_<version>_<architecture>.deb (DIR defaults to
# build-deb, where the build tree goes too). Every date in the package comes
# from SOURCE_DATE_EPOCH, by default the time of the last commit, so that two
# builds of one tree give the same bytes.
set -euo pipefail
cd "$(dirname "$0")/.."
out=${1:-build-deb}
./scripts/install-deps.sh package
if [ -z "${SOURCE_DATE_EPOCH:-}" ]; then
  SOURCE_DATE_EPOCH=$(git log -1 --format=%ct 2>/dev/null || stat -c %Y CMakeLists.txt)
fi
export SOURCE_DATE_EPOCH

tree=$out/tree
stage=$PWD/$out/stage
rm -rf "$stage" "$out"/*.deb
echo "==> Building $tree"
cmake -S . -B "$tree" -DCMAKE_BUILD_TYPE=Release -DCMAKE_INSTALL_PREFIX=/usr \
  -DBUILD_TESTING=OFF -DZW_STATIC_TOOL_RUNTIME=OFF >/dev/null
cmake --build "$tree" -j "$(nproc)" >/dev/null
DESTDIR=$stage cmake --install "$tree" --strip >/dev/null

doc=$stage/usr/share/doc/zechwert
{
  printf 'Zechwert\n%s\nLizenz: GPL-3.0-or-later, der Wortlaut folgt.\n\n' \
    "$(grep -o '© [0-9]* [^"]*' CMakeLists.txt)"
  cat LICENSE
} >"$doc/copyright"
rm "$doc/LICENSE"
gzip -9n "$stage"/usr/share/man/man1/*.1

# dpkg-shlibdeps wants to see a package's debian/control.
shlibs=$out/shlibs
mkdir -p "$shlibs/debian"
printf 'Source: zechwert\n\nPackage: zechwert\nArchitecture: any\n' >"$shlibs/debian/control"
mapfile -t programs < <(find "$stage" -type f -perm -u+x | sort)
libraries=$(cd "$shlibs" && dpkg-shlibdeps -O "${programs[@]/#/-e}" 2>/dev/null)
libraries=${libraries#shlibs:Depends=}

version=$(sed -n 's/^project(Zechwert VERSION \([^ ]*\) .*/\1/p' CMakeLists.txt)
release=$(. /etc/os-release && echo "$VERSION_ID")
architecture=$(dpkg --print-architecture)
(cd "$stage" && find usr -type f | LC_ALL=C sort | xargs md5sum) >"$out/md5sums"
mkdir -p "$stage/DEBIAN"
mv "$out/md5sums" "$stage/DEBIAN/md5sums"
cat >"$stage/DEBIAN/control" <<CONTROL
Package: zechwert
Version: $version-1~deb$release
Architecture: $architecture
Maintainer: Zechwert-Entwickler <entwickler@zechwert.de>
Installed-Size: $(du -sk --apparent-size "$stage/usr" | cut -f1)
Depends: $libraries, fonts-liberation, qt6-translations-l10n
Section: utils
Priority: optional
Homepage: https://zechwert.de/
Description: Blutalkohol in Promille über 48 Stunden schätzen
 Zechwert schätzt aus den Getränken, die man eingibt, den Blutalkohol in
 Promille für die 48 Stunden ab einer gewählten Anfangsstunde, als Tabelle
 und als Diagramm, das sich zoomen, einfärben, kopieren und drucken lässt.
 zechwert-calc gibt dieselbe Schätzung für Skripte aus, als Text, JSON, CSV,
 Bild oder Druckseite.
CONTROL

# Owners, modes and times as they would be on any machine.
chmod -R u+rwX,go=rX "$stage"
find "$stage" -exec touch -h -d "@$SOURCE_DATE_EPOCH" {} +
deb=$out/zechwert_$version-1~deb${release}_$architecture.deb
dpkg-deb --root-owner-group -Zxz --build "$stage" "$deb" >/dev/null
echo "==> Wrote $deb"
