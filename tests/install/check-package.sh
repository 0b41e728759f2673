#!/usr/bin/env bash
# Builds the Debian package from the build folder, checks it with lintian,
# then installs it into a scratch root with its own package database and
# removes it again: every file must land where the install puts it and leave
# with the package.
#   check-package.sh <build folder> <application id>
set -euo pipefail
build=$1
app_id=$2
scratch=$(mktemp -d)
trap 'rm -rf "$scratch"' EXIT
fail() { echo "FAIL: $*" >&2; exit 1; }

cpack -G DEB --config "$build/CPackConfig.cmake" -B "$scratch/out" >/dev/null
debs=("$scratch"/out/kelvra_*.deb)
[ ${#debs[@]} -eq 1 ] && [ -f "${debs[0]}" ] || fail "no single package in $scratch/out"
deb=${debs[0]}

dpkg-deb --field "$deb" Package | grep -qx kelvra || fail "package name"
dpkg-deb --field "$deb" Depends | grep -q libqt6widgets6 || fail "no dependency on Qt Widgets"

# Errors fail; warnings are shown for whoever reads the log.
lintian --fail-on error "$deb"

root=$scratch/root
mkdir -p "$root/var/lib/dpkg/updates" "$root/var/lib/dpkg/info"
touch "$root/var/lib/dpkg/status"
# The scratch database knows none of the libraries, so dependencies are
# taken as met; the package has no maintainer scripts to run.
dpkg_quiet() {
  dpkg --root="$root" --force-depends --force-script-chrootless "$@" >"$scratch/dpkg.log" 2>&1 ||
    { cat "$scratch/dpkg.log" >&2; fail "dpkg $*"; }
}
dpkg_quiet -i "$deb"
for path in usr/bin/kelvra "usr/share/applications/$app_id.desktop" \
            "usr/share/metainfo/$app_id.metainfo.xml" usr/share/icons/hicolor/scalable/apps/kelvra.svg \
            usr/share/icons/hicolor/48x48/apps/kelvra.png usr/share/man/man1/kelvra.1.gz \
            usr/share/doc/kelvra/copyright; do
  [ -f "$root/$path" ] || fail "not installed from the package: $path"
done
dpkg --root="$root" --status kelvra | grep -qx "Status: install ok installed" || fail "status"

dpkg_quiet --purge kelvra
left=$(cd "$root" && find . -path ./var -prune -o \( -type f -o -type l \) -print)
[ -z "$left" ] || fail "left behind after removal: $left"
echo "package $(basename "$deb") installs and removes cleanly"
