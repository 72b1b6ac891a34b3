#!/usr/bin/env bash
# Installs everything the build and the tests need on Debian 12.
# Run as root (or through sudo); safe to run again.
set -euo pipefail

if [ "$(id -u)" -ne 0 ]; then
  if command -v sudo >/dev/null 2>&1; then exec sudo "$0" "$@"; fi
  echo "install-deps.sh: run as root to install packages" >&2
  exit 1
fi

export DEBIAN_FRONTEND=noninteractive

# 32-bit Wine runs the 32-bit DLL; the 64-bit ARM build links arm64 libraries.
for arch in i386 arm64; do
  if ! dpkg --print-foreign-architectures | grep -qx "$arch"; then
    dpkg --add-architecture "$arch"
  fi
done
apt-get update -q

# ardour brings a real host's VST 2 scanner, run against the Linux library;
# qtractor its CLAP scanner (qtractor_plugin_scan).
# LV2: the headers (and lv2_validate), lilv for the test host, lilv's tools
# (lv2apply, lv2bench, lv2info) and sordi (sord_validate); jalv, a real host,
# on jackd2's dummy driver, with libjack for the client that measures it.
# The packages need dpkg-shlibdeps (dpkg-dev) and file; lintian checks them,
# reading the arm64 files with binutils-multiarch.
apt-get install -y -q --no-install-recommends \
  build-essential cmake ninja-build pkg-config git ca-certificates \
  clang libclang-rt-14-dev \
  libgtest-dev libgmock-dev googletest libbenchmark-dev \
  libsndfile1-dev libpng-dev libx11-dev libxtst-dev \
  g++-mingw-w64-i686-win32 g++-mingw-w64-x86-64-win32 \
  wine wine32:i386 wine64 \
  xvfb xauth x11-utils locales \
  lv2-dev liblilv-dev lilv-utils sordi \
  jalv jackd2 libjack-jackd2-dev \
  ardour qtractor \
  dpkg-dev file lintian binutils-multiarch

# 64-bit ARM Linux: the cross compiler, the arm64 libraries of the editor,
# the tool and the test host (multi-arch) and qemu-user to run them.
apt-get install -y -q --no-install-recommends \
  g++-aarch64-linux-gnu qemu-user \
  libc6-dev:arm64 libx11-dev:arm64 libxtst-dev:arm64 libsndfile1-dev:arm64 libpng-dev:arm64

# A decimal-comma locale for the tests that prove our texts ignore it.
if ! locale -a 2>/dev/null | grep -qi '^de_DE\.utf-\?8$'; then
  localedef -i de_DE -f UTF-8 de_DE.UTF-8 || echo "install-deps.sh: could not generate de_DE.UTF-8" >&2
fi
