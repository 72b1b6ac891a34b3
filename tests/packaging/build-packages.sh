#!/bin/sh
# build-packages.sh BUILD DIST OUT: runs the packages target of BUILD and
# unpacks what it wrote into DIST: each Debian package into OUT/amd64 and
# OUT/arm64, the Windows zip into OUT/windows, for the tests that look inside.
set -eu
build=$1
dist=$2
out=$3
cmake --build "$build" --target packages
rm -rf "$out"
mkdir -p "$out"
for deb in "$dist"/*.deb; do
  arch=$(dpkg-deb -f "$deb" Architecture)
  dpkg-deb -x "$deb" "$out/$arch"
done
for zip in "$dist"/*-windows.zip; do
  mkdir -p "$out/windows"
  (cd "$out/windows" && cmake -E tar xf "$zip")
done
