#!/bin/sh
# run-qemu.sh ARCH EXE ARGS...: runs a program of the ARCH Linux sub-build
# under qemu-user with Debian's cross libraries. Exit 77 (skipped) when
# qemu-user is not installed.
arch=$1
exe=$2
shift 2
qemu=qemu-$arch
if ! command -v "$qemu" >/dev/null 2>&1; then
  echo "skipped: $qemu is not installed"
  exit 77
fi
if [ ! -f "$exe" ]; then
  echo "$exe is missing: the linux-$arch sub-build did not produce it" >&2
  exit 1
fi
exec "$qemu" -L "/usr/$arch-linux-gnu" "$exe" "$@"
