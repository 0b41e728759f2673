#!/usr/bin/env bash
# Installs the build into a scratch prefix and checks that a complete program
# lands there: binary, menu entry, AppStream data, icons, manual page; and
# that the desktop's own validators accept the entry and the AppStream data.
#   check-install.sh <build folder> <application id>
set -euo pipefail
build=$1
app_id=$2
scratch=$(mktemp -d)
trap 'rm -rf "$scratch"' EXIT
prefix=$scratch/prefix

cmake --install "$build" --prefix "$prefix" >/dev/null

fail() { echo "FAIL: $*" >&2; exit 1; }
expect() { [ -f "$prefix/$1" ] || fail "not installed: $1"; }

expect bin/kelvra
expect "share/applications/$app_id.desktop"
expect "share/metainfo/$app_id.metainfo.xml"
expect share/icons/hicolor/scalable/apps/kelvra.svg
for size in 16 22 24 32 48 64 128 256 512; do
  png=share/icons/hicolor/${size}x${size}/apps/kelvra.png
  expect "$png"
  file -b "$prefix/$png" | grep -q "PNG image data, $size x $size" ||
    fail "$png is not a $size x $size picture: $(file -b "$prefix/$png")"
done
expect share/man/man1/kelvra.1.gz
expect share/doc/kelvra/copyright

desktop-file-validate "$prefix/share/applications/$app_id.desktop"
appstreamcli validate --no-net --explain "$prefix/share/metainfo/$app_id.metainfo.xml"

# The manual page renders without a complaint from the formatter.
warnings=$(zcat "$prefix/share/man/man1/kelvra.1.gz" | groff -man -Tutf8 -ww -z 2>&1 || true)
[ -z "$warnings" ] || fail "manual page: $warnings"

# The installed program runs from its new place.
"$prefix/bin/kelvra" --version | grep -qx "kelvra [0-9.]*" || fail "installed kelvra --version"
echo "installed and valid under $prefix"
