#!/usr/bin/env bash
# The release files: builds every target in a fresh folder (build-package),
# runs the packages target and its tests there, and copies what it wrote
# into dist/ (or the folder given): borvane5_VERSION_amd64.deb,
# borvane5_VERSION_arm64.deb, Borvane5-VERSION-windows.zip and SHA256SUMS.
set -euo pipefail
. "$(dirname "$0")/common.sh"
install_if_root
start_display

out=${1:-$root/dist}
dir="$root/build-package"
rm -rf "$dir"
configure_and_build "$dir" -DCMAKE_BUILD_TYPE=RelWithDebInfo
setup_wine "$dir"
# The package tests build the packages target first.
ctest --test-dir "$dir" --output-on-failure -j "$jobs" -L packages
rm -rf "$out"
cp -r "$dir/dist" "$out"
(cd "$out" && sha256sum --check --quiet SHA256SUMS)
ls -l "$out"
